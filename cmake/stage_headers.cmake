# cmake -DFOLDERS=a;b/c -DSOURCE_DIR=... -DBINARY_DIR=... -DOUT=... -P stage_headers.cmake
# Copies the public headers of each folder (source tree, then generated ones)
# to OUT/walkforge/<folder>/, with their includes of our folders written
# "walkforge/<folder>/...": installed, they find one another under one prefix.
set(roots "")
foreach(folder IN LISTS FOLDERS)
  string(REGEX REPLACE "/.*" "" root "${folder}")
  list(APPEND roots ${root})
endforeach()
list(REMOVE_DUPLICATES roots)
list(JOIN roots "|" roots_alternation)

file(REMOVE_RECURSE ${OUT}/walkforge)
foreach(folder IN LISTS FOLDERS)
  file(GLOB headers ${SOURCE_DIR}/${folder}/*.h ${BINARY_DIR}/${folder}/*.h)
  foreach(header IN LISTS headers)
    file(READ ${header} text)
    string(REGEX REPLACE "#include \"(${roots_alternation})/" "#include \"walkforge/\\1/" text "${text}")
    get_filename_component(name ${header} NAME)
    file(WRITE ${OUT}/walkforge/${folder}/${name} "${text}")
  endforeach()
endforeach()

# A public header may need an internal one to compile (an inline accessor over
# the node store, say): those detail headers come along, and what they include
# in turn; the others stay out.
set(pending "")
file(GLOB_RECURSE staged ${OUT}/walkforge/*.h)
list(APPEND pending ${staged})
while(pending)
  list(POP_FRONT pending staged_header)
  file(STRINGS ${staged_header} lines REGEX "#include \"walkforge/[a-z_/]+/detail/[a-z_]+\\.h\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*#include \"walkforge/([a-z_/]+/detail/[a-z_]+\\.h)\".*" "\\1" wanted "${line}")
    if(NOT EXISTS ${OUT}/walkforge/${wanted} AND EXISTS ${SOURCE_DIR}/${wanted})
      file(READ ${SOURCE_DIR}/${wanted} text)
      string(REGEX REPLACE "#include \"(${roots_alternation})/" "#include \"walkforge/\\1/" text "${text}")
      file(WRITE ${OUT}/walkforge/${wanted} "${text}")
      list(APPEND pending ${OUT}/walkforge/${wanted})
    endif()
  endforeach()
endwhile()
