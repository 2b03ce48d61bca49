# cpack -G DEB: the Debian package. Its prefix is /usr, so the install puts the script in
# /etc/filetype (a configuration file: upgrades keep the user's edits) with a link beside the
# executable. Depends come from the binaries' libraries; the window also needs Qt's platform
# plugins, which no library link names.
set(CPACK_PACKAGE_NAME filetype)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Shows what your VBScript function says a file's type is")
set(CPACK_PACKAGE_DESCRIPTION "A small desktop tool with one window: it asks for a file and runs
the VBScript function FileType from /etc/filetype/FilePropeties.txt on it. Includes vbsrun, which
runs .vbs files on the console, and filetype-query, which asks about many files at once.")
set(CPACK_PACKAGE_CONTACT "Filetype maintainers <filetype@localhost>")
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, fonts-noto-cjk, qt6-translations-l10n")
set(conffiles ${PROJECT_BINARY_DIR}/debian/conffiles)
file(WRITE ${conffiles} "/etc/filetype/FilePropeties.txt\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${conffiles})
set(CPACK_GENERATOR DEB)
include(CPack)
