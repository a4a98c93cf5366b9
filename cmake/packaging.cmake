# The Debian package walkforge_VERSION_amd64.deb (cpack -G DEB in the build
# folder): everything cmake --install puts in place, under /usr, with the
# run-time dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME walkforge)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "walkforge maintainers <walkforge@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "test path generation from finite automaton models")
set(CPACK_PACKAGE_DESCRIPTION
  "walkforge reads a finite automaton model (a .vorn file) and writes every\n"
  "test path from its initial state up to a given length. vorn checks,\n"
  "edits, translates, draws, simulates and counts such models.\n"
  "\n"
  "The package also holds the model library, its reader and the BDD package\n"
  "as static libraries with their headers, a CMake package and a pkg-config\n"
  "file, for programs that check models themselves.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# vorn picture hands its drawings to fig2dev; nothing else calls it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fig2dev)
set(CPACK_STRIP_FILES ON)
# Owned by root, whoever builds it.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian wants a copyright file and a compressed changelog in the package's
# documents (gzip -n: no time stamp, so that the package is reproducible).
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9 -n -f -k ${PROJECT_BINARY_DIR}/debian/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(walkforge_debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
