# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs dcw-borders on SOURCE and COUNTRIES with SOURCE's SHA-256 and writes OUTPUT; with EXPECTED
# set, fails unless OUTPUT equals EXPECTED byte for byte.
file(SHA256 ${SOURCE} sha256)
execute_process(COMMAND ${TOOL} --sha256 ${sha256} ${SOURCE} ${COUNTRIES}
                OUTPUT_FILE ${OUTPUT}.new RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.new)
  message(FATAL_ERROR "dcw-borders failed: ${status}")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
if(DEFINED EXPECTED)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}")
  endif()
endif()
