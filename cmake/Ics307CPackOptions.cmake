# Read by cpack once per generator of the Windows packages (see
# Ics307WindowsPackaging.cmake): the installer is ics307-<version>-setup.exe,
# the zip keeps CPack's name, ics307-<version>-win64.zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-setup")
endif()
