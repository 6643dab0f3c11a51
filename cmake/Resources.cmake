# Resource bundles: fonts built from Debian's font packages, translation
# catalogues compiled by lrelease, and the icons and skin pictures.
set(TP_RES ${CMAKE_SOURCE_DIR}/resources)
set(TP_GEN ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${TP_GEN}/res)

# Debian's fontTools imports only under the system interpreter.
find_program(TP_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TP_SYSTEM_PYTHON)
  find_program(TP_SYSTEM_PYTHON python3 REQUIRED)
endif()
set(TP_FONTS ${TP_GEN}/res/fn.ttf ${TP_GEN}/res/fb.ttf ${TP_GEN}/res/ft.ttf)
add_custom_command(
  OUTPUT ${TP_FONTS}
  COMMAND ${TP_SYSTEM_PYTHON} ${TP_RES}/fonts/build_fonts.py ${TP_GEN}/res
  DEPENDS ${TP_RES}/fonts/build_fonts.py
  COMMENT "Building the application fonts"
  VERBATIM)

# Catalogues. Only lrelease runs in the build: running lupdate from the
# build would let a clean delete the .ts sources (scripts/lupdate.sh
# refreshes them by hand).
set(TP_CATALOGUES English Farsi Kurdi Arabic)
set(TP_TS_FILES)
foreach(lang ${TP_CATALOGUES})
  list(APPEND TP_TS_FILES ${TP_RES}/i18n/${lang}.ts)
endforeach()
set_source_files_properties(${TP_TS_FILES} PROPERTIES OUTPUT_LOCATION ${TP_GEN}/res)
qt5_add_translation(TP_QM_FILES ${TP_TS_FILES})

# The catalogues are stored under the bare language name, without ".qm".
set(_qrc "<RCC>\n  <qresource prefix=\"/font\">\n")
# Fonts are stored uncompressed: the player hands their bytes to the font
# database where they lie in the program, without a copy on the heap.
foreach(f fn fb ft)
  string(APPEND _qrc "    <file alias=\"${f}.ttf\" compression-algorithm=\"none\">${TP_GEN}/res/${f}.ttf</file>\n")
endforeach()
string(APPEND _qrc "  </qresource>\n  <qresource prefix=\"/qm\">\n")
foreach(lang ${TP_CATALOGUES})
  string(APPEND _qrc "    <file alias=\"${lang}\">${TP_GEN}/res/${lang}.qm</file>\n")
endforeach()
string(APPEND _qrc "  </qresource>\n</RCC>\n")
file(WRITE ${TP_GEN}/generated.qrc.in "${_qrc}")
configure_file(${TP_GEN}/generated.qrc.in ${TP_GEN}/generated.qrc COPYONLY)

# Icons and skin pictures: every file under resources/img and resources/skin.
file(GLOB TP_IMG_FILES CONFIGURE_DEPENDS ${TP_RES}/img/*)
file(GLOB TP_SKIN_FILES CONFIGURE_DEPENDS ${TP_RES}/skin/*)
set(_qrc "<RCC>\n  <qresource prefix=\"/img\">\n")
foreach(f ${TP_IMG_FILES})
  get_filename_component(n ${f} NAME)
  string(APPEND _qrc "    <file alias=\"${n}\">${f}</file>\n")
endforeach()
string(APPEND _qrc "  </qresource>\n  <qresource prefix=\"/skin\">\n")
foreach(f ${TP_SKIN_FILES})
  get_filename_component(n ${f} NAME_WE)
  string(APPEND _qrc "    <file alias=\"${n}\">${f}</file>\n")
endforeach()
string(APPEND _qrc "  </qresource>\n</RCC>\n")
file(WRITE ${TP_GEN}/images.qrc.in "${_qrc}")
configure_file(${TP_GEN}/images.qrc.in ${TP_GEN}/images.qrc COPYONLY)

set(CMAKE_AUTORCC OFF)
qt5_add_resources(TP_RCC_SOURCES ${TP_GEN}/generated.qrc ${TP_GEN}/images.qrc)
# rcc lists generated inputs only when they exist; name them explicitly.
set_source_files_properties(${TP_GEN}/qrc_generated.cpp PROPERTIES
  OBJECT_DEPENDS "${TP_FONTS};${TP_QM_FILES}")
set(CMAKE_AUTORCC ON)
