# What the Windows build hands out: snorvels.exe, linked statically (the C and C++ runtimes
# and every library inside it, so nothing else need lie beside it), with the program's icon
# and version in its resources; the zip of it with the picture files, README.txt and
# LICENSE.txt; and the installer (NSIS). Both land in the build folder:
# snorvels-VERSION-windows-x64.zip and snorvels-VERSION-windows-x64-setup.exe.

set(windows_dist ${CMAKE_SOURCE_DIR}/dist/windows)
set(made ${CMAKE_BINARY_DIR}/dist)
set(SNORVELS_WINDOWS_NAME snorvels-${PROJECT_VERSION}-windows-x64)

target_link_options(snorvels PRIVATE -static -s)

# The icon: the native build's icon pictures in one .ico file (the largest kept as the PNG
# it is, as Windows reads it).
set(icon_pngs)
foreach(size 16 32 48 64 128)
  list(APPEND icon_pngs ${SNORVELS_PICTURE_FOLDER}/icons/hicolor/${size}x${size}/apps/snorvels.png)
endforeach()
add_custom_command(OUTPUT ${made}/snorvels.ico
  COMMAND icotool --create --raw=${SNORVELS_PICTURE_FOLDER}/icons/hicolor/256x256/apps/snorvels.png
          --output=${made}/snorvels.ico ${icon_pngs}
  DEPENDS ${icon_pngs} ${SNORVELS_PICTURE_FOLDER}/icons/hicolor/256x256/apps/snorvels.png
  COMMENT "Gathering the icons into snorvels.ico")
string(REPLACE "." "," SNORVELS_VERSION_COMMAS "${PROJECT_VERSION}")
set(SNORVELS_ICON_FILE ${made}/snorvels.ico)
set(SNORVELS_MANIFEST_FILE ${windows_dist}/snorvels.manifest)
configure_file(${windows_dist}/snorvels.rc.in ${made}/snorvels.rc @ONLY)
add_custom_target(windows_icon DEPENDS ${made}/snorvels.ico)
# The resources are compiled anew when the icon or the manifest changes; the icon is made
# first.
set_property(SOURCE ${made}/snorvels.rc TARGET_DIRECTORY snorvels APPEND PROPERTY OBJECT_DEPENDS
  ${made}/snorvels.ico ${SNORVELS_MANIFEST_FILE})
add_dependencies(snorvels windows_icon)
enable_language(RC)
target_sources(snorvels PRIVATE ${made}/snorvels.rc)

# The folder the zip is made of; Windows' own editor shows text with CRLF line ends.
set(folder ${made}/${SNORVELS_WINDOWS_NAME})
configure_file(${CMAKE_SOURCE_DIR}/README.md ${made}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${made}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
set(zip ${CMAKE_BINARY_DIR}/${SNORVELS_WINDOWS_NAME}.zip)
add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder} ${zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:snorvels> ${PICTURE_FILES} ${made}/README.txt ${made}/LICENSE.txt
          ${folder}
  COMMAND ${CMAKE_COMMAND} -E chdir ${made} zip -q -X -r ${zip} ${SNORVELS_WINDOWS_NAME}
  DEPENDS snorvels ${PICTURE_FILES} ${made}/README.txt ${made}/LICENSE.txt
  COMMENT "Zipping ${SNORVELS_WINDOWS_NAME}.zip")
add_custom_target(windows_zip ALL DEPENDS ${zip})

set(setup ${CMAKE_BINARY_DIR}/${SNORVELS_WINDOWS_NAME}-setup.exe)
add_custom_command(OUTPUT ${setup}
  COMMAND makensis -V2 -NOCD -DVERSION=${PROJECT_VERSION} -DFILES=${folder} -DICON=${made}/snorvels.ico
          -DOUTFILE=${setup} ${windows_dist}/snorvels.nsi
  DEPENDS ${zip} ${windows_dist}/snorvels.nsi ${made}/snorvels.ico
  COMMENT "Making the installer ${SNORVELS_WINDOWS_NAME}-setup.exe")
add_custom_target(windows_installer ALL DEPENDS ${setup})
# The zip's folder is made once, by the zip's target, before the installer packs it.
add_dependencies(windows_installer windows_zip)
