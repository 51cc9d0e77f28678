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

# A year through the program and through the Python module gives the same digits (the module's
# target is defined after this folder: the test is added at the end of the top-level folder).
function(hydrokit_refet_python_test)
  if(HYDROKIT_TESTS AND TARGET hydrokit_python)
    add_test(NAME python.refet_program_same_digits
             COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/refet/same_digits_test.py
                     $<TARGET_FILE:refet>)
    set_tests_properties(python.refet_program_same_digits PROPERTIES
      LABELS python SKIP_RETURN_CODE 77
      ENVIRONMENT "PYTHONPATH=${PROJECT_BINARY_DIR}/python;PYTHONDONTWRITEBYTECODE=1")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL hydrokit_refet_python_test)
