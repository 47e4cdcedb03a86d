# What the main project and the fuzz project share: the language level,
# ccache, the warning flags and the library function.

get_filename_component(TABULON_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Warnings are always shown; they stop the build only when asked for
# (scripts/test and CI do), so that a user's or packager's build with another
# compiler never fails on a new warning.
option(TABULON_WERROR "Treat warnings as errors" OFF)

# Every library, test program and program links this target for its warning
# flags.
if(NOT TARGET tabulon_warnings)
  add_library(tabulon_warnings INTERFACE)
  target_compile_options(tabulon_warnings INTERFACE -Wall -Wextra)
  if(TABULON_WERROR)
    target_compile_options(tabulon_warnings INTERFACE -Werror)
  endif()
  # GCC 12 reports a false -Wrestrict inside libstdc++'s own string code when
  # it inlines small string assignments and concatenations at -O3.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(tabulon_warnings INTERFACE -Wno-restrict)
  endif()
endif()

# One static library per source folder, built from every .cpp in it, so that a
# new file needs no edit here. AUTOMOC runs moc for the libraries whose classes
# declare Q_OBJECT; the others are spared its scan.
#   tabulon_library(name [AUTOMOC] DEPS target...)
function(tabulon_library name)
  cmake_parse_arguments(ARG "AUTOMOC" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${TABULON_ROOT}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${TABULON_ROOT}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tabulon_warnings)
  if(ARG_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# One test program per test folder, from every *_test.cpp in it. Files named
# *_slow_test.cpp go into a program of their own, <name>_slow, whose tests
# carry the label "slow" (ctest -LE slow leaves them out).
#   tabulon_tests(name DEPS target...)
function(tabulon_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB slow_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_slow_test.cpp)
  if(slow_sources)
    list(REMOVE_ITEM sources ${slow_sources})
    tabulon_test_program(${name}_slow "${slow_sources}" "${ARG_DEPS}" slow)
  endif()
  if(sources)
    tabulon_test_program(${name} "${sources}" "${ARG_DEPS}" "")
  endif()
endfunction()

function(tabulon_test_program name sources deps labels)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${deps} tabulon_test_support tabulon_warnings
                        GTest::gtest GTest::gmock GTest::gtest_main)
  # Widget and font tests need no display.
  if(labels)
    gtest_discover_tests(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS ${labels}
                         DISCOVERY_TIMEOUT 60)
  else()
    gtest_discover_tests(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
                         DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
