# The Debian packages (cpack -G DEB in the build folder), split as Debian
# splits a library's packages: walkforge_VERSION_amd64.deb holds the programs,
# their man pages, completion and documents, with the run-time dependencies
# found by dpkg-shlibdeps; libwalkforge-dev_VERSION_amd64.deb holds the
# headers, the static libraries, the CMake and pkg-config files, and depends on
# the development packages their configuration looks for. Everything under
# /usr, from the components of cmake/install.cmake.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME walkforge)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "walkforge maintainers <walkforge@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Executables and, through the rule of cmake/install.cmake, static libraries.
set(CPACK_STRIP_FILES ON)
# Owned by root, whoever builds it.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME walkforge)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
# vorn picture --layout model hands its drawings to fig2dev; the report viewer
# shows its PostScript export with ghostview or gv.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS fig2dev)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SUGGESTS gv)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION
  "test path generation from finite automaton models\n"
  "walkforge reads a finite automaton model (a .vorn file) and writes every\n"
  "test path from its initial state up to a given length. vorn checks,\n"
  "edits, translates, draws, simulates and counts such models, and runs\n"
  "test suites against a real system through an adapter.")
string(JOIN "" CPACK_COMPONENT_PROGRAMS_DESCRIPTION ${CPACK_COMPONENT_PROGRAMS_DESCRIPTION})

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libwalkforge-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${WALKFORGE_DEBIAN_DEV_DEPENDS}")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "finite automaton model library of walkforge (development files)\n"
  "The model library of walkforge, its .vorn reader, checks, translators and\n"
  "pictures, the BDD package, test path analysis and the test runner, as\n"
  "static libraries with their headers, a CMake package and a pkg-config\n"
  "file, for programs that work on automaton models themselves.")
string(JOIN "" CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION ${CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION})

# Debian wants a copyright file and a compressed changelog in each package's
# documents (gzip -n: no time stamp, so that the package is reproducible).
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9 -n -f -k ${PROJECT_BINARY_DIR}/debian/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(walkforge_debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
set(debian_documents ${PROJECT_BINARY_DIR}/debian/changelog.gz ${PROJECT_SOURCE_DIR}/cmake/debian/copyright)
install(FILES ${debian_documents} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
# Only the package wants them twice; a plain install leaves them out.
install(FILES ${debian_documents} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libwalkforge-dev
  COMPONENT development EXCLUDE_FROM_ALL)
# The program texts lintian takes for misspellings are kept on purpose.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/walkforge.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME walkforge
  COMPONENT programs EXCLUDE_FROM_ALL)

include(CPack)
