# vorlex_add_test(NAME SOURCES src... LIBS lib... [LABELS label...] [GUI])
# One QtTest executable per unit, run by CTest headless. Fixtures come from VORLEX_TEST_DATA_DIR.
function(vorlex_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE vorlex_options vorlex_test_support Qt6::Test ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    VORLEX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    VORLEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VORLEX_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared"
    VORLEX_DIST_DIR="${VORLEX_DIST_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set(labels ${ARG_LABELS})
  if(ARG_GUI)
    list(APPEND labels gui)
  elseif(NOT labels)
    set(labels core)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
