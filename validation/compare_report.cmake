# SPDX-License-Identifier: MIT
# Runs validation_report and compares its output with the committed docs/validation.md.
execute_process(COMMAND ${REPORT} ${DATA} ${LINFIT} OUTPUT_VARIABLE fresh RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "validation_report failed (${status})")
endif()
file(READ ${EXPECTED} committed)
if(NOT fresh STREQUAL committed)
  message(FATAL_ERROR "docs/validation.md is not what the suite gives now: regenerate it with "
                      "build/default/bin/validation_report validation build/default/bin/linfit "
                      "> docs/validation.md")
endif()
