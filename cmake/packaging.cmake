# What `cmake --install` and `cpack -G DEB` add to the programs: the manual
# pages and the Debian package.

# Manual pages go out compressed, as Debian keeps them; -n keeps the bytes
# free of a time stamp.
file(GLOB MAN_PAGES CONFIGURE_DEPENDS man/*.1.in)
set(man_gz)
foreach(template ${MAN_PAGES})
  get_filename_component(name ${template} NAME_WLE)
  set(page ${CMAKE_BINARY_DIR}/man/${name})
  configure_file(${template} ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND gzip -9nc ${page} > ${page}.gz
    DEPENDS ${page} VERBATIM)
  list(APPEND man_gz ${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_gz})
install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: `cpack -G DEB` in the build tree.
set(CPACK_PACKAGE_NAME stackard)
set(CPACK_PACKAGE_VERSION "${STACKARD_VERSION}")
set(CPACK_PACKAGE_CONTACT "Stackard maintainers <stackard@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inventory of baseball cards on a full-screen text display")
set(CPACK_PACKAGE_DESCRIPTION "Stackard keeps a collection of baseball cards in one file of fixed\n\
300-byte records, driven from the keyboard on an 80 x 25 colour text\n\
screen in any terminal: add cards on an entry form, list them sorted by a\n\
field or searched by field values, browse the listing, change, delete and\n\
print a card or the whole listing on the default printer. Three companion\n\
commands work on the same file from the shell: stackard-export writes the\n\
cards as CSV, as JSON Lines or as one self-contained web page with charts\n\
and a table that sorts and filters, stackard-import appends the cards of a\n\
CSV file, and stackard-summary counts them by year, company and team, tells\n\
how complete each set of a checklist is with its want list, and gives the\n\
trade list of the cards held more than once.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installing and packaging take the tree as built and never build it first:
# a package made while the tests run cannot relink what they are running.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The programs go out stripped; their debugging symbols stay in the build tree.
set(CPACK_STRIP_FILES ON)
# gzip: a few seconds where xz takes half a minute over a debugging build.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# What the program links to, from dpkg-shlibdeps. The sound and print
# libraries are opened at first use, not linked, so they are named here:
# under their names since the 64-bit time move of Debian 13, or before it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2t64 | libcups2, libasound2t64 | libasound2")

# Debian's record of the package: the copyright, and the changelog of this
# version, compressed without a time stamp.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/stackard)
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${doc_dir})

include(CPack)

