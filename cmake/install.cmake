# What `cmake --install` ships, in two components that are the two Debian packages (debian/):
# "programs" (package hydrokit): the programs (installed by hydrokit_program), their manual
# pages, the tutorial with the example inputs; "development" (package libhydrokit-dev): the
# static libraries and headers (installed by hydrokit_library) with an exported CMake package,
# so that another project can
#   find_package(hydrokit REQUIRED)
#   target_link_libraries(model PRIVATE hydrokit::penman)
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
     ${PROJECT_SOURCE_DIR}/examples/*.sh ${PROJECT_SOURCE_DIR}/examples/*.sbatch)
list(FILTER HYDROKIT_EXAMPLES EXCLUDE REGEX "/run\\.sh$")  # builds from the source tree
install(FILES ${HYDROKIT_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT programs)

if(HYDROKIT_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/packaging ${PROJECT_BINARY_DIR}/packaging)
endif()
