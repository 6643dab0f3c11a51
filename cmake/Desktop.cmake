# What the player brings to a freedesktop desktop: the executable, a desktop
# entry, AppStream metainfo and the icon in the hicolor theme (the SVG and
# PNG sizes rendered from it at build time), and a .deb of all of it made by
# CPack (scripts/package.sh).
include(GNUInstallDirs)

set(TP_APP_NAME TesraPlayer)
set(TP_APP_ID org.tesraplayer.TesraPlayer)
# The home site is the help site's host without its first label, as the
# title bar's application button opens it.
string(FIND "${TP_HELP_HOST}" "." _tp_dot)
math(EXPR _tp_dot "${_tp_dot} + 1")
string(SUBSTRING "${TP_HELP_HOST}" ${_tp_dot} -1 TP_HOME_HOST)
set(TP_DESKTOP ${CMAKE_SOURCE_DIR}/resources/desktop)
set(TP_DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)
configure_file(${TP_DESKTOP}/tesraplayer.desktop.in ${TP_DESKTOP_OUT}/${TP_APP_ID}.desktop @ONLY)
configure_file(${TP_DESKTOP}/tesraplayer.metainfo.xml.in ${TP_DESKTOP_OUT}/${TP_APP_ID}.metainfo.xml @ONLY)

# PNG icons, rendered by a small helper on the offscreen platform.
set(TP_ICON_SIZES 16 22 24 32 48 64 128 256 512)
add_executable(tp_iconpng ${TP_DESKTOP}/iconpng.cpp)
target_link_libraries(tp_iconpng PRIVATE Qt5::Gui Qt5::Svg)
set(TP_ICON_PNGS)
foreach(size ${TP_ICON_SIZES})
  list(APPEND TP_ICON_PNGS ${TP_DESKTOP_OUT}/icons/${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${TP_ICON_PNGS}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:tp_iconpng> ${CMAKE_SOURCE_DIR}/resources/skin/icon.svg ${TP_DESKTOP_OUT}/icons ${TP_ICON_SIZES}
  DEPENDS tp_iconpng ${CMAKE_SOURCE_DIR}/resources/skin/icon.svg
  COMMENT "Rendering the application icon"
  VERBATIM)
add_custom_target(tp_icons ALL DEPENDS ${TP_ICON_PNGS})

install(TARGETS TesraPlayer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TP_DESKTOP_OUT}/${TP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TP_DESKTOP_OUT}/${TP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/skin/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TP_APP_ID}.svg)
foreach(size ${TP_ICON_SIZES})
  install(FILES ${TP_DESKTOP_OUT}/icons/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TP_APP_ID}.png)
endforeach()

# Installing must not build the tests and benchmarks first: the package
# script builds what is installed.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tesraplayer)
set(CPACK_PACKAGE_VENDOR ${TP_APP_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop player for video courses")
set(CPACK_PACKAGE_DESCRIPTION
  "A library of video courses whose lessons play (and resume) in one window while\n"
  "their files are still downloading, with a night-time download queue, timed\n"
  "exams and viewing records sent to the course service.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TP_APP_NAME} maintainers <maintainers@${TP_HOME_HOST}>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://${TP_HOME_HOST}/)
# Libraries come from dpkg-shlibdeps; what the player loads as plug-ins
# (the SQLite driver, sound output, WebP and JPEG pictures, SVG icons) is
# named here, as no linker entry shows it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt5sql5-sqlite, libqt5multimedia5-plugins, qt5-image-formats-plugins, libqt5svg5")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, pulseaudio | pipewire-pulse")
include(CPack)
