# What `cmake --install` puts where, and the Debian package that `cpack`
# makes of it: the two programs, the window's desktop entry, its icon and the
# copyright file.
# The static libraries are part of the programs and are not installed.
include(GNUInstallDirs)

install(TARGETS ics307 ics307-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${PROJECT_SOURCE_DIR}/packaging/ics307-window.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/ics307.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Debian wants it as /usr/share/doc/<package>/copyright (machine-readable).
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ics307)

set(ICS307_PACKAGE_MAINTAINER "ics307 maintainers <maintainers@ics307.invalid>" CACHE STRING
  "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME ics307)
set(CPACK_PACKAGE_VENDOR "ics307")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set an ICS307-2 clock generator from a PC serial port")
# Debian wants the long description wrapped; CPack indents each line.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "The ICS307-2 is a serially programmable clock generator. ics307 drives it"
  "through three control lines of a serial port (TXD data, RTS shift clock,"
  "DTR strobe), also through a USB serial adapter: it finds the divider words"
  "for the chip's 20 MHz reference, shows the requested and the achieved"
  "output frequency and clocks the 24-bit programming word into the chip."
  "The package holds the window ics307-window (German texts) and the"
  "command-line tool ics307; both can also run on a built-in emulated chip.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ICS307_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps (dpkg-dev) reads the programs' libraries, so Depends names
# the Qt packages the build machine linked against, after what is set here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins are loaded at run time, so no library dependency
# names them; libqt6gui6 only recommends them, and a system installed without
# recommended packages would lack them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins (>= ${Qt6_VERSION})")
include(CPack)
