# Warnings apply to our own targets only; call vemro_warnings(target) on each.
function(vemro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Under the sanitizers the library code is optimised a little, because the tests spend their
# time in it; the test programs themselves are not, since they only drive it and -O1 with
# the sanitizers costs four times the compile time on GoogleTest's macros.
function(vemro_sanitize_opt target level)
  if(VEMRO_SANITIZE)
    target_compile_options(${target} PRIVATE ${level})
  endif()
endfunction()

# Merges the target's sources in batches of the given size when VEMRO_UNITY is on. The merged
# files include their sources by paths relative to the checkout (CMake's own unity files name
# them by absolute path), so that ccache with CCACHE_BASEDIR reuses them from another clone.
# GCC warns of a class with a base or member from an anonymous namespace when that namespace is
# not in the main file; in a unity file every source is an included one, so a test fixture in an
# anonymous namespace would warn although nothing is shared.
function(vemro_unity target batch)
  if(NOT VEMRO_UNITY)
    return()
  endif()
  get_target_property(_src ${target} SOURCES)
  list(SORT _src)
  set(_merged "")
  set(_text "")
  set(_count 0)
  set(_index 0)
  list(LENGTH _src _total)
  foreach(_file IN LISTS _src)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_file})
    string(APPEND _text "#include \"${_rel}\"\n")
    math(EXPR _count "${_count} + 1")
    math(EXPR _total "${_total} - 1")
    if(_count EQUAL batch OR _total EQUAL 0)
      set(_out ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${_index}.cpp)
      file(CONFIGURE OUTPUT ${_out} CONTENT "${_text}" @ONLY)
      list(APPEND _merged ${_out})
      set(_text "")
      set(_count 0)
      math(EXPR _index "${_index} + 1")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${_merged})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# One library target per source folder: every .cpp of the folder goes in. Folders that are one
# layer in truth (their classes derive from and call each other) are given as a list and make
# one library. The folders are kept in a global property, from which the layering test knows
# which library a file belongs to.
function(vemro_library name dirs)
  set(_src "")
  foreach(_dir IN LISTS dirs)
    file(GLOB _dir_src CONFIGURE_DEPENDS ${_dir}/*.cpp)
    list(APPEND _src ${_dir_src})
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/${_dir})
    set_property(GLOBAL APPEND PROPERTY VEMRO_LIBRARY_DIRS "${name}=${_rel}")
  endforeach()
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    vemro_warnings(${name})
    vemro_sanitize_opt(${name} -O1)
    vemro_unity(${name} ${VEMRO_UNITY_LIB_BATCH})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# One test program per test folder: every .cpp of the folder goes in. SHARDS n splits a slow
# program into n CTest tests through GoogleTest's own sharding, so that one long program does not
# hold up a parallel run; the shards are started first. TIMEOUT s gives the program (each shard)
# a time limit of its own instead of VEMRO_TEST_TIMEOUT.
function(vemro_test_suite name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "SHARDS;TIMEOUT" "")
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  vemro_warnings(${name})
  vemro_sanitize_opt(${name} -O0)
  # The dynamic-type check guards every member call and cast in the test bodies, the third of
  # their compile time, and the alignment check every access through a pointer or reference, a
  # fifth of what is left; the library code they drive keeps both (its readers are where a
  # misaligned access could come from). The null check of every access in the test bodies and
  # the poisoning of each of their locals and temporaries (GoogleTest's macros make many) at the
  # end of its scope cost two fifths of what remains: a null access in a test still faults and
  # AddressSanitizer reports it with its stack, and the library code keeps both checks for its
  # own accesses, calls made on a null object and its own locals. AddressSanitizer's checks of
  # every access, of the tests' stack buffers and globals stay.
  if(VEMRO_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=vptr,alignment,null
                                           -fno-sanitize-address-use-after-scope)
  endif()
  vemro_unity(${name} ${VEMRO_UNITY_TEST_BATCH})
  # tests/support holds test doubles shared by several suites (recording viewport, ...); the
  # checkout's root lets a suite name another folder's kit as "tests/<folder>/<kit>.h", in a
  # unity build and without one alike.
  target_include_directories(${name} PRIVATE ${dir} ${PROJECT_SOURCE_DIR}/tests/support
                                             ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gtest_main)
  # Test programs need not be position independent: under the sanitizers the relocations of a
  # position-independent program made it half as large again, and seventy of them fill a disk.
  target_link_options(${name} PRIVATE -no-pie)
  # One CTest test per suite program (or shard): starting a sanitized process per test case would
  # cost more than the cases themselves on a two-core CI machine.
  if(NOT arg_SHARDS)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    if(arg_TIMEOUT)
      set_tests_properties(${name} PROPERTIES VEMRO_TIMEOUT ${arg_TIMEOUT})
    endif()
    return()
  endif()
  math(EXPR _last "${arg_SHARDS} - 1")
  foreach(_i RANGE ${_last})
    add_test(NAME ${name}_${_i} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}_${_i} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${_i}" COST 1000)
    if(arg_TIMEOUT)
      set_tests_properties(${name}_${_i} PROPERTIES VEMRO_TIMEOUT ${arg_TIMEOUT})
    endif()
  endforeach()
endfunction()
