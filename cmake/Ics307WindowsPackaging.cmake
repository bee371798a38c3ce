# What a Windows build installs, and the two packages one `cpack` run makes
# of it (`cmake --build --preset windows --target package`, or
# `cpack --preset windows`), both in the build folder:
#   ics307-<version>-setup.exe  an NSIS installer: the programs under
#                               "C:\Program Files\ics307", a Start-menu entry
#                               for the window, an uninstaller and an entry in
#                               the installed-apps list
#   ics307-<version>-win64.zip  the same files in one folder, to run from
#                               anywhere (a USB stick), nothing registered
# The programs sit in the top folder, as Windows users look for them there.
# The copyright file goes along as copyright.txt.
#
# NSIS is Debian's makensis. Its default target is a 32-bit installer, which
# needs the 32-bit half of Windows; under a 64-bit-only wine such an
# installer fails and still exits 0. So the installer is built for
# amd64-unicode (Unicode texts, the 64-bit programs folder and registry view).

# The programs this package holds, by target, in the order they are listed:
# the command-line tool always, the window once a Windows build has one.
# The package's test reads this list.
set(ICS307_WINDOWS_PACKAGE_PROGRAMS ics307)
install(TARGETS ics307 RUNTIME DESTINATION . COMPONENT cli)
if(TARGET ics307-window)
  list(APPEND ICS307_WINDOWS_PACKAGE_PROGRAMS ics307-window)
  install(TARGETS ics307-window RUNTIME DESTINATION . COMPONENT window)
endif()
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" DESTINATION . RENAME copyright.txt COMPONENT cli)

# The window's entry in the Start menu (the desktop entry's name on Linux).
set(ICS307_WINDOWS_MENU_NAME "ICS307-2 Quarzgenerator")

set(CPACK_PACKAGE_NAME ics307)
set(CPACK_PACKAGE_VENDOR "The ics307 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Sets an ICS307-2 clock generator from a PC serial port (COM port)")
# One folder and one installed-apps entry without the version: installing a
# newer version replaces the older one (it runs the older uninstaller first).
set(CPACK_PACKAGE_INSTALL_DIRECTORY ics307)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ics307)
set(CPACK_GENERATOR NSIS ZIP)
# One installer with everything; no page to leave a program out.
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_STRIP_FILES ON)
# The file names per generator (setup.exe, win64.zip).
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/Ics307CPackOptions.cmake")

# Verbatim: CPack's config file keeps backslashes and "$PROGRAMFILES64" as
# written here.
set(CPACK_VERBATIM_VARIABLES ON)
if(NOT CMAKE_HOST_WIN32)
  # makensis runs these commands before the script. CPack joins the list
  # into one command line and splits that at blanks again, keeping a blank
  # that follows a backslash, so each command stays one argument with its
  # value.
  set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS [[-XUnicode\ true]] [[-XTarget\ amd64-unicode]])
else()
  # On Windows CPack keeps the backslash and splits there all the same; the
  # two commands go into the script instead, ahead of anything that makes
  # data (makensis takes them there as well).
  set(CPACK_NSIS_DEFINES "Unicode true\nTarget amd64-unicode")
endif()
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# The installer's title and the Start-menu folder, both without the version.
set(CPACK_NSIS_PACKAGE_NAME ics307)
set(CPACK_NSIS_DISPLAY_NAME "ics307 (${ICS307_WINDOWS_MENU_NAME})")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# No licence has been granted (copyright.txt says so), so there is nothing
# to agree to.
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# CPack's uninstaller removes its key under Software\<vendor> but leaves the
# vendor's key, empty; this hook runs after that removal.
set(CPACK_NSIS_DELETE_ICONS_EXTRA "DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
# The installed-apps list shows the icon of this program; the window's own
# when the window is built.
set(CPACK_NSIS_INSTALLED_ICON_NAME ics307.exe)
if(TARGET ics307-window)
  get_target_property(window_name ics307-window OUTPUT_NAME)
  if(NOT window_name)
    set(window_name ics307-window)
  endif()
  set(window_exe "${window_name}${CMAKE_EXECUTABLE_SUFFIX}")
  # Start menu: ics307\ICS307-2 Quarzgenerator (the command-line tool has no
  # entry: it is started from a console).
  set(CPACK_NSIS_MENU_LINKS "${window_exe}" "${ICS307_WINDOWS_MENU_NAME}")
  set(CPACK_NSIS_INSTALLED_ICON_NAME "${window_exe}")
  # The setup and the uninstaller show the window's icon.
  set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/src/win32/ics307-window.ico")
  set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/src/win32/ics307-window.ico")
  # The last page offers to start it; CPack puts the programs folder
  # before the name, and here that is the top folder.
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN "${window_exe}")
endif()

include(CPack)
