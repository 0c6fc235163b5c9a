# Fails when a source file of DIR includes a project header outside the folders it builds on.
# Run as a test: cmake -DDIR=<folder> -DALLOWED=<folder;folder...> -P CheckIncludes.cmake
# ALLOWED lists the include prefixes (src/-relative folders) the subsystem may name. With
# -DFLAT=1 only the folder's own files are checked, not those of its subfolders (a base folder
# whose subfolders sit higher in the layers than the base itself).

if(FLAT)
  file(GLOB _files ${DIR}/*.h ${DIR}/*.cpp)
else()
  file(GLOB_RECURSE _files ${DIR}/*.h ${DIR}/*.cpp)
endif()
set(_bad "")
foreach(_f IN LISTS _files)
  file(STRINGS ${_f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _inc "${_line}")
    set(_ok FALSE)
    foreach(_a IN LISTS ALLOWED)
      string(FIND "${_inc}" "${_a}/" _at)
      if(_at EQUAL 0)
        set(_ok TRUE)
      endif()
    endforeach()
    if(NOT _ok)
      list(APPEND _bad "${_f}: ${_inc}")
    endif()
  endforeach()
endforeach()
if(_bad)
  list(JOIN _bad "\n  " _msg)
  message(FATAL_ERROR "includes from above the allowed folders (${ALLOWED}):\n  ${_msg}")
endif()
