# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by CPack (scripts/package.sh): the installed files of the project, with
# the dependencies dpkg-shlibdeps finds in the program plus what it loads or draws with at run time.
set(MAAREF_MAINTAINER "The Maaref developers <maaref@users.noreply.github.com>" CACHE STRING
    "Maintainer of the Debian package")
option(MAAREF_DEBIAN_DOCS "Install the Debian changelog beside the copyright file" OFF)

set(MAAREF_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/maaref)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${MAAREF_DOCDIR})
if(MAAREF_DEBIAN_DOCS)
  set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
  add_custom_command(
    OUTPUT ${changelog}
    COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > ${changelog}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
    VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${changelog})
  install(FILES ${changelog} DESTINATION ${MAAREF_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME maaref)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MAAREF_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for Persian questions and answers on Quranic teachings")
# The extended description; CPack indents its lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Maaref shows a Persian database of questions and answers on Quranic teachings
in one right-to-left window: the list of titles, and the current record's
title, question, answer and sources. It moves between the records, searches
the question, answer or sources text (whatever the Persian or Arabic
spelling), and edits, adds and deletes records.

Started from the menu it keeps the questions in the user's data folder,
starting from the sample database installed with it. It also opens a file
given on its command line, SQLite 3 or Access 2000 (Jet 4), and writes both.
An Access file is changed in place, after a copy of it as it was is kept
beside it (NAME-original.mdb); a read-only or password-protected file, one
open in Access, a later Access format, or a change to an index it does not
keep stays read-only.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides the libraries dpkg-shlibdeps finds (the X11 window plug-in is in libqt6gui6): the faces
# the window's fonts fall back on (the Arabic letters, the Latin ones), and Qt's own Persian texts
# (the buttons of the message boxes). The logo's link is opened through xdg-open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-ui-core, fonts-liberation2, fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
