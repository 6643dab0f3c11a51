# What the player brings to a freedesktop desktop: the executable, a desktop
# entry, AppStream metainfo and the icon in the hicolor theme (the SVG and
# PNG sizes rendered from it at build time), the Debian documentation (a
# machine-readable copyright record, the changelog and a manual page made
# from --help at build time), and a .deb of all of it made by CPack
# (scripts/package.sh).
include(GNUInstallDirs)

set(TP_APP_NAME TesraPlayer)
set(TP_APP_ID org.tesraplayer.TesraPlayer)
set(TP_PACKAGE_NAME tesraplayer)
set(TP_SUMMARY "desktop player for video courses")
# The home site is the help site's host without its first label, as the
# title bar's application button opens it.
string(FIND "${TP_HELP_HOST}" "." _tp_dot)
math(EXPR _tp_dot "${_tp_dot} + 1")
string(SUBSTRING "${TP_HELP_HOST}" ${_tp_dot} -1 TP_HOME_HOST)
set(TP_MAINTAINER "${TP_APP_NAME} maintainers <maintainers@${TP_HOME_HOST}>")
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

# Debian documentation. The changelog's newest entry names the version
# being built: a new version needs its entry first.
set(TP_PACKAGE ${CMAKE_SOURCE_DIR}/resources/package)
set(TP_DOC_OUT ${CMAKE_BINARY_DIR}/doc)
set(TP_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${TP_PACKAGE_NAME})
configure_file(${TP_PACKAGE}/copyright.in ${TP_DOC_OUT}/copyright @ONLY)
configure_file(${TP_PACKAGE}/changelog.in ${TP_DOC_OUT}/changelog @ONLY)
file(STRINGS ${TP_DOC_OUT}/changelog _tp_newest LIMIT_COUNT 1)
string(REPLACE "." "\\." _tp_version "${PROJECT_VERSION}")
if(NOT _tp_newest MATCHES "^${TP_PACKAGE_NAME} \\(${_tp_version}\\) ")
  message(FATAL_ERROR "resources/package/changelog.in: the newest entry is not for ${PROJECT_VERSION}: ${_tp_newest}")
endif()
# gzip -n leaves the name and time out, so the same text packs the same.
add_custom_command(
  OUTPUT ${TP_DOC_OUT}/changelog.gz
  COMMAND gzip -9nkf ${TP_DOC_OUT}/changelog
  DEPENDS ${TP_DOC_OUT}/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
# The manual page is the program's own --help and --version text, so it
# cannot fall behind the options. --help needs no display or library.
find_program(TP_HELP2MAN help2man REQUIRED)
add_custom_command(
  OUTPUT ${TP_DOC_OUT}/${TP_APP_NAME}.1.gz
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          ${TP_HELP2MAN} --no-info --section=1 "--name=${TP_SUMMARY}"
          --output=${TP_DOC_OUT}/${TP_APP_NAME}.1 $<TARGET_FILE:TesraPlayer>
  COMMAND gzip -9nf ${TP_DOC_OUT}/${TP_APP_NAME}.1
  DEPENDS TesraPlayer
  COMMENT "Making the manual page from --help"
  VERBATIM)
add_custom_target(tp_docs ALL DEPENDS ${TP_DOC_OUT}/changelog.gz ${TP_DOC_OUT}/${TP_APP_NAME}.1.gz)
install(FILES ${TP_DOC_OUT}/copyright ${TP_DOC_OUT}/changelog.gz DESTINATION ${TP_DOC_DIR})
install(FILES ${TP_DOC_OUT}/${TP_APP_NAME}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Installing must not build the tests and benchmarks first: the package
# script builds what is installed.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TP_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR ${TP_APP_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${TP_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION
  "A library of video courses whose lessons play (and resume) in one window while\n"
  "their files are still downloading, with a night-time download queue, timed\n"
  "exams and viewing records sent to the course service.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TP_MAINTAINER}")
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
