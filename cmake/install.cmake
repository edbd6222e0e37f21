# What an install holds (the game, its picture files, the desktop entry, icons, AppStream
# metadata, the manual page, README and licence) and the Debian package made of it.

set(SNORVELS_APP_ID org.snorvels.snorvels)
# Empty until the project has a homepage that answers: the metadata, the package and its
# copyright file then name none (an address that does not answer is worse than none).
set(SNORVELS_HOMEPAGE "" CACHE STRING "The project's homepage, for the metadata and the package")
set(SNORVELS_MAINTAINER "Snorvels developers <snorvels@snorvels.org>" CACHE STRING "The Debian package's maintainer")
set(dist ${CMAKE_SOURCE_DIR}/dist)
set(made ${CMAKE_BINARY_DIR}/dist)

# ---- the release ----------------------------------------------------------------------------
# The changelog's top entry names this version of project() with the package's revision,
# and gives the release date the metadata and the manual page show.
file(STRINGS ${dist}/changelog changelog_heads REGEX "^snorvels \\(")
file(STRINGS ${dist}/changelog changelog_trailers REGEX "^ -- ")
list(GET changelog_heads 0 top_head)
list(GET changelog_trailers 0 top_trailer)
if(NOT top_head MATCHES "^snorvels \\(${PROJECT_VERSION}-([0-9]+)\\) ")
  message(FATAL_ERROR "dist/changelog: the top entry is not version ${PROJECT_VERSION}-N of project(): ${top_head}")
endif()
set(SNORVELS_PACKAGE_REVISION ${CMAKE_MATCH_1})
if(NOT top_trailer MATCHES
   ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])")
  message(FATAL_ERROR "dist/changelog: no date in the top entry's trailer: ${top_trailer}")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
# The same moment in seconds since 1970 (UTC), as dpkg-parsechangelog gives it: every date
# in the package is this one, so two builds of one commit give the same .deb. Days come from
# the civil calendar by H. Hinnant's days_from_civil; "1NN - 100" reads NN without octal.
math(EXPR day_number "1${day} - 100")
math(EXPR zone_seconds "(1${CMAKE_MATCH_8} - 100) * 3600 + (1${CMAKE_MATCH_9} - 100) * 60")
math(EXPR time_seconds "(1${CMAKE_MATCH_4} - 100) * 3600 + (1${CMAKE_MATCH_5} - 100) * 60 + 1${CMAKE_MATCH_6} - 100")
if(CMAKE_MATCH_7 STREQUAL "+")
  math(EXPR time_seconds "${time_seconds} - ${zone_seconds}")
else()
  math(EXPR time_seconds "${time_seconds} + ${zone_seconds}")
endif()
if(month LESS_EQUAL 2)
  math(EXPR march_year "${year} - 1")
  math(EXPR month_from_march "${month} + 9")
else()
  set(march_year ${year})
  math(EXPR month_from_march "${month} - 3")
endif()
math(EXPR era "${march_year} / 400")
math(EXPR year_of_era "${march_year} - ${era} * 400")
math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day_number} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR SNORVELS_RELEASE_EPOCH "(${era} * 146097 + ${day_of_era} - 719468) * 86400 + ${time_seconds}")
string(LENGTH "${month}" month_digits)
string(LENGTH "${day}" day_digits)
if(month_digits EQUAL 1)
  set(month 0${month})
endif()
if(day_digits EQUAL 1)
  set(day 0${day})
endif()
set(SNORVELS_RELEASE_DATE ${year}-${month}-${day})

