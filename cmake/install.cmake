# What `cmake --install` puts where: the program in bin/, its data in
# share/prankhouse (the program looks there, next to itself, once installed),
# and the desktop menu's entry and icon.
install(TARGETS prankhouse RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/scenes/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/prankhouse/scenes)
# The navigation data the build baked (app/CMakeLists.txt).
install(DIRECTORY ${PH_DATA_DIR}/scenes/nav
        DESTINATION ${CMAKE_INSTALL_DATADIR}/prankhouse/scenes OPTIONAL
        PATTERN ".baked" EXCLUDE)

# The HUD's font comes from the system's font package; link to it rather than
# carry a second copy, unless it was taken from somewhere else.
if(PH_FONT_FILE MATCHES "^/usr/share/fonts/")
  set(PH_FONT_LINK "${CMAKE_INSTALL_DATADIR}/prankhouse/fonts/DejaVuSans.ttf")
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${PH_FONT_LINK}\")
    get_filename_component(dir \"\${link}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${dir}\")
    message(STATUS \"Installing: \${link} -> ${PH_FONT_FILE}\")
    file(CREATE_LINK \"${PH_FONT_FILE}\" \"\${link}\" SYMBOLIC)")
else()
  install(FILES ${PH_FONT_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/prankhouse/fonts
          RENAME DejaVuSans.ttf)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/prankhouse.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/prankhouse.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/prankhouse)

if(PH_BUILD_TESTS)
  add_test(NAME Install.ProgramFindsItsDataUnderThePrefix
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                   -DPREFIX=${PROJECT_BINARY_DIR}/install-check
                   -DSCENARIO=${PROJECT_SOURCE_DIR}/tests/scenarios/smoke_basics.txt
                   -P ${PROJECT_SOURCE_DIR}/cmake/install_check.cmake)
endif()
