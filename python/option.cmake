# SPDX-License-Identifier: MIT
# HYDROKIT_PYTHON: the Python module hydrokit (python/), for Debian's /usr/bin/python3 unless
# -DPython3_EXECUTABLE names another interpreter. On by default in a top-level build without
# sanitizers when that interpreter has numpy and pybind11's CMake package is installed; off
# otherwise, with a note saying why.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python interpreter of the module")
endif()
find_package(Python3 COMPONENTS Interpreter Development.Module QUIET)
set(hydrokit_python_found OFF)
if(Python3_FOUND)
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import numpy" RESULT_VARIABLE numpy_status
                  OUTPUT_QUIET ERROR_QUIET)
  find_package(pybind11 CONFIG QUIET)
  if(numpy_status EQUAL 0 AND pybind11_FOUND)
    set(hydrokit_python_found ON)
  endif()
endif()
# A module built with sanitizers cannot be loaded by an interpreter built without them.
set(hydrokit_python_default OFF)
if(NOT HYDROKIT_TOP_LEVEL)
  set(hydrokit_python_why "hydrokit is not the top-level project")
elseif(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(hydrokit_python_why "the build uses sanitizers, which the interpreter does not load")
elseif(NOT hydrokit_python_found)
  set(hydrokit_python_why "it needs pybind11 (pybind11-dev) and ${Python3_EXECUTABLE} with numpy "
                          "(python3-numpy, python3-dev)")
else()
  set(hydrokit_python_default ON)
endif()
option(HYDROKIT_PYTHON "Build the Python module hydrokit" ${hydrokit_python_default})
if(NOT HYDROKIT_PYTHON)
  message(STATUS "Python module not built (HYDROKIT_PYTHON=OFF): ${hydrokit_python_why}")
elseif(NOT hydrokit_python_found)
  message(FATAL_ERROR "HYDROKIT_PYTHON is on, but pybind11 or ${Python3_EXECUTABLE} with numpy "
                      "was not found (Python3_EXECUTABLE names the interpreter)")
endif()
