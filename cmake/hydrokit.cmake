# SPDX-License-Identifier: MIT
# Helpers that every subsystem's CMakeLists.txt uses, so that each folder stays a few lines long.

# Install locations (bin, lib, include, share/man, share/doc/hydrokit) for the rules below and
# cmake/install.cmake.
include(GNUInstallDirs)

# Warnings for the project's own targets only.
function(hydrokit_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(HYDROKIT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# hydrokit_library(name sources... [DEPENDS names...]): the installed static library
# hydrokit_<name>, alias hydrokit::<name>, built from the folder's sources. The public headers
# are the folder's include/hydrokit/<folder>/*.h, included as <hydrokit/<folder>/header.h> by
# users and by the project alike, and installed as they are, once for the folder however many
# libraries it holds (io/ holds number_text and io). DEPENDS names the other hydrokit libraries
# that its headers or code need ("calendar" for hydrokit::calendar). Every library is recorded,
# in the order of definition, in the global property HYDROKIT_LIBRARIES, and its dependencies in
# the target property HYDROKIT_DEPENDS, for the install rules and package files to follow.
function(hydrokit_library name)
  cmake_parse_arguments(arg "" "" "DEPENDS" ${ARGN})
  add_library(hydrokit_${name} STATIC ${arg_UNPARSED_ARGUMENTS})
  add_library(hydrokit::${name} ALIAS hydrokit_${name})
  target_include_directories(hydrokit_${name} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)
  foreach(dependency IN LISTS arg_DEPENDS)
    target_link_libraries(hydrokit_${name} PUBLIC hydrokit::${dependency})
  endforeach()
  set_target_properties(hydrokit_${name} PROPERTIES EXPORT_NAME ${name}
                                                    HYDROKIT_DEPENDS "${arg_DEPENDS}")
  set_property(GLOBAL APPEND PROPERTY HYDROKIT_LIBRARIES ${name})
  # The headers need C++20 (spans, concepts): a project that links the library gets it too.
  target_compile_features(hydrokit_${name} PUBLIC cxx_std_20)
  hydrokit_warnings(hydrokit_${name})
  install(TARGETS hydrokit_${name} EXPORT hydrokit-targets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  get_directory_property(headers_installed HYDROKIT_HEADERS_INSTALLED)
  if(NOT headers_installed)
    install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/hydrokit
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
    set_directory_properties(PROPERTIES HYDROKIT_HEADERS_INSTALLED ON)
  endif()
endfunction()

# hydrokit_internal_library(name sources... LIBS libraries...): the static library
# hydrokit_<name> that the programs or the tests share, neither installed nor exported. Its
# headers stay beside its sources and are included from the top of the tree ("shell/shell.h").
function(hydrokit_internal_library name)
  cmake_parse_arguments(arg "" "" "LIBS" ${ARGN})
  add_library(hydrokit_${name} STATIC ${arg_UNPARSED_ARGUMENTS})
  target_include_directories(hydrokit_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(hydrokit_${name} PUBLIC ${arg_LIBS})
  hydrokit_warnings(hydrokit_${name})
endfunction()

# hydrokit_position_independent(names...): the libraries hydrokit_<name>, and every hydrokit
# library they depend on, compiled as position-independent code.
function(hydrokit_position_independent)
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending name)
    set_target_properties(hydrokit_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    get_target_property(depends hydrokit_${name} HYDROKIT_DEPENDS)
    if(depends)
      list(APPEND pending ${depends})
    endif()
  endwhile()
endfunction()

# A build that links everything with -static already (the cross builds) keeps to it: with
# -static-pie as well, an aarch64 program links but does not run.
if(HYDROKIT_STATIC_RUNTIME AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "(^| )-static( |$)")
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("#ifndef __PIE__\n#error not position-independent\n#endif\nint main() {}"
                            HYDROKIT_STATIC_PIE)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()

# hydrokit_program_linking(target): an executable linked as the programs are (and what is timed
# against them). Most of a short run's start-up is the dynamic loader: linked statically, a
# program starts faster than /bin/true. Position-independent where the compiler makes such code,
# so that it still loads at a random address.
function(hydrokit_program_linking target)
  if(HYDROKIT_STATIC_RUNTIME)
    target_link_options(${target} PRIVATE $<IF:$<BOOL:${HYDROKIT_STATIC_PIE}>,-static-pie,-static>)
  endif()
endfunction()

# hydrokit_program(name SOURCES sources... LIBS libraries...): one of the six programs. Its
# reading, report and writing are the internal library hydrokit_<name>_program, whose header
# "<folder>/<name>_program.h" (included from the project root) declares program() and usage in
# the folder's namespace; it links the run shell, and so the record I/O layer, and LIBS. The
# executable's main, written from cmake/program_main.cpp.in, runs them as a process. Tests and
# fuzz targets link the same library.
function(hydrokit_program name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  get_filename_component(namespace ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(header ${namespace}/${name}_program.h)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program_main.cpp.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp @ONLY)
  add_library(hydrokit_${name}_program STATIC ${arg_SOURCES})
  target_include_directories(hydrokit_${name}_program PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(hydrokit_${name}_program PUBLIC hydrokit_shell ${arg_LIBS})
  hydrokit_warnings(hydrokit_${name}_program)
  add_executable(${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp)
  target_link_libraries(${name} PRIVATE hydrokit_${name}_program)
  hydrokit_program_linking(${name})
  hydrokit_warnings(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  if(HYDROKIT_TESTS)
    # Its --help within 79 columns, as the shell promises: a line of 80 characters fails it.
    string(REPEAT "[^\n]" 80 too_wide)
    add_test(NAME help.${name} COMMAND ${name} --help)
    set_tests_properties(help.${name} PROPERTIES LABELS e2e FAIL_REGULAR_EXPRESSION "${too_wide}")
  endif()
endfunction()

# hydrokit_unit_test(name sources... LIBS libs... [PROGRAMS programs...] [LABEL label]): a
# GoogleTest binary, each test a CTest test. Tests that start real programs name them in PROGRAMS:
# the build then makes those programs first, and the tests are labelled e2e instead of unit.
# LABEL names another label (long: the tests that take a minute, still run by the workflow).
function(hydrokit_unit_test name)
  cmake_parse_arguments(arg "" "LABEL" "LIBS;PROGRAMS" ${ARGN})
  if(NOT HYDROKIT_TESTS)
    return()
  endif()
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main)
  hydrokit_warnings(${name})
  set(label unit)
  if(arg_PROGRAMS)
    add_dependencies(${name} ${arg_PROGRAMS})
    target_link_libraries(${name} PRIVATE hydrokit_testing)
    set(label e2e)
  endif()
  if(arg_LABEL)
    set(label ${arg_LABEL})
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
endfunction()

# hydrokit_glob(var dir patterns...): the files of dir whose names match the patterns ("*.1"),
# looked for again at each build (CONFIGURE_DEPENDS). dir is taken as it stands: in a pattern, a
# [ or a * of the checkout's own path (a folder "proj[1]") would match other names, or none.
function(hydrokit_glob var dir)
  string(REGEX REPLACE "([][*?])" "[\\1]" literal "${dir}")
  set(patterns ${ARGN})
  list(TRANSFORM patterns PREPEND "${literal}/")
  file(GLOB files CONFIGURE_DEPENDS ${patterns})
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# hydrokit_e2e_cases(program dir): every dir/*.case runs the real program (the case format is
# described in testing/case_runner.cpp).
function(hydrokit_e2e_cases program dir)
  if(NOT HYDROKIT_TESTS)
    return()
  endif()
  hydrokit_glob(cases ${dir} *.case)
  foreach(case IN LISTS cases)
    get_filename_component(stem ${case} NAME_WE)
    add_test(NAME e2e.${program}.${stem}
             COMMAND hydrokit_case_runner $<TARGET_FILE:${program}> ${case})
    set_tests_properties(e2e.${program}.${stem} PROPERTIES LABELS e2e)
  endforeach()
endfunction()

# hydrokit_benchmark(name sources... LIBS libs...): a Google Benchmark binary, not run by the test
# workflow (run it by hand: build/default/bin/<name>).
function(hydrokit_benchmark name)
  cmake_parse_arguments(arg "" "" "LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} benchmark::benchmark benchmark::benchmark_main)
  hydrokit_warnings(${name})
endfunction()
