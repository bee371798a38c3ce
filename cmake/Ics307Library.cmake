# ics307_add_library(<target> <folder> <sources>...)
#
# A static library for one folder of src/, with the alias ics307::<folder>.
# Its headers are included as "<folder>/Header.h". Each library gets an
# include root of its own in the build tree that holds only its own folder's
# headers, so a library sees the headers of exactly those it links: a layer
# that includes a layer it does not depend on fails to build, and the Qt-free
# layers cannot reach a Qt header.
#
# The root's headers are symbolic links, which follow every edit. Where the
# system makes none (Windows without the right to, as MSYS2 is by default),
# they are copies: a copy is a snapshot, so then every copied header is a
# dependency of the configure step, and an edited header is copied again
# before anything compiles. A header added to or removed from the folder
# re-runs the configure step either way, which adds or removes it in the root.
function(ics307_add_library target folder)
  add_library(${target} STATIC ${ARGN})
  add_library(ics307::${folder} ALIAS ${target})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(root "${PROJECT_BINARY_DIR}/include-roots/${folder}")
  ics307_fill_include_root("${root}/${folder}" "${CMAKE_CURRENT_SOURCE_DIR}" copied ${headers})
  if(copied)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${copied})
  endif()
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${root}>")
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# ics307_fill_include_root(<dir> <source-dir> <copied-var> <headers>...)
#
# Makes <dir> hold exactly <headers> of <source-dir>, each a symbolic link or,
# where none can be made, a copy; <copied-var> lists the originals copied.
function(ics307_fill_include_root dir source copied_var)
  if(IS_SYMLINK "${dir}")
    file(REMOVE "${dir}")  # a link to the whole folder, as earlier builds made it
  endif()
  file(MAKE_DIRECTORY "${dir}")
  file(GLOB present RELATIVE "${dir}" "${dir}/*")
  foreach(entry IN LISTS present)
    if(NOT entry IN_LIST ARGN)
      file(REMOVE "${dir}/${entry}")
    endif()
  endforeach()
  set(copied "")
  foreach(header IN LISTS ARGN)
    set(original "${source}/${header}")
    set(entry "${dir}/${header}")
    if(EXISTS "${entry}" AND NOT IS_SYMLINK "${entry}")
      # A copy from an earlier run: replaced only when the header changed,
      # so that what includes the others is not built again.
      file(COPY_FILE "${original}" "${entry}" ONLY_IF_DIFFERENT)
    else()
      file(CREATE_LINK "${original}" "${entry}" SYMBOLIC COPY_ON_ERROR)
    endif()
    if(NOT IS_SYMLINK "${entry}")
      list(APPEND copied "${original}")
    endif()
  endforeach()
  set(${copied_var} "${copied}" PARENT_SCOPE)
endfunction()

# ics307_add_installed_headers(<target> <name> <dir> <entries>...)
#
# <entries> of the installed folder <dir> (headers and folders of headers) in
# an include root of their own, which <target> includes as a system folder:
# <target> and what links it see these and nothing else of <dir>. Where no
# symbolic link can be made they are copied; installed headers do not change
# while the project builds. (A folder is copied with file(COPY): the
# COPY_ON_ERROR of file(CREATE_LINK) makes an empty folder in its place.)
function(ics307_add_installed_headers target name dir)
  set(root "${PROJECT_BINARY_DIR}/include-roots/${name}")
  file(MAKE_DIRECTORY "${root}")
  foreach(entry IN LISTS ARGN)
    if(EXISTS "${root}/${entry}")
      continue()
    endif()
    if(IS_DIRECTORY "${dir}/${entry}")
      file(CREATE_LINK "${dir}/${entry}" "${root}/${entry}" SYMBOLIC RESULT linked)
      if(NOT linked STREQUAL "0")
        file(COPY "${dir}/${entry}" DESTINATION "${root}")
      endif()
    else()
      file(CREATE_LINK "${dir}/${entry}" "${root}/${entry}" SYMBOLIC COPY_ON_ERROR)
    endif()
  endforeach()
  target_include_directories(${target} SYSTEM PUBLIC "$<BUILD_INTERFACE:${root}>")
endfunction()
