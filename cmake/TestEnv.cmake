# Every test runs with HOME and TMPDIR in a folder of the build, and a test run proves that it
# left nothing outside its temporary and build folders: a setup test empties that folder and
# notes what the places a stray write would land in hold (the root folder and the folders just
# below it that a data or preset path names, the user's real home, the source tree), and a check after the last test compares.
#   cmake -DMODE=setup|check -DENV_DIR=<folder> -DSOURCE_DIR=<checkout> -P TestEnv.cmake
# The check fails when an entry appeared at the root or in the real home, when a file of the
# source tree appeared or changed, or when the tests' home holds anything: a test that needs a
# home makes one of its own. The real /tmp is not compared, since every program of the machine
# writes there; TMPDIR keeps the tests' own temporary folders away from it.

cmake_minimum_required(VERSION 3.25)

set(_home ${ENV_DIR}/home)
set(_tmp ${ENV_DIR}/tmp)
set(_before ${ENV_DIR}/before.txt)

# The entries of a folder (names only, not what is below them).
function(test_env_entries out dir)
  set(_names "")
  string(REGEX REPLACE "/+$" "" _base "${dir}")
  if(IS_DIRECTORY "${dir}")
    file(GLOB _all LIST_DIRECTORIES true "${_base}/*" "${_base}/.*")
    foreach(_p IN LISTS _all)
      get_filename_component(_n "${_p}" NAME)
      if(NOT _n STREQUAL "." AND NOT _n STREQUAL "..")
        list(APPEND _names "${_base}/${_n}")
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES _names)
  list(SORT _names)
  set(${out} "${_names}" PARENT_SCOPE)
endfunction()

# What the places hold now, one line each: the entries of / and of the real home, and the
# files of the source tree that git reports changed or new (nothing when it is not a checkout).
function(test_env_snapshot out)
  test_env_entries(_root "/")
  set(_lines ${_root})
  # One level further down where a stray absolute path (a preset folder, a data folder) would
  # land; the program and system folders are not the tests' to write and change on their own.
  foreach(_d /data /home /opt /srv /mnt /media /usr/local /var/tmp)
    test_env_entries(_sub "${_d}")
    list(APPEND _lines ${_sub})
  endforeach()
  if(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "" AND NOT "$ENV{HOME}" STREQUAL "/")
    test_env_entries(_user "$ENV{HOME}")
    list(APPEND _lines ${_user})
  endif()
  find_program(_git git)
  if(_git AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(COMMAND ${_git} -C "${SOURCE_DIR}" status --porcelain --untracked-files=all
                    OUTPUT_VARIABLE _status RESULT_VARIABLE _rc ERROR_QUIET)
    if(_rc EQUAL 0)
      string(REPLACE "\n" ";" _status "${_status}")
      foreach(_l IN LISTS _status)
        if(NOT _l STREQUAL "")
          list(APPEND _lines "source: ${_l}")
        endif()
      endforeach()
    endif()
  endif()
  set(${out} "${_lines}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "setup")
  file(REMOVE_RECURSE ${_home} ${_tmp})
  file(MAKE_DIRECTORY ${_home} ${_tmp})
  test_env_snapshot(_now)
  list(JOIN _now "\n" _text)
  file(WRITE ${_before} "${_text}\n")
elseif(MODE STREQUAL "check")
  if(NOT EXISTS ${_before})
    message(FATAL_ERROR "no snapshot ${_before}: the setup test did not run")
  endif()
  file(STRINGS ${_before} _was)
  test_env_snapshot(_now)
  set(_bad "")
  foreach(_l IN LISTS _now)
    if(NOT _l IN_LIST _was)
      list(APPEND _bad "new: ${_l}")
    endif()
  endforeach()
  file(GLOB_RECURSE _left LIST_DIRECTORIES true "${_home}/*" "${_home}/.*")
  foreach(_p IN LISTS _left)
    list(APPEND _bad "left in the tests' home: ${_p}")
  endforeach()
  if(_bad)
    list(JOIN _bad "\n  " _msg)
    message(FATAL_ERROR "the tests wrote outside their temporary and build folders:\n  ${_msg}")
  endif()
else()
  message(FATAL_ERROR "MODE must be setup or check")
endif()
