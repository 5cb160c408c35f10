# A Debian package of the installed game: `cpack -G DEB` in the build tree,
# or the `package` target. It installs under /usr, so the desktop menu finds
# prankhouse.desktop and the icon.
set(CPACK_PACKAGE_NAME prankhouse)
set(CPACK_PACKAGE_VENDOR "Prank House developers")
set(CPACK_PACKAGE_CONTACT "Prank House developers <prankhouse@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person prank game in a strict teacher's house")
set(CPACK_PACKAGE_DESCRIPTION
    "Sneak into the house of a strict teacher, find the tool of each stage, play the\n"
    "prank on its target and escape before the teacher, who patrols the house,\n"
    "catches you. Fifteen stages, a timed find-objects mode and a fortune wheel.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the shared libraries the program links (SDL2, Bullet,
# Recast/Detour, SQLite, GLES, stb); what it loads at run time without
# linking is named here: the EGL that SDL opens for the GL ES context, and the
# font package the HUD's font links into.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")

include(CPack)
