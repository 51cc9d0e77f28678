# SPDX-License-Identifier: MIT
# The refet program: station files of daily or hourly weather in, reference evapotranspiration
# out. Its reading of station files, their units and the totals of periods are an internal
# library of their own, tested apart from the computing routines.
add_library(hydrokit_refet_station STATIC station_file.cpp units.cpp periods.cpp)
target_include_directories(hydrokit_refet_station PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(hydrokit_refet_station PUBLIC hydrokit::io hydrokit::calendar)
hydrokit_warnings(hydrokit_refet_station)

hydrokit_program(refet SOURCES refet_program.cpp
                 LIBS hydrokit_refet_station hydrokit::refet hydrokit::calendar)

hydrokit_unit_test(refet_station_test station_file_test.cpp units_test.cpp periods_test.cpp
                   LIBS hydrokit_refet_station)
hydrokit_e2e_cases(refet ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
hydrokit_unit_test(refet_program_test refet_program_test.cpp LIBS hydrokit_refet_program)
