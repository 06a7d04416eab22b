# Generates issue six. The build runs this (issue/CMakeLists.txt), and so
# does regenerate.sh, with which a test makes the issue again from scratch
# and compares the bytes:
#
#   cmake -DQRX=... -DARTGEN=... -DMUSICGEN=... -DWORK=folder -DISSUE=folder -P issue.cmake
#
#   qrx text -> each article in Latin-1 with CR LF    (WORK/text)
#   musicgen -> aurora.xm, lagoon.xm, stomper.xm      (ISSUE)
#   artgen   -> the pictures and the font sheet       (WORK/art)
#   qrx pack -> ISSUE/quorlix6.qrx, in contents.cmake's order
#   qrx lint -> the archive is checked against everything the viewer needs;
#               an archive that fails is removed and the generation fails.
include(${CMAKE_CURRENT_LIST_DIR}/contents.cmake)

foreach(variable QRX ARTGEN MUSICGEN WORK ISSUE)
  if(NOT ${variable})
    message(FATAL_ERROR "issue.cmake needs -D${variable}=...")
  endif()
endforeach()

# Runs one step; a step that fails ends the generation, naming it.
function(issue_step what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${ISSUE} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "issue six: ${what} failed (status ${status})")
  endif()
endfunction()

file(MAKE_DIRECTORY ${WORK}/text ${WORK}/art ${ISSUE})
set(pack_files)
foreach(name ${QRX_ISSUE_ASSETS})
  list(APPEND pack_files ${WORK}/art/${name})
endforeach()
foreach(name ${QRX_ISSUE_ARTICLES})
  issue_step("converting article ${name}" ${QRX} text ${CMAKE_CURRENT_LIST_DIR}/articles/${name} ${WORK}/text/${name})
  list(APPEND pack_files ${WORK}/text/${name})
endforeach()
foreach(name ${QRX_ISSUE_PICTURES})
  list(APPEND pack_files ${WORK}/art/${name})
endforeach()

issue_step("composing the songs" ${MUSICGEN} ${ISSUE})
issue_step("drawing the pictures and the font sheet" ${ARTGEN} ${WORK}/art)
issue_step("packing quorlix6.qrx" ${QRX} pack ${ISSUE}/quorlix6.qrx ${pack_files})

# The viewer's own checks, on the archive and the modules beside it. An
# archive it would stop on is never left beside the programs.
execute_process(COMMAND ${QRX} lint ${ISSUE}/quorlix6.qrx WORKING_DIRECTORY ${ISSUE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${ISSUE}/quorlix6.qrx)
  message(FATAL_ERROR "quorlix6.qrx does not pass `qrx lint` (status ${status}); the archive was removed")
endif()
