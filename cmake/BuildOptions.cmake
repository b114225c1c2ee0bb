# Build options for developers and CI; players build with none of them.
#
# ZOV_SANITIZE: "address" builds with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, "thread" with ThreadSanitizer. Each wants a
# build folder of its own (./build.sh asan, ./build.sh tsan). Undefined
# behaviour stops the program, so that every finding fails its test.
#
# ZOV_WERROR: warnings fail the build (CI turns it on; other compilers warn
# differently, so it stays off by default).

set(ZOV_SANITIZE "" CACHE STRING "Sanitizers: address (with undefined behaviour), thread, or empty for none")
set_property(CACHE ZOV_SANITIZE PROPERTY STRINGS "" address thread)
option(ZOV_WERROR "Treat compiler warnings as errors" OFF)

if(ZOV_SANITIZE STREQUAL "address")
  # GCC leaves float-cast-overflow out of "undefined": a float from a file
  # converted out of its integer range must stop the test too.
  set(ZOV_SANITIZE_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(ZOV_SANITIZE STREQUAL "thread")
  set(ZOV_SANITIZE_FLAGS -fsanitize=thread)
elseif(NOT ZOV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ZOV_SANITIZE must be address, thread or empty, not \"${ZOV_SANITIZE}\"")
endif()
if(ZOV_SANITIZE_FLAGS)
  add_compile_options(${ZOV_SANITIZE_FLAGS})
  add_link_options(${ZOV_SANITIZE_FLAGS})
  # The instrumentation confuses GCC's flow analysis: false alarms in the
  # standard library's and Boost's headers.
  add_compile_options(-Wno-maybe-uninitialized)
endif()

if(ZOV_WERROR)
  add_compile_options(-Werror)
endif()

# zov_unity_build(target): the target's sources compile in batches, each
# batch one translation unit, so that the headers they share (GoogleTest,
# Boost, the engine's) are instantiated and compiled once a batch rather
# than once a file.
function(zov_unity_build target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
endfunction()