# ---- files made for the install -----------------------------------------------------------
# The homepage and the screenshot it serves, where there is one.
set(SNORVELS_METAINFO_LINKS "")
if(SNORVELS_HOMEPAGE)
  string(CONCAT SNORVELS_METAINFO_LINKS
    "  <url type=\"homepage\">${SNORVELS_HOMEPAGE}</url>\n"
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>The split screen: each player's room, items and inventory, with the lives of both</caption>\n"
    "      <image>${SNORVELS_HOMEPAGE}/screenshots/game.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()
configure_file(${dist}/${SNORVELS_APP_ID}.metainfo.xml.in ${made}/${SNORVELS_APP_ID}.metainfo.xml @ONLY)
configure_file(${dist}/snorvels.6.in ${made}/man/snorvels.6 @ONLY)

# The copyright file in Debian's machine-readable form, round the text of LICENSE.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" licence_copyright "${licence}")
set(licence_copyright ${CMAKE_MATCH_1})
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" licence_terms "${licence}")
string(REGEX REPLACE "\n+$" "" licence_terms "${licence_terms}")
string(REPLACE "\n\n" "\n.\n" licence_terms "${licence_terms}")
string(REPLACE "\n" "\n " licence_terms "${licence_terms}")
set(copyright_source "")
if(SNORVELS_HOMEPAGE)
  set(copyright_source "Source: ${SNORVELS_HOMEPAGE}\n")
endif()
file(WRITE ${made}/copyright.new
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: snorvels\n"
  "${copyright_source}\n"
  "Files: *\n"
  "Copyright: ${licence_copyright}\n"
  "License: Expat\n"
  " ${licence_terms}\n")
file(COPY_FILE ${made}/copyright.new ${made}/copyright ONLY_IF_DIFFERENT)

set(icon_files)
foreach(size 16 32 48 64 128 256)
  list(APPEND icon_files ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/snorvels.png)
endforeach()
file(GLOB icon_art CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/art/figures/*.txt)
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND picture_tool icons ${CMAKE_SOURCE_DIR}/art ${CMAKE_BINARY_DIR}/icons
  DEPENDS picture_tool ${icon_art}
  COMMENT "Drawing the icons from the art")
# Manual pages, changelogs and (in the Debian package) the README are installed compressed,
# without a name or time stamp in the gzip header so that the package is the same from build
# to build.
add_custom_command(
  OUTPUT ${made}/snorvels.6.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${made}/man/snorvels.6 ${made}/snorvels.6
  COMMAND gzip -9nf ${made}/snorvels.6
  DEPENDS ${made}/man/snorvels.6
  COMMENT "Compressing the manual page")
add_custom_command(
  OUTPUT ${made}/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${dist}/changelog ${made}/changelog.Debian
  COMMAND gzip -9nf ${made}/changelog.Debian
  DEPENDS ${dist}/changelog
  COMMENT "Compressing the changelog")
add_custom_command(
  OUTPUT ${made}/README.md.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/README.md ${made}/README.md
  COMMAND gzip -9nf ${made}/README.md
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md
  COMMENT "Compressing the README")
add_custom_target(install_files ALL
  DEPENDS ${icon_files} ${made}/snorvels.6.gz ${made}/changelog.Debian.gz ${made}/README.md.gz)

# ---- the install ----------------------------------------------------------------------------
# Three parts: "plain" is what only a plain install holds (bin/snorvels, the picture files in
# share/snorvels, the README and LICENSE), "data" what every install holds, and "debian"
# what only the Debian package holds: the binary in games/ and the picture files in
# share/games/, where Debian keeps games, Debian's copyright file (which carries the
# licence), its changelog and the README, both compressed. The Debian package is made of
# "data" and "debian".
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME data)
install(TARGETS snorvels RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT plain)
install(TARGETS snorvels RUNTIME DESTINATION ${SNORVELS_GAMES_BINDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PICTURE_FILES} DESTINATION ${SNORVELS_INSTALL_DATADIR} COMPONENT plain)
install(FILES ${PICTURE_FILES} DESTINATION ${SNORVELS_GAMES_DATADIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${dist}/${SNORVELS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${made}/${SNORVELS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${made}/snorvels.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT plain)
install(FILES ${made}/copyright ${made}/changelog.Debian.gz ${made}/README.md.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT debian EXCLUDE_FROM_ALL)

# ---- the Debian package ---------------------------------------------------------------------
set(CPACK_PACKAGE_NAME snorvels)
set(CPACK_PACKAGE_VENDOR "Snorvels developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two players hunt each other through a building of four floors")
set(CPACK_PACKAGE_DESCRIPTION
  "A duel for two players at one keyboard, on one split screen of 640 by 480\n"
  "pixels in 16 colours. A bounty hunter and a snorvel leader chase each other\n"
  "through four floors of maze rooms, take and use items, catch Tips for lives\n"
  "and avoid the Roamers. The screen texts are in Dutch. A headless mode runs\n"
  "the game from key scripts, for tests and replays.")
list(JOIN CPACK_PACKAGE_DESCRIPTION "" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGE_CONTACT "${SNORVELS_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${SNORVELS_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The Debian generator installs these parts under /usr.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};snorvels;data;/"
  "${CMAKE_BINARY_DIR};snorvels;debian;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SNORVELS_PACKAGE_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime packages of the libraries the binary links (SDL2, libpng, the C++ library),
# as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# xz, as dpkg-deb packs by default; its stream holds no time stamp.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# CPack dates every file and member of the package SOURCE_DATE_EPOCH; unless the builder
# sets one, it is the release date of the changelog, as dpkg-buildpackage does.
file(WRITE ${made}/package_dates.cmake.new
  "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
  "  set(ENV{SOURCE_DATE_EPOCH} ${SNORVELS_RELEASE_EPOCH})\n"
  "endif()\n")
file(COPY_FILE ${made}/package_dates.cmake.new ${made}/package_dates.cmake ONLY_IF_DIFFERENT)
set(CPACK_PROJECT_CONFIG_FILE ${made}/package_dates.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)
