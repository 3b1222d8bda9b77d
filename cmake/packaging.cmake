# Installing KYVO like a desktop program: the programs and the launcher, manual pages, the
# desktop entry, hicolor icons and AppStream metadata; and a Debian package through CPack.
include(GNUInstallDirs)
set(KYVO_APPSTREAM_ID example.kyvo.kyvo)
set(PKG ${CMAKE_SOURCE_DIR}/packaging)
# The built programs; each of them and the launcher has a manual page.
set(PROGRAMS kyvo kyvo-play kyvo-convert)

# The icon's source is a KYVO object file: PNGs and the window's icon are made from it.
add_executable(kyvo-icons src/icons.cpp)
target_link_libraries(kyvo-icons PRIVATE kyvo_formats)
set(ICON_SIZES 16 32 48 64 128)
set(ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(WINDOW_ICON_CPP ${CMAKE_BINARY_DIR}/generated/window_icon.cpp)
list(TRANSFORM ICON_SIZES PREPEND ${ICON_DIR}/kyvo- OUTPUT_VARIABLE ICON_PNGS)
list(TRANSFORM ICON_PNGS APPEND .png)
add_custom_command(
  OUTPUT ${ICON_PNGS} ${WINDOW_ICON_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_DIR}
  COMMAND kyvo-icons ${PKG}/icon/KYVO.KYV ${PKG}/icon/KYVO.SVP ${ICON_DIR} ${WINDOW_ICON_CPP}
  DEPENDS kyvo-icons ${PKG}/icon/KYVO.KYV ${PKG}/icon/KYVO.SVP
  COMMENT "Making the icons")

# The launcher, with the version it names.
configure_file(${PKG}/kyvo-launch ${CMAKE_BINARY_DIR}/kyvo-launch @ONLY)

# Manual pages from scdoc.
find_program(SCDOC scdoc REQUIRED)
set(MAN_DIR ${CMAKE_BINARY_DIR}/man)
# MAN_PAGES: the compressed pages, made beside the plain ones.
set(MAN_PAGES)
foreach(page ${PROGRAMS} kyvo-launch)
  set(out ${MAN_DIR}/${page}.1)
  add_custom_command(
    OUTPUT ${out} ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -DIN=${PKG}/man/${page}.1.scd -DOUT=${out} -DSCDOC=${SCDOC}
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake
    DEPENDS ${PKG}/man/${page}.1.scd ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake
    COMMENT "Manual page ${page}(1)")
  list(APPEND MAN_PAGES ${out}.gz)
endforeach()

add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n -c ${PKG}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${PKG}/changelog)

# The metadata's screenshot, made by the player from the icon's objects.
set(SHOT_DIR ${CMAKE_BINARY_DIR}/screenshot)
file(MAKE_DIRECTORY ${SHOT_DIR})
add_custom_command(
  OUTPUT ${SHOT_DIR}/kyvo-screenshot.png
  COMMAND ${CMAKE_COMMAND} -E copy ${PKG}/icon/KYVO.KYV ${SHOT_DIR}
  COMMAND kyvo-play --cwd ${SHOT_DIR} --env PATH= ${PKG}/screenshot.play -- /C > play.log 2>&1
  WORKING_DIRECTORY ${SHOT_DIR}
  DEPENDS kyvo-play ${PKG}/screenshot.play ${PKG}/icon/KYVO.KYV
  COMMENT "Screenshot for the AppStream metadata")

# One target owns the icon files; the window's library (which compiles the window's icon) and
# kyvo-data wait for it, so the Makefile generators never make them twice at once. The window
# waits for nothing else: the pages, the changelog and the screenshot are kyvo-data's.
add_custom_target(kyvo-icon-files DEPENDS ${ICON_PNGS} ${WINDOW_ICON_CPP})
target_sources(kyvosdl PRIVATE ${WINDOW_ICON_CPP})
add_dependencies(kyvosdl kyvo-icon-files)
add_custom_target(kyvo-data ALL
  DEPENDS ${MAN_PAGES} ${CMAKE_BINARY_DIR}/changelog.gz ${SHOT_DIR}/kyvo-screenshot.png)
add_dependencies(kyvo-data kyvo-icon-files)

install(TARGETS ${PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/kyvo-launch DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PKG}/kyvo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PKG}/kyvo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME ${KYVO_APPSTREAM_ID}.metainfo.xml)
foreach(s ${ICON_SIZES})
  install(FILES ${ICON_DIR}/kyvo-${s}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps RENAME kyvo.png)
endforeach()
install(FILES ${PKG}/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB in the build folder: kyvo_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kyvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The KYVO authors")
set(CPACK_PACKAGE_CONTACT "KYVO maintainers <maintainers@users.noreply.c-seed-ae848f95.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xdg-user-dirs)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "editor for small 256-colour sprites and tiles
KYVO is a full-screen, mouse-driven editor for the sprites and tiles of a
game: up to 256 objects of up to 64 x 64 pixels in one file, on a 640 x 480
screen with a 256-colour palette of 6-bit levels.
.
It edits in a magnified view with pixel, line, fill and bar tools in normal,
random, transparent and blur modes; mirrors, scrolls and rotates; has undo,
copy and paste; cuts objects out of BMP pictures or slices them out of any
file; and edits, loads and saves palettes.
.
kyvo-play runs the same editor headless from a script of input steps and
writes screenshots, for tests and for reproducing a session.")
include(CPack)
