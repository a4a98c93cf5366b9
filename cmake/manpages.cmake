# walkforge(1) and vorn(1), written at build time from the programs' own help
# (cmake/man/make_manpage.py), so that they follow every change of it; the
# .extra files hold what the help does not say.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(WALKFORGE_MAN_DIR ${PROJECT_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${WALKFORGE_MAN_DIR})
set(man_pages "")
foreach(program IN ITEMS walkforge vorn)
  set(page ${WALKFORGE_MAN_DIR}/${program}.1)
  set(extra ${PROJECT_SOURCE_DIR}/cmake/man/${program}.extra)
  # Installed compressed, as Debian keeps man pages (-n: no time stamp).
  add_custom_command(OUTPUT ${page} ${page}.gz
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/man/make_manpage.py
            ${program} $<TARGET_FILE:${program}> ${PROJECT_VERSION} ${page} ${extra}
    COMMAND gzip -9 -n -k -f ${page}
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/man/make_manpage.py ${extra}
    COMMENT "Writing the man page of ${program} from its help" VERBATIM)
  list(APPEND man_pages ${page}.gz)
endforeach()
add_custom_target(walkforge_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
