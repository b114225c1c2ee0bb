# zov_forbid_host_headers(target): a file of the target that includes an SDL
# or GL header fails to compile (see NoHostHeaders.h).
function(zov_forbid_host_headers target)
  target_compile_options(${target} PRIVATE -include ${CMAKE_SOURCE_DIR}/cmake/NoHostHeaders.h)
endfunction()
