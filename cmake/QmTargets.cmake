# Helpers shared by every subsystem folder.

# qm_library(NAME SOURCES ... DEPENDS ...): one static library per subsystem folder.
function(qm_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A folder whose first sources are still to come: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# Compile options of the test and benchmark programs' own sources, after the build type's. The sanitizer
# builds of ./test give -O0: there these programs are checked, not measured, and the libraries they drive
# keep the build type's optimisation.
set(QM_PROGRAM_OPTIONS "" CACHE STRING "Compile options of the test and benchmark programs' own sources")

# qm_test(NAME SOURCES ... DEPENDS ... [LABELS ...] [ENVIRONMENT VAR=value ...]): one GoogleTest program,
# its tests listed in ctest. A program labelled `threads` (it starts threads or shares state with another
# thread) also joins the target qm_threads_tests, which ./test builds and runs (ctest -L threads) under
# ThreadSanitizer.
function(qm_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${QM_PROGRAM_OPTIONS})
  target_compile_definitions(${name} PRIVATE
      QM_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QM_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
  if(ARG_LABELS OR ARG_ENVIRONMENT)
    # Properties are set once the tests are known: gtest_discover_tests's PROPERTIES would split a
    # list of several labels or environment entries apart.
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
    file(WRITE "${script}"
         "if(DEFINED ${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\" ENVIRONMENT \"${ARG_ENVIRONMENT}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endif()
  if("threads" IN_LIST ARG_LABELS)
    if(NOT TARGET qm_threads_tests)
      add_custom_target(qm_threads_tests)
    endif()
    add_dependencies(qm_threads_tests ${name})
  endif()
endfunction()

# qm_bench(NAME SOURCES ... DEPENDS ...): one Google Benchmark program.
function(qm_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QM_PROGRAM_OPTIONS})
  target_compile_definitions(${name} PRIVATE QM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# qm_display_test(NAME): gives a test that starts an X server of its own (tests/road/road.py) the display
# number it tries first, one no other test of the build starts at, in QM_ROAD_DISPLAY. Numbers count up
# from QM_ROAD_DISPLAY_BASE; a number another server holds (another build's, say) is passed over.
set(QM_ROAD_DISPLAY_BASE 400 CACHE STRING "First display number of the tests' own X servers")
function(qm_display_test name)
  get_property(next GLOBAL PROPERTY QM_NEXT_ROAD_DISPLAY)
  if(NOT next)
    set(next ${QM_ROAD_DISPLAY_BASE})
  endif()
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "QM_ROAD_DISPLAY=${next}")
  math(EXPR next "${next} + 1")
  set_property(GLOBAL PROPERTY QM_NEXT_ROAD_DISPLAY ${next})
endfunction()
