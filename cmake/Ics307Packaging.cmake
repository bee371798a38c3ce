# What `cmake --install` puts where, and the two Debian packages that one
# `cpack` run makes of it, one per install component:
#   cli     -> package ics307:        the command-line tool and server, with
#                                     no Qt (a headless machine runs it)
#   window  -> package ics307-window: the window, its desktop entry and icon
# Each package carries the copyright file under its own name, as Debian wants
# (/usr/share/doc/<package>/copyright, machine-readable).
# The static libraries are part of the programs and are not installed.
include(GNUInstallDirs)

install(TARGETS ics307 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ics307 COMPONENT cli)

install(TARGETS ics307-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/ics307-window.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/ics307.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT window)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ics307-window COMPONENT window)

set(ICS307_PACKAGE_MAINTAINER "ics307 maintainers <maintainers@ics307.invalid>" CACHE STRING
  "Maintainer field of the Debian packages")

set(CPACK_PACKAGE_NAME ics307)
set(CPACK_PACKAGE_VENDOR "ics307")
# Only these two: a file installed without a component would otherwise land
# in a third package nobody asked for (scripts/check-package compares the
# install tree with the two packages).
set(CPACK_COMPONENTS_ALL cli window)
set(CPACK_DEB_COMPONENT_INSTALL ON)

# Each package has its own synopsis (the first line) and long description;
# Debian wants the long one wrapped, and CPack indents each line. CPack's DEB
# generator writes CPACK_PACKAGE_DESCRIPTION_SUMMARY above every component's
# description unless it is CPack's own default, and it would default to the
# project's description: set to that default, each package's first line is
# its synopsis (scripts/check-package reads both).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
string(JOIN "\n" ics307_chip_text
  "The ICS307-2 is a serially programmable clock generator. ics307 drives it"
  "through three control lines of a serial port (TXD data, RTS shift clock,"
  "DTR strobe), also through a USB serial adapter: it finds the divider words"
  "for the chip's 20 MHz reference, shows the requested and the achieved"
  "output frequency and clocks the 24-bit programming word into the chip.")
string(JOIN "\n" CPACK_DEBIAN_CLI_DESCRIPTION
  "set an ICS307-2 clock generator from a PC serial port (command line)"
  "${ics307_chip_text}"
  "This package holds the command-line tool ics307 (plan, table, set, ports,"
  "calibrate) and its Hamlib rigctld-compatible server (ics307 serve). It"
  "needs no graphical libraries and can run on the built-in emulated chip.")
string(JOIN "\n" CPACK_DEBIAN_WINDOW_DESCRIPTION
  "set an ICS307-2 clock generator from a PC serial port (window)"
  "${ics307_chip_text}"
  "This package holds the window ics307-window (German texts, Qt 6) with its"
  "slider, presets, fine tuning, calibration and remote control, its desktop"
  "entry and icon. It can run on the built-in emulated chip.")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME ics307)
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME ics307-window)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ICS307_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps (dpkg-dev) reads each package's programs, so its Depends
# names the libraries the build machine linked against, after what is set here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Qt's platform plugins are loaded at run time, so no library dependency
# names them. On Debian 12 the X11 and Wayland ones come with libqt6gui6;
# qt6-qpa-plugins, which libqt6gui6 only recommends, adds the VNC platform
# (`ics307-window -platform vnc` on a headless box) and TUIO touch input, and
# the window's start reads its plugins' metadata.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "qt6-qpa-plugins (>= ${Qt6_VERSION})")
# The window uses no file of the ics307 package (it runs its server itself),
# so it does not depend on it. Up to 0.1.0 one package named ics307 held the
# window's files: the window's package takes them over, and an ics307 that
# still holds them must not stay beside it.
set(CPACK_DEBIAN_WINDOW_PACKAGE_REPLACES "ics307 (<< 0.2.0)")
set(CPACK_DEBIAN_WINDOW_PACKAGE_BREAKS "ics307 (<< 0.2.0)")
# Who upgrades only ics307 from 0.1.0 loses the window; apt shows this hint.
set(CPACK_DEBIAN_CLI_PACKAGE_SUGGESTS ics307-window)
include(CPack)
