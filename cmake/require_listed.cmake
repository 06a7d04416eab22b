# qrx_require_listed(folder pattern listed...): stops configure when a file
# `listed` names (relative to `folder`) is missing, naming it, and when
# `folder` holds a file matching `pattern` that is not among `listed`, so a
# source renamed, removed or added beside an explicit list is never left out
# without a word.
function(qrx_require_listed folder pattern)
  file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${folder})
  set(missing)
  foreach(name ${ARGN})
    if(NOT EXISTS ${folder}/${name})
      list(APPEND missing ${where}/${name})
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "${missing} listed in ${where}/ but missing: restore it or change the list")
  endif()
  file(GLOB present RELATIVE ${folder} ${folder}/${pattern})
  list(REMOVE_ITEM present ${ARGN})
  if(present)
    message(FATAL_ERROR "${where}/ holds ${present}, which no source list names: list it or remove it")
  endif()
endfunction()
