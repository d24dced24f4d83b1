# Helpers that every folder uses to declare its targets.
#
#   proj_core(name SOURCES ... [DEPS ...])         portable static library, built by every preset
#   proj_library(name SOURCES ... [DEPS ...])      static library outside the fuzz build (window code)
#   proj_gtest(name SOURCES ... [DEPS ...] [WINE] [TIMEOUT s] [WORKING_DIRECTORY d] [PROPERTIES ...])
#                                                  GoogleTest executable and its ctest entries;
#                                                  WINE marks a test that needs the Win32 build
#   proj_benchmark(name SOURCES ... [DEPS ...])    Google Benchmark target (native build)
#   proj_fuzzer(name SOURCES ... [DEPS ...])       libFuzzer target (fuzz build); its seed corpus is
#                                                  the folder corpus/<name> beside its first source,
#                                                  and corpus/<name>.least holds the fewest counters
#                                                  a CI run of it may cover

include(GoogleTest)

# Whether a folder is built under PROJ_ONLY: it is named, lies inside a named folder, or holds one.
function(proj_wanted folder out)
  set(result FALSE)
  if(NOT PROJ_ONLY)
    set(result TRUE)
  endif()
  foreach(only IN LISTS PROJ_ONLY)
    if(folder STREQUAL only OR folder MATCHES "^${only}/" OR only MATCHES "^${folder}/")
      set(result TRUE)
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

set(PROJ_HAVE_GTEST FALSE)
if(NOT PROJ_FUZZ)
  if(PROJ_WIN32)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set(PROJ_HAVE_GTEST TRUE)
  else()
    find_package(GTest REQUIRED)
    find_package(benchmark QUIET)
    set(PROJ_HAVE_GTEST TRUE)
  endif()
endif()

function(proj_core name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC proj_options ${A_DEPS})
endfunction()

function(proj_library name)
  if(PROJ_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC proj_options ${A_DEPS})
endfunction()

function(proj_gtest name)
  if(NOT PROJ_HAVE_GTEST)
    return()
  endif()
  # WORKING_DIRECTORY is its own keyword: inside PROPERTIES gtest_discover_tests would take it
  # as its own and drop every property after it.
  # ENVIRONMENT is its own keyword too: its ;-list would otherwise split into stray properties.
  cmake_parse_arguments(A "WINE" "TIMEOUT;WORKING_DIRECTORY" "SOURCES;DEPS;PROPERTIES;ENVIRONMENT" ${ARGN})
  if(A_WINE AND NOT PROJ_WIN32)
    return()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${name} ${A_SOURCES})
  if(PROJ_WIN32)
    target_link_libraries(${name} PRIVATE proj_options ${A_DEPS} gtest_main gmock)
  else()
    target_link_libraries(${name} PRIVATE proj_options ${A_DEPS} GTest::gtest_main GTest::gmock)
  endif()
  # Properties written after a WORKING_DIRECTORY inside PROPERTIES come back as unparsed.
  list(APPEND A_PROPERTIES ${A_UNPARSED_ARGUMENTS})
  # Tests that use the screen, the mouse or the lobby's single copy run on their own, after
  # the rest (scripts/test runs the label "desktop" with one job).
  list(FIND A_PROPERTIES RESOURCE_LOCK lockAt)
  if(lockAt GREATER -1)
    math(EXPR lockValueAt "${lockAt} + 1")
    list(GET A_PROPERTIES ${lockValueAt} lockName)
    if(lockName STREQUAL "desktop" OR lockName STREQUAL "tovarin")
      list(APPEND A_PROPERTIES LABELS desktop)
    endif()
  endif()
  if(NOT A_WORKING_DIRECTORY)
    set(A_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  # The Wine runner sets the locale already; a ;-list cannot pass through test discovery, so at
  # most one other variable is taken.
  list(FILTER A_ENVIRONMENT EXCLUDE REGEX "^(LANG|LC_ALL)=")
  list(LENGTH A_ENVIRONMENT environmentCount)
  if(environmentCount GREATER 1)
    message(FATAL_ERROR "proj_gtest(${name}): at most one ENVIRONMENT entry besides the locale")
  endif()
  set(environment)
  if(A_ENVIRONMENT)
    set(environment ENVIRONMENT ${A_ENVIRONMENT})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${A_WORKING_DIRECTORY}
    PROPERTIES TIMEOUT ${A_TIMEOUT} ${environment} ${A_PROPERTIES})
endfunction()

function(proj_benchmark name)
  if(PROJ_WIN32 OR PROJ_FUZZ OR NOT TARGET benchmark::benchmark)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE proj_options ${A_DEPS} benchmark::benchmark_main)
  # A short run keeps every benchmark building and working; real numbers come from scripts/bench.
  add_test(NAME ${name}.smoke COMMAND ${name} --benchmark_min_time=0.001)
  set_tests_properties(${name}.smoke PROPERTIES TIMEOUT 300 LABELS bench)
endfunction()

function(proj_fuzzer name)
  if(NOT PROJ_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE proj_options ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  list(GET A_SOURCES 0 first)
  get_filename_component(folder ${first} DIRECTORY)
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/corpus/${name})
  # scripts/test fails a target without seeds; one without a floor only has to run.
  set(least 0)
  if(EXISTS ${corpus}.least)
    file(STRINGS ${corpus}.least least LIMIT_COUNT 1 REGEX "^[0-9]+$")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${corpus}.least)
  endif()
  if(NOT least)
    set(least 0)
  endif()
  # One line a target for scripts/test: the program, its seed corpus, the fewest counters.
  set_property(GLOBAL APPEND PROPERTY PROJ_FUZZERS "$<TARGET_FILE:${name}> ${corpus} ${least}")
endfunction()
