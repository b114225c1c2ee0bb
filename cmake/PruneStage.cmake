# Removes from the folder STAGE every file whose name (relative to STAGE) is
# not in the list in the file LIST: what the build staged and no longer
# makes must not be packed.
file(READ ${LIST} wanted)
file(GLOB_RECURSE present RELATIVE ${STAGE} ${STAGE}/*)
foreach(name ${present})
  list(FIND wanted ${name} index)
  if(index EQUAL -1)
    file(REMOVE ${STAGE}/${name})
  endif()
endforeach()
