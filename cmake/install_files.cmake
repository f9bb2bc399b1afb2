# `make install` and `make uninstall`: the program's files put under DESTDIR and PREFIX, each
# file recorded where it went, and taken away again from exactly those places.
#
#   cmake -DACTION=install|uninstall -DSTATUS_FILE=FILE -P cmake/install_files.cmake
#
# Run by the Makefile from the source folder, with PREFIX, DESTDIR and BUILD_DIR in the
# environment, so that no shell ever reads them. A relative PREFIX, DESTDIR or BUILD_DIR is
# taken from the source folder (the folder make runs in), alike for both actions. A failure
# prints one line and also writes it to STATUS_FILE: a CMake script cannot end with a failing
# status without CMake's own error block around the words.
#
# BUILD_DIR/installed_files.txt holds every file this build has installed and not yet removed,
# as two lines: the root it was installed under (DESTDIR and PREFIX), then the file as it lies
# on disk. CMake's install_manifest.txt leaves DESTDIR out and holds only the last install, and
# an uninstall takes only the files of its own root, not those of another install below it.

cmake_minimum_required(VERSION 3.20)

if(NOT ACTION MATCHES "^(install|uninstall)$" OR NOT DEFINED STATUS_FILE)
  message(FATAL_ERROR "usage: cmake -DACTION=install|uninstall -DSTATUS_FILE=FILE -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

# Stops the script with one line of failure. Only for the script's own scope, where return()
# ends the script.
macro(fail text)
  message(NOTICE "make ${ACTION}: ${text}")
  file(WRITE "${STATUS_FILE}" "make ${ACTION}: ${text}\n")
  return()
endmacro()

# Takes the first line of the text in variable `text` into variable `line`. Lines are cut by
# hand rather than read as a CMake list, in which a bracket in a path would join two lines.
macro(take_line text line)
  string(FIND "${${text}}" "\n" take_line_at)
  if(take_line_at EQUAL -1)
    set(${line} "${${text}}")
    set(${text} "")
  else()
    string(SUBSTRING "${${text}}" 0 ${take_line_at} ${line})
    math(EXPR take_line_at "${take_line_at} + 1")
    string(SUBSTRING "${${text}}" ${take_line_at} -1 ${text})
  endif()
endmacro()

# The absolute, lexically normal form of `path`, without a closing slash (the root is "").
function(absolute_path path out)
  cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
  string(REGEX REPLACE "/+$" "" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

set(prefix "$ENV{PREFIX}")
set(destdir "$ENV{DESTDIR}")
set(build_dir "$ENV{BUILD_DIR}")
if(prefix STREQUAL "")
  fail("PREFIX is empty")
endif()
if(build_dir STREQUAL "")
  fail("BUILD_DIR is empty")
endif()
# CMake's manifest is a list joined by ';', and the record has a line a file.
foreach(name PREFIX DESTDIR BUILD_DIR)
  if("$ENV{${name}}" MATCHES "[;\n]")
    fail("${name} holds a ';' or a line break, which the install's record cannot hold")
  endif()
endforeach()

absolute_path("${prefix}" prefix)
absolute_path("${build_dir}" build_dir)
if(destdir STREQUAL "")
  set(stage "")
else()
  absolute_path("${destdir}" stage)
endif()
# Where the files go: the staging folder with the prefix below it.
set(root "${stage}${prefix}")
if(root STREQUAL "")
  set(shown_root "/")
else()
  set(shown_root "${root}")
endif()
set(record_file "${build_dir}/installed_files.txt")
set(record "")
if(EXISTS "${record_file}")
  file(READ "${record_file}" record)
endif()

if(ACTION STREQUAL "install")
  if(NOT EXISTS "${build_dir}/cmake_install.cmake")
    fail("no build in ${build_dir}")
  endif()
  file(REMOVE "${build_dir}/install_manifest.txt")
  if(prefix STREQUAL "")
    set(prefix "/")
  endif()
  set(ENV{DESTDIR} "${stage}")
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${build_dir}" --prefix "${prefix}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("the install under ${shown_root} failed")
  endif()
  file(READ "${build_dir}/install_manifest.txt" manifest)
  # Each file a whole line, a line break in front of the first too, so that FIND meets only
  # whole files.
  set(installed "\n")
  set(fresh "")
  while(NOT manifest STREQUAL "")
    take_line(manifest file)
    if(NOT file STREQUAL "")
      string(APPEND installed "${stage}${file}\n")
      string(APPEND fresh "${shown_root}\n${stage}${file}\n")
    endif()
  endwhile()
  # The record's other entries, then this install's files, each once.
  set(kept "")
  while(NOT record STREQUAL "")
    take_line(record entry_root)
    take_line(record file)
    string(FIND "${installed}" "\n${file}\n" again)
    if(NOT entry_root STREQUAL shown_root OR again EQUAL -1)
      string(APPEND kept "${entry_root}\n${file}\n")
    endif()
  endwhile()
  file(WRITE "${record_file}" "${kept}${fresh}")
  return()
endif()

# Uninstall: every file recorded under this root, and nothing else.
set(nothing_there "nothing of vantro is installed under ${shown_root} (by the build in ${build_dir})")
if(NOT EXISTS "${record_file}")
  fail("${nothing_there}")
endif()
set(kept "")
set(removed 0)
set(stuck "")
while(NOT record STREQUAL "")
  take_line(record entry_root)
  take_line(record file)
  if(NOT entry_root STREQUAL shown_root)
    string(APPEND kept "${entry_root}\n${file}\n")
  elseif((EXISTS "${file}" OR IS_SYMLINK "${file}") AND NOT IS_DIRECTORY "${file}")
    file(REMOVE "${file}")
    if(EXISTS "${file}" OR IS_SYMLINK "${file}")
      string(APPEND kept "${entry_root}\n${file}\n")
      set(stuck "${file}")
    else()
      message(STATUS "Removed: ${file}")
      math(EXPR removed "${removed} + 1")
    endif()
  endif()
endwhile()
file(WRITE "${record_file}" "${kept}")
if(NOT stuck STREQUAL "")
  fail("could not remove ${stuck}")
endif()
if(removed EQUAL 0)
  fail("${nothing_there}")
endif()
