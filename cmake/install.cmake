# Installation: the two programs, the libraries with their public headers, a
# CMake package (find_package(walkforge CONFIG)) and a pkg-config file, the man
# pages, bash completion for vorn, the documents, and the Debian packages
# (cmake/packaging.cmake). Included once every target exists.
#
# Every rule belongs to one of two components, which become the two Debian
# packages: "programs" (walkforge, vorn, their man pages, completion and
# documents) and "development" (headers, static libraries, CMake and
# pkg-config files).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(WALKFORGE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/walkforge)
# Installed headers live in include/walkforge/<folder>/: their own includes are
# rewritten to that form when staged (cmake/stage_headers.cmake), so consumers
# only add include/ and nothing of ours can be taken for a header of theirs.
set(WALKFORGE_STAGED_HEADERS ${PROJECT_BINARY_DIR}/staged-headers)

# walkforge_install_library(TARGET FOLDER): installs TARGET as walkforge::NAME
# (NAME: TARGET without its wf_ prefix) with the public headers of FOLDER (the
# .h files at its top, and of detail/ only what those include; generated ones
# from the build tree too).
function(walkforge_install_library target folder)
  string(REGEX REPLACE "^wf_" "" name ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  # The libraries name the source and build trees as their include
  # directories; those hold only while building. Installed, the headers are
  # under include/.
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT dirs)
    set(dirs "")
  endif()
  set(interface_dirs "")
  foreach(dir IN LISTS dirs)
    if(dir MATCHES "^\\$<" OR NOT IS_ABSOLUTE "${dir}")
      list(APPEND interface_dirs "${dir}")
    else()
      list(APPEND interface_dirs "$<BUILD_INTERFACE:${dir}>")
    endif()
  endforeach()
  list(APPEND interface_dirs "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${interface_dirs}")
  install(TARGETS ${target} EXPORT walkforge-targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  # A stripped install (cpack, cmake --install --strip) strips executables
  # only; the archives would keep their debug information, most of their size.
  # The same options as Debian's own packaging tools use on static libraries.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment
        --remove-section=.note --enable-deterministic-archives
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:${target}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT development)
  set_property(GLOBAL APPEND PROPERTY WALKFORGE_INSTALLED_LIBRARIES ${target})
  set_property(GLOBAL APPEND PROPERTY WALKFORGE_HEADER_FOLDERS ${folder})
endfunction()

# The installed libraries, bottom up (each after those it uses): a new library
# is one line here.
walkforge_install_library(wf_util util)
walkforge_install_library(wf_bdd bdd)
walkforge_install_library(wf_mealy mealy)
walkforge_install_library(wf_model model)
walkforge_install_library(wf_reader reader)
walkforge_install_library(wf_ui ui)
walkforge_install_library(wf_model_translate translate)
walkforge_install_library(wf_model_checks checks)
walkforge_install_library(wf_model_graphviz pictures)
walkforge_install_library(wf_paths paths)
walkforge_install_library(wf_paths_analysis paths)
walkforge_install_library(wf_tool tool)
walkforge_install_library(wf_learning learning)
walkforge_install_library(wf_runner runner)
walkforge_install_library(wf_reports reports)

# What the libraries above name in their link interfaces, for find_dependency
# in the package configuration (Graphviz, found through pkg-config, is looked
# up there by hand), Requires and Libs in the pkg-config file, and the
# development packages libwalkforge-dev depends on (cmake/packaging.cmake).
# A library that links something new adds it to all four.
set(WALKFORGE_PACKAGE_DEPENDENCIES "Threads" "FLTK" "X11" "GMP" "nlohmann_json 3")
set(WALKFORGE_FIND_DEPENDENCIES "")
foreach(dependency IN LISTS WALKFORGE_PACKAGE_DEPENDENCIES)
  string(APPEND WALKFORGE_FIND_DEPENDENCIES "find_dependency(${dependency})\n")
