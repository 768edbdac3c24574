# What `cmake --install` puts where, and the Debian package `make package`
# builds from it (CPack). The programs go to bin/, the help to
# share/ledgerlark/help/ (the program looks for it there, beside itself in a
# build folder), the desktop entry, its icon and the manual page of larkdb to
# their usual places. The package's dependencies are found by dpkg-shlibdeps
# from the libraries the programs link, so they name Debian's own packages.
include(GNUInstallDirs)

foreach(program ledgerlark carrydown larkdb)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/shell/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ledgerlark/help)
install(FILES ${PROJECT_SOURCE_DIR}/shell/desktop/ledgerlark.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/shell/desktop/ledgerlark.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Manual pages are installed compressed, as Debian's man expects them.
find_program(LL_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/larkdb.1.gz
  COMMAND ${LL_GZIP} -9nc ${PROJECT_SOURCE_DIR}/engine/tools/larkdb.1 > ${PROJECT_BINARY_DIR}/larkdb.1.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/engine/tools/larkdb.1 VERBATIM)
add_custom_target(larkdb_manual ALL DEPENDS ${PROJECT_BINARY_DIR}/larkdb.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/larkdb.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ledgerlark)
set(CPACK_PACKAGE_VENDOR "Marrowfen")
set(CPACK_PACKAGE_CONTACT "Marrowfen support <support@marrowfen.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Personal finance: accounts, postings, standing orders, cost codes, statements")
set(CPACK_PACKAGE_DESCRIPTION
    "Ledgerlark keeps track of your own bank, card, savings, loan and investment accounts: postings, standing "
    "orders, spending categories with yearly targets, statements, reconciliation, search, forecasts and charts, "
    "reminders, foreign currency, archiving and bank-file import, for several users with logins. Its data lives "
    "in encrypted files of its own.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.marrowfen.example/")
include(CPack)
