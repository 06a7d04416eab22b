# qrx_require_listed(folder pattern listed...): stops configure when `folder`
# holds a file matching `pattern` that is not among `listed` (names relative
# to the folder), so a source added beside an explicit list is not left out
# without a word.
function(qrx_require_listed folder pattern)
  file(GLOB present RELATIVE ${folder} ${folder}/${pattern})
  list(REMOVE_ITEM present ${ARGN})
  if(present)
    file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${folder})
    message(FATAL_ERROR "${where}/ holds ${present}, which no source list names: list it or remove it")
  endif()
endfunction()
