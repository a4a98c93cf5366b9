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