endforeach()
# The modules pictures/CMakeLists.txt looks Graphviz up by.
set(WALKFORGE_PKGCONFIG_MODULES "libgvc libcgraph")
set(WALKFORGE_PKGCONFIG_REQUIRES "x11 gmpxx gmp nlohmann_json ${WALKFORGE_PKGCONFIG_MODULES}")
set(WALKFORGE_PKGCONFIG_SYSTEM_LIBS "-lfltk_forms -lfltk -pthread")
set(WALKFORGE_DEBIAN_DEV_DEPENDS
  "libfltk1.3-dev, libx11-dev, libgmp-dev, nlohmann-json3-dev, libgraphviz-dev, pkgconf | pkg-config")

install(TARGETS walkforge vorn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)

# ---- Public headers, staged with their includes under walkforge/ ----
get_property(header_folders GLOBAL PROPERTY WALKFORGE_HEADER_FOLDERS)
list(REMOVE_DUPLICATES header_folders)
set(staged_sources "")
foreach(folder IN LISTS header_folders)
  file(GLOB folder_headers CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/detail/*.h
    ${PROJECT_BINARY_DIR}/${folder}/*.h)
  list(APPEND staged_sources ${folder_headers})
endforeach()
set(stamp ${WALKFORGE_STAGED_HEADERS}.stamp)
add_custom_command(OUTPUT ${stamp}
  COMMAND ${CMAKE_COMMAND} "-DFOLDERS=${header_folders}" -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DBINARY_DIR=${PROJECT_BINARY_DIR} -DOUT=${WALKFORGE_STAGED_HEADERS}
          -P ${PROJECT_SOURCE_DIR}/cmake/stage_headers.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
  DEPENDS ${staged_sources} ${PROJECT_SOURCE_DIR}/cmake/stage_headers.cmake
  COMMENT "Staging the public headers for installation" VERBATIM)
add_custom_target(walkforge_staged_headers ALL DEPENDS ${stamp})
install(DIRECTORY ${WALKFORGE_STAGED_HEADERS}/walkforge DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT development)

# ---- CMake package ----
install(EXPORT walkforge-targets NAMESPACE walkforge:: DESTINATION ${WALKFORGE_INSTALL_CMAKEDIR}
  COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/walkforge-config.cmake.in
  ${PROJECT_BINARY_DIR}/walkforge-config.cmake
  INSTALL_DESTINATION ${WALKFORGE_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/walkforge-config-version.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/walkforge-config.cmake
  ${PROJECT_BINARY_DIR}/walkforge-config-version.cmake
  ${PROJECT_SOURCE_DIR}/cmake/FindGMP.cmake
  DESTINATION ${WALKFORGE_INSTALL_CMAKEDIR} COMPONENT development)

# ---- pkg-config: one file for all the libraries, users first ----
get_property(libraries GLOBAL PROPERTY WALKFORGE_INSTALLED_LIBRARIES)
list(REVERSE libraries)
list(TRANSFORM libraries PREPEND "-l")
list(JOIN libraries " " WALKFORGE_PKGCONFIG_LIBS)
# The prefix is found from the file's own place, so that the tree can move.
file(RELATIVE_PATH WALKFORGE_PKGCONFIG_UP /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" WALKFORGE_PKGCONFIG_UP "${WALKFORGE_PKGCONFIG_UP}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/walkforge.pc.in ${PROJECT_BINARY_DIR}/walkforge.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/walkforge.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)
# The list of installed libraries, for the install tests: a consumer links
# every one of them.
list(TRANSFORM libraries REPLACE "^-lwf_" "walkforge::")
list(SORT libraries)
list(JOIN libraries "\n" exported_targets)
file(WRITE ${PROJECT_BINARY_DIR}/exported-targets.txt "${exported_targets}\n")

# ---- Man pages, completion, documents ----
include(${PROJECT_SOURCE_DIR}/cmake/manpages.cmake)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/completion/vorn
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT programs)
file(GLOB documents CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.json)
# README.md links into docs/: the same places as in the source tree.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
install(FILES ${documents} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/examples/lift.vorn ${PROJECT_SOURCE_DIR}/examples/door.vorn
  ${PROJECT_SOURCE_DIR}/examples/vending.vorn DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  COMPONENT programs)

include(${PROJECT_SOURCE_DIR}/cmake/packaging.cmake)
