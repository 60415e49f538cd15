# What `cmake --install` puts under the prefix, and the Debian package CPack
# makes of it (`make deb`). Included last, once every program target exists.
include(GNUInstallDirs)

# `programs`: everything installed, without the tests and benchmarks.
add_custom_target(programs)
add_dependencies(programs sample_book)
foreach(program folian folian-window folian-make folian-script)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    add_dependencies(programs ${program})
  endif()
endforeach()

# The sample book, compiled by the build; installed books live side by side
# under share/folian/books/NAME.
set(sample_book_dir "${CMAKE_BINARY_DIR}/books/sample")
install(FILES "${sample_book_dir}/FOLIAN.DCO" "${sample_book_dir}/FOLIAN.TCO" "${sample_book_dir}/FOLIAN.BKI"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/folian/books/sample)
install(FILES "${sample_book_dir}/FOLIAN.PCO" DESTINATION ${CMAKE_INSTALL_DATADIR}/folian/books/sample OPTIONAL)

set(man_pages "${CMAKE_SOURCE_DIR}/docs/man/folian.1" "${CMAKE_SOURCE_DIR}/docs/man/folian-make.1"
              "${CMAKE_SOURCE_DIR}/docs/man/folian-script.1")
if(TARGET folian-window)
  list(APPEND man_pages "${CMAKE_SOURCE_DIR}/docs/man/folian-window.1")
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/folian-window.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/folian.svg"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES "${CMAKE_SOURCE_DIR}/README.md" DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/docs/" DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        PATTERN "man" EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folian)
set(CPACK_PACKAGE_VENDOR "The Folian developers")
set(CPACK_PACKAGE_CONTACT "The Folian developers <folian@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen reader for one compressed electronic book")
set(CPACK_PACKAGE_DESCRIPTION
    "Folian reads a book made by its compiler, folian-make, in a terminal (folian) or a window
(folian-window): it pages and scrolls, shows notes and page references, finds words,
keeps bookmarks, recolours the text, shows the book's picture and copies passages to a
printer or a file. folian-make turns a plain UTF-8 text or a book source into a book.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The readers open libcups when they first print (it is not linked, so the
# shared-library dependencies do not name it); without it they read the same
# and report no printers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/folian")
include(CPack)
