# Test helpers shared by every folder's tests.
#
#   zorv_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib... [LANE] [TIMEOUT s] [ENV K=V])
#     A GoogleTest executable; each case becomes one ctest test NAME.SUITE.CASE.
#     Under the Windows build the cases are listed and run under Wine.  LANE:
#     the cases show windows or use fixed paths (under C:\, the viewers'
#     registry key), so each runs alone in a lane of tools/test's (its own
#     display and prefix; see zorv_test_lane).  ENV sets one variable for
#     each case.
#
#   zorv_add_built_gtest(NAME EXECUTABLE path [LANE] [TIMEOUT s] [ENV K=V])
#     The same for a GoogleTest executable that another build makes (the
#     Unicode sub-build): its cases are listed when ctest starts.
#
#   zorv_add_python_test(NAME SCRIPT test_x.py [ARGS ...] [ENV K=V ...] [LANE] [TIMEOUT s]
#                        [CHARSETS])
#     A pytest file of end-to-end tests (tests/pytest.ini, tests/conftest.py)
#     run with Debian's python3 -m pytest.  ARGS go to pytest after the file:
#     node ids or -k to run a part of it.  The tests get the folder of the
#     built programs in ZORV_BIN, the Wine runner in ZORV_WINE and ENV.
#     pytest ends with 5 when nothing was collected (a -k that matches
#     nothing, a file without tests): like every non-zero status, a failure.
#     CHARSETS: the file tests the five programs, once in each character
#     set: NAME against this build's programs and unicode_NAME against the
#     Unicode build beside it (ZORV_UNICODE_VIEWER_BIN).  Each gets
#     ZORV_EXPECT_CHARSET (unicode or multi-byte), and the Unicode one the
#     programs' folder in ZORV_PROGRAM_BIN; tests/common/runs.py refuses to
#     run a program of the other set.

include(GoogleTest)

# zorv_charset(VAR): the character set of this build's programs, as the
# tests name it (ZORV_EXPECT_CHARSET).
function(zorv_charset var)
  if(ZORV_UNICODE)
    set(${var} unicode PARENT_SCOPE)
  else()
    set(${var} multi-byte PARENT_SCOPE)
  endif()
endfunction()

# zorv_test_lane(TEST...): each TEST takes a lane of its own while it runs
# (ctest's resource "lanes", which tools/test describes to ctest; the
# test's Wine runs enter the lane ctest picked, see tools/lib.sh).
function(zorv_test_lane)
  set_tests_properties(${ARGN} PROPERTIES RESOURCE_GROUPS lanes:1)
endfunction()

# Debian's python3, which has numpy and PIL from tools/bootstrap; a python3
# earlier on PATH (pyenv, a virtualenv) may lack them.
find_program(ZORV_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# GoogleTest from Debian's sources (googletest), built with the tree.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The ctest tests of a GoogleTest executable target, TARGET.SUITE.CASE.
# Keywords as zorv_add_gtest's.
function(_zorv_discover_gtests target lane timeout env)
  if(NOT timeout)
    set(timeout 300)
  endif()
  set(props TIMEOUT ${timeout})
  if(lane)
    list(APPEND props RESOURCE_GROUPS lanes:1)
  endif()
  if(env)
    list(APPEND props ENVIRONMENT ${env})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    TEST_PREFIX "${target}."
    PROPERTIES ${props})
endfunction()

function(zorv_add_gtest name)
  cmake_parse_arguments(T "LANE" "TIMEOUT;ENV" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE gtest_main zorv_headers ${T_LIBS})
  _zorv_discover_gtests(${name} "${T_LANE}" "${T_TIMEOUT}" "${T_ENV}")
endfunction()

function(zorv_add_built_gtest name)
  cmake_parse_arguments(T "LANE" "EXECUTABLE;TIMEOUT;ENV" "" ${ARGN})
  add_executable(${name} IMPORTED)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION ${T_EXECUTABLE}
    CROSSCOMPILING_EMULATOR "${CMAKE_CROSSCOMPILING_EMULATOR}")
  _zorv_discover_gtests(${name} "${T_LANE}" "${T_TIMEOUT}" "${T_ENV}")
endfunction()

# One ctest entry running pytest on SCRIPT; arguments as zorv_add_python_test's.
function(_zorv_python_test name script args env lane timeout)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env
      ZORV_BIN=${CMAKE_BINARY_DIR}/bin
      ZORV_WINE=${CMAKE_SOURCE_DIR}/tools/wine-exec
      ZORV_SOURCE=${CMAKE_SOURCE_DIR}
      PYTHONDONTWRITEBYTECODE=1
      ${env}
      ${CMAKE_SOURCE_DIR}/tools/lane-exec ${ZORV_PYTHON} -m pytest -c ${CMAKE_SOURCE_DIR}/tests/pytest.ini --rootdir ${CMAKE_SOURCE_DIR}/tests
        ${script} ${args})
  if(NOT timeout)
    set(timeout 600)
  endif()
  # COST: ctest starts the long end-to-end files before the short cases, so
  # that the run does not end waiting on one of them.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} COST 30)
  if(lane)
    zorv_test_lane(${name})
  endif()
endfunction()

function(zorv_add_python_test name)
  cmake_parse_arguments(T "LANE;CHARSETS" "SCRIPT;TIMEOUT" "ARGS;ENV" ${ARGN})
  if(NOT T_CHARSETS)
    _zorv_python_test(${name} "${T_SCRIPT}" "${T_ARGS}" "${T_ENV}" "${T_LANE}" "${T_TIMEOUT}")
    return()
  endif()
  zorv_charset(charset)
  _zorv_python_test(${name} "${T_SCRIPT}" "${T_ARGS}" "${T_ENV};ZORV_EXPECT_CHARSET=${charset}"
    "${T_LANE}" "${T_TIMEOUT}")
  if(ZORV_UNICODE_VIEWER_BIN)
    _zorv_python_test(unicode_${name} "${T_SCRIPT}" "${T_ARGS}"
      "${T_ENV};ZORV_PROGRAM_BIN=${ZORV_UNICODE_VIEWER_BIN};ZORV_EXPECT_CHARSET=unicode" "${T_LANE}" "${T_TIMEOUT}")
  endif()
endfunction()
