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

# hydrokit_library(name sources...): the static library hydrokit_<name>, alias hydrokit::<name>,
# whose public headers are included as "<name>/header.h" from the project root.
function(hydrokit_library name)
  add_library(hydrokit_${name} STATIC ${ARGN})
  add_library(hydrokit::${name} ALIAS hydrokit_${name})
  target_include_directories(hydrokit_${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}> $<INSTALL_INTERFACE:include>)
  set_target_properties(hydrokit_${name} PROPERTIES EXPORT_NAME ${name})
  # The headers need C++20 (spans, concepts): a project that links the library gets it too.
  target_compile_features(hydrokit_${name} PUBLIC cxx_std_20)
  hydrokit_warnings(hydrokit_${name})
  # Installed as hydrokit::<name> of the exported package (cmake/install.cmake), with the
  # folder's headers under include/<name>/ so that "<name>/header.h" still finds them.
  install(TARGETS hydrokit_${name} EXPORT hydrokit-targets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${name}
          COMPONENT development FILES_MATCHING PATTERN "*.h" PATTERN "*_test.h" EXCLUDE
          PATTERN "e2e" EXCLUDE)
endfunction()

# hydrokit_program(name source library): one of the six programs, a thin main over its library.
function(hydrokit_program name source library)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${library})
  hydrokit_warnings(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
endfunction()

# hydrokit_unit_test(name sources... LIBS libs...): a GoogleTest binary, each test a CTest test.
function(hydrokit_unit_test name)
  cmake_parse_arguments(arg "" "" "LIBS" ${ARGN})
  if(NOT HYDROKIT_TESTS)
    return()
  endif()
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main)
  hydrokit_warnings(${name})
  gtest_discover_tests(${name} PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
endfunction()

# hydrokit_e2e_cases(program dir): every dir/*.case runs the real program (see testing/README.md).
function(hydrokit_e2e_cases program dir)
  if(NOT HYDROKIT_TESTS)
    return()
  endif()
  file(GLOB cases CONFIGURE_DEPENDS ${dir}/*.case)
  foreach(case IN LISTS cases)
    get_filename_component(stem ${case} NAME_WE)
    add_test(NAME e2e.${program}.${stem}
             COMMAND hydrokit_case_runner $<TARGET_FILE:${program}> ${case})
    set_tests_properties(e2e.${program}.${stem} PROPERTIES LABELS e2e)
  endforeach()
endfunction()

# hydrokit_benchmark(name sources... LIBS libs...): a Google Benchmark binary, labelled bench and
# not run by the test workflow (run it by hand: build/default/bin/<name>).
function(hydrokit_benchmark name)
  cmake_parse_arguments(arg "" "" "LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} benchmark::benchmark benchmark::benchmark_main)
  hydrokit_warnings(${name})
endfunction()
