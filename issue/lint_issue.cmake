# Runs `qrx lint` on the freshly packed archive. An archive the viewer would
# stop on is removed, so it is never left beside the programs, and the build
# fails; a good one gets the stamp that tells the build it was checked.
#   cmake -DQRX=... -DARCHIVE=... -DSTAMP=... -P lint_issue.cmake
execute_process(COMMAND ${QRX} lint ${ARCHIVE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${ARCHIVE} ${STAMP})
  message(FATAL_ERROR "quorlix6.qrx does not pass `qrx lint` (status ${status}); the archive was removed")
endif()
file(TOUCH ${STAMP})
