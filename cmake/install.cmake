# What `cmake --install` and `cpack -G DEB` ship: the programs (installed by hydrokit_program),
# their manual pages, the static libraries and headers (installed by hydrokit_library) with an
# exported CMake package, so that another project can
#   find_package(hydrokit REQUIRED)
#   target_link_libraries(model PRIVATE hydrokit::penman)
# and the tutorial with the example inputs.
include(CMakePackageConfigHelpers)

set(HYDROKIT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/hydrokit)
install(EXPORT hydrokit-targets NAMESPACE hydrokit:: DESTINATION ${HYDROKIT_CMAKE_DIR}
        FILE hydrokit-targets.cmake COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/hydrokit-config.cmake.in
  ${PROJECT_BINARY_DIR}/hydrokit-config.cmake INSTALL_DESTINATION ${HYDROKIT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/hydrokit-config-version.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/hydrokit-config.cmake
              ${PROJECT_BINARY_DIR}/hydrokit-config-version.cmake
        DESTINATION ${HYDROKIT_CMAKE_DIR} COMPONENT development)

# Manual pages, one per program, in section 1.
file(GLOB HYDROKIT_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
install(FILES ${HYDROKIT_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)

# The tutorial and the inputs it works on, where Debian keeps a package's documentation.
file(GLOB HYDROKIT_DOCS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md
     ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${HYDROKIT_DOCS}
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
file(GLOB HYDROKIT_EXAMPLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.in
     ${PROJECT_SOURCE_DIR}/examples/*.parameter.txt ${PROJECT_SOURCE_DIR}/examples/*.gnuplot
     ${PROJECT_SOURCE_DIR}/examples/*.sh ${PROJECT_SOURCE_DIR}/examples/*.sbatch
     ${PROJECT_SOURCE_DIR}/examples/*.csv)
list(FILTER HYDROKIT_EXAMPLES EXCLUDE REGEX "/run\\.sh$")  # builds from the source tree
install(FILES ${HYDROKIT_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT programs)

# Debian package: cpack -G DEB in the build directory writes hydrokit_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME hydrokit)
set(CPACK_PACKAGE_VENDOR "hydrokit developers")
set(CPACK_PACKAGE_CONTACT "hydrokit developers <hydrokit@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "batch filters for hydrological and climatological data")
set(CPACK_PACKAGE_DESCRIPTION
    "Six command-line filters that read numbers on standard input and write reports of fixed\n\
layout: yearday (ordinal day of a date), penman (daily Penman evapotranspiration with running\n\
totals), monpet (monthly temperature-index evapotranspiration), covstat (inverse-variance\n\
weighted statistics), linfit (straight-line least squares) and movavg (running mean of the\n\
linfit residuals over whole years). Also ships the static libraries, headers and CMake\n\
package for calling the same routines from C++.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)

if(HYDROKIT_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/packaging ${PROJECT_BINARY_DIR}/packaging)
endif()
