# klemvo_add_test_area(<area> SOURCES ... LIBS ... [GUI] [COST <n>] [ENGINE_TESTS <filter>])
#
# One GoogleTest program per area keeps link time down. Every test it holds
# carries the CTest label of its area, so `ctest -L <area>` runs just that
# area. The timeout only catches a hang: a loaded machine runs the heaviest
# tests (real engines, real encodes) several times slower than a quiet one.
# GUI areas get a QApplication on the offscreen platform; the others a
# QCoreApplication. A COST makes ctest start the area's tests before those
# without one (the real engines' long runs). ENGINE_TESTS: see
# klemvo_discover_tests.
function(klemvo_add_test_area area)
  cmake_parse_arguments(ARG "GUI" "COST;ENGINE_TESTS" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  string(REPLACE "/" "_" name "${area}")
  set(target "tests_${name}")
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE klemvo_test_main_gui)
  else()
    target_link_libraries(${target} PRIVATE klemvo_test_main_core)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} klemvo_test_support klemvo_options
    GTest::gtest GTest::gmock Qt6::Test)
  klemvo_discover_tests(${target}
    LABELS ${name} ${ARG_LABELS}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60
    TIMEOUT 900
    COST ${ARG_COST}
    ENGINE_TESTS "${ARG_ENGINE_TESTS}")
endfunction()

# klemvo_discover_tests(<target> LABELS ... DISCOVERY_TIMEOUT <s> TIMEOUT <s>
#                       COST <n> [ENVIRONMENT <var=value>] [ENGINE_TESTS <filter>])
#
# The test program's tests, listed when ctest runs.
#
# ENGINE_TESTS, a GoogleTest filter, names the tests that run a real
# recognition engine. Its threads wait for one another by spinning: on a
# machine of two cores, two such runs side by side each took ten times as
# long as one alone. Such a test counts as two processors, and ctest runs
# it only where two are free.
function(klemvo_discover_tests target)
  cmake_parse_arguments(ARG "" "DISCOVERY_TIMEOUT;TIMEOUT;COST;ENVIRONMENT;ENGINE_TESTS" "LABELS" ${ARGN})
  set(environment)
  if(ARG_ENVIRONMENT)
    set(environment ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  set(others)
  if(ARG_ENGINE_TESTS)
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT ${ARG_DISCOVERY_TIMEOUT}
      TEST_FILTER "${ARG_ENGINE_TESTS}"
      PROPERTIES
        LABELS "${ARG_LABELS}"
        ${environment}
        TIMEOUT ${ARG_TIMEOUT}
        COST ${ARG_COST}
        PROCESSORS 2)
    set(others TEST_FILTER "-${ARG_ENGINE_TESTS}")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${ARG_DISCOVERY_TIMEOUT}
    ${others}
    PROPERTIES
      LABELS "${ARG_LABELS}"
      ${environment}
      TIMEOUT ${ARG_TIMEOUT}
      COST ${ARG_COST})
endfunction()
