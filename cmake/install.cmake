# SPDX-License-Identifier: MIT
# What `cmake --install` ships, in two components that are the two Debian packages (debian/):
# "programs" (package hydrokit): the programs (installed by hydrokit_program), their manual
# pages, the tutorial with the example inputs; "development" (package libhydrokit-dev): the
# static libraries and headers (installed by hydrokit_library) with an exported CMake package
# whose components are the libraries, so that another project can
#   find_package(hydrokit 0.1 REQUIRED COMPONENTS penman)
#   target_link_libraries(model PRIVATE hydrokit::penman)
# and a pkg-config file for each library (`pkg-config --cflags --libs hydrokit-penman`).
include(CMakePackageConfigHelpers)

get_property(HYDROKIT_LIBRARIES GLOBAL PROPERTY HYDROKIT_LIBRARIES)

set(HYDROKIT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/hydrokit)
install(EXPORT hydrokit-targets NAMESPACE hydrokit:: DESTINATION ${HYDROKIT_CMAKE_DIR}
        FILE hydrokit-targets.cmake COMPONENT development)
list(JOIN HYDROKIT_LIBRARIES ", " HYDROKIT_COMPONENTS_TEXT)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/hydrokit-config.cmake.in
  ${PROJECT_BINARY_DIR}/hydrokit-config.cmake INSTALL_DESTINATION ${HYDROKIT_CMAKE_DIR})
# While the version is 0.y, a new minor version may change the routines' signatures: a project
# that asks for 0.1 gets 0.1.z only.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/hydrokit-config-version.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/hydrokit-config.cmake
              ${PROJECT_BINARY_DIR}/hydrokit-config-version.cmake
        DESTINATION ${HYDROKIT_CMAKE_DIR} COMPONENT development)

# pkg-config files, hydrokit-<library>.pc, one per library: its hydrokit dependencies are
# Requires (all of them, as the libraries are static), the system's threads -pthread. The prefix
# is the one installed to, known only when installing (cmake --install --prefix, the Debian
# build's /usr); a staged copy is read with PKG_CONFIG_SYSROOT_DIR.
set(HYDROKIT_DESCRIPTION_calendar "ordinal day of a date in its year")
set(HYDROKIT_DESCRIPTION_penman "Penman evapotranspiration formulas")
set(HYDROKIT_DESCRIPTION_monpet "monthly temperature-index evapotranspiration of a year")
set(HYDROKIT_DESCRIPTION_covstat "inverse-variance weighted means, covariances and correlations")
set(HYDROKIT_DESCRIPTION_linfit "straight line fitted by least squares")
set(HYDROKIT_DESCRIPTION_movavg "trailing running mean, on several threads")
set(HYDROKIT_DESCRIPTION_fp "floating-point exception flags")
set(HYDROKIT_DESCRIPTION_number_text "exact reading and writing of decimal number text")
set(HYDROKIT_DESCRIPTION_io "record I/O of the programs: record layouts, reader, writer")
set(HYDROKIT_DESCRIPTION_math "correctly rounded elementary functions, the same bits on every machine")
set(HYDROKIT_PC_PREFIX "@HYDROKIT_PC_PREFIX@")  # left for the install step (write_pc.cmake)
foreach(HYDROKIT_PC_NAME IN LISTS HYDROKIT_LIBRARIES)
  set(HYDROKIT_PC_DESCRIPTION "hydrokit: the ${HYDROKIT_PC_NAME} library")
  if(DEFINED HYDROKIT_DESCRIPTION_${HYDROKIT_PC_NAME})
    set(HYDROKIT_PC_DESCRIPTION "hydrokit: ${HYDROKIT_DESCRIPTION_${HYDROKIT_PC_NAME}}")
  endif()
  get_target_property(depends hydrokit_${HYDROKIT_PC_NAME} HYDROKIT_DEPENDS)
  list(TRANSFORM depends PREPEND hydrokit-)
  list(JOIN depends ", " HYDROKIT_PC_REQUIRES)
  set(HYDROKIT_PC_LIBS)
  get_target_property(links hydrokit_${HYDROKIT_PC_NAME} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(link STREQUAL "Threads::Threads")
      string(APPEND HYDROKIT_PC_LIBS " -pthread")
    elseif(link AND NOT link MATCHES "^hydrokit::")
      message(FATAL_ERROR "hydrokit_${HYDROKIT_PC_NAME} links ${link}, which its pkg-config file "
                          "cannot name yet: add it to cmake/install.cmake")
    endif()
  endforeach()
  set(pc ${PROJECT_BINARY_DIR}/pkgconfig/hydrokit-${HYDROKIT_PC_NAME}.pc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/hydrokit.pc.in ${pc}.in @ONLY)
  install(CODE "set(HYDROKIT_PC \"${pc}\")\ninclude(\"${PROJECT_SOURCE_DIR}/cmake/write_pc.cmake\")"
          COMPONENT development)
  install(FILES ${pc} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endforeach()

# Manual pages, one per program, in section 1.
hydrokit_glob(HYDROKIT_MAN_PAGES ${PROJECT_SOURCE_DIR}/man *.1)
install(FILES ${HYDROKIT_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)

# The tutorial and the inputs it works on, where Debian keeps a package's documentation.
hydrokit_glob(HYDROKIT_DOCS ${PROJECT_SOURCE_DIR}/docs *.md *.png)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${HYDROKIT_DOCS}
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
hydrokit_glob(HYDROKIT_EXAMPLES ${PROJECT_SOURCE_DIR}/examples *.in *.parameter.txt *.gnuplot *.sh
              *.sbatch *.csv)
list(FILTER HYDROKIT_EXAMPLES EXCLUDE REGEX "/run\\.sh$")  # builds from the source tree
install(FILES ${HYDROKIT_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT programs)

if(HYDROKIT_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/packaging ${PROJECT_BINARY_DIR}/packaging)
endif()
