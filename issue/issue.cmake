# Issue six, generated into ${QRX_ISSUE_DIR} beside the programs:
#
#   artgen  ->  the pictures and the font sheet      (issue/ work folder)
#   musicgen -> aurora.xm, lagoon.xm, stomper.xm      (${QRX_ISSUE_DIR})
#   qrx text -> each article in Latin-1 with CR LF    (issue/ work folder)
#   qrx pack -> quorlix6.qrx, 36 entries in a fixed order
#   qrx lint -> the archive is checked against everything the viewer needs;
#               an archive that fails is removed and the build fails.
#
# Every piece is only set up once the tool that makes it is in the tree, so
# the build works while the generators are being written.

set(QRX_ISSUE_WORK ${CMAKE_CURRENT_BINARY_DIR})
set(QRX_ART_DIR ${QRX_ISSUE_WORK}/art)
set(QRX_TEXT_DIR ${QRX_ISSUE_WORK}/text)
set(QRX_ARCHIVE ${QRX_ISSUE_DIR}/quorlix6.qrx)

# The archive's order: the screen furniture and fonts, the articles, then
# the inline pictures of the articles.
set(QRX_ISSUE_ASSETS
  font3.pcx knark.pcx bak5.jpg sng1.jpg sng2.jpg sng3.jpg topa.jpg bunn6.jpg
  scroll.pcx dot.pcx music.jpg quit.jpg over.jpg)
set(QRX_ISSUE_PICTURES plasma.jpg tunnel.jpg tracker.jpg party.jpg cube.jpg)
set(QRX_ISSUE_MODULES aurora.xm lagoon.xm stomper.xm)
file(GLOB QRX_ARTICLE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/articles/*.txt)
list(SORT QRX_ARTICLE_SOURCES)

# Recipes the generators may read from the source tree.
file(GLOB_RECURSE QRX_ART_RECIPES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/*)
file(GLOB_RECURSE QRX_SONG_RECIPES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/songs/*)

set(QRX_ISSUE_OUTPUTS)
# The same steps as a shell script, for a test that generates the issue
# again from scratch and compares the bytes.
set(QRX_REGENERATE "#!/bin/sh\n# Generates issue six into the folder $1 (made if missing).\nset -e\nout=\"$1\"\nmkdir -p \"$out/art\" \"$out/text\"\n")

# Articles: converted one by one, so an article that cannot be shown names
# itself and its line.
set(QRX_ARTICLE_FILES)
foreach(source ${QRX_ARTICLE_SOURCES})
  get_filename_component(name ${source} NAME)
  set(converted ${QRX_TEXT_DIR}/${name})
  add_custom_command(OUTPUT ${converted}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QRX_TEXT_DIR}
    COMMAND qrx text ${source} ${converted}
    DEPENDS qrx ${source}
    COMMENT "Converting article ${name}"
    VERBATIM)
  list(APPEND QRX_ARTICLE_FILES ${converted})
  string(APPEND QRX_REGENERATE "\"$<TARGET_FILE:qrx>\" text \"${source}\" \"$out/text/${name}\"\n")
endforeach()
list(APPEND QRX_ISSUE_OUTPUTS ${QRX_ARTICLE_FILES})

if(TARGET musicgen)
  set(QRX_MODULE_FILES)
  foreach(module ${QRX_ISSUE_MODULES})
    list(APPEND QRX_MODULE_FILES ${QRX_ISSUE_DIR}/${module})
  endforeach()
  add_custom_command(OUTPUT ${QRX_MODULE_FILES}
    COMMAND musicgen ${QRX_ISSUE_DIR}
    DEPENDS musicgen ${QRX_SONG_RECIPES}
    COMMENT "Composing issue six's three songs"
    VERBATIM)
  list(APPEND QRX_ISSUE_OUTPUTS ${QRX_MODULE_FILES})
  string(APPEND QRX_REGENERATE "\"$<TARGET_FILE:musicgen>\" \"$out\"\n")
endif()

if(TARGET artgen)
  set(QRX_ART_FILES)
  foreach(name ${QRX_ISSUE_ASSETS} ${QRX_ISSUE_PICTURES})
    list(APPEND QRX_ART_FILES ${QRX_ART_DIR}/${name})
  endforeach()
  add_custom_command(OUTPUT ${QRX_ART_FILES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QRX_ART_DIR}
    COMMAND artgen ${QRX_ART_DIR}
    DEPENDS artgen ${QRX_ART_RECIPES}
    COMMENT "Drawing issue six's pictures and font sheet"
    VERBATIM)
  string(APPEND QRX_REGENERATE "\"$<TARGET_FILE:artgen>\" \"$out/art\"\n")

  set(QRX_PACK_FILES)
  set(QRX_PACK_SCRIPT_FILES)
  foreach(name ${QRX_ISSUE_ASSETS})
    list(APPEND QRX_PACK_FILES ${QRX_ART_DIR}/${name})
    string(APPEND QRX_PACK_SCRIPT_FILES " \"$out/art/${name}\"")
  endforeach()
  foreach(converted ${QRX_ARTICLE_FILES})
    get_filename_component(name ${converted} NAME)
    list(APPEND QRX_PACK_FILES ${converted})
    string(APPEND QRX_PACK_SCRIPT_FILES " \"$out/text/${name}\"")
  endforeach()
  foreach(name ${QRX_ISSUE_PICTURES})
    list(APPEND QRX_PACK_FILES ${QRX_ART_DIR}/${name})
    string(APPEND QRX_PACK_SCRIPT_FILES " \"$out/art/${name}\"")
  endforeach()

  add_custom_command(OUTPUT ${QRX_ARCHIVE}
    COMMAND qrx pack ${QRX_ARCHIVE} ${QRX_PACK_FILES}
    DEPENDS qrx ${QRX_PACK_FILES}
    COMMENT "Packing quorlix6.qrx"
    VERBATIM)
  list(APPEND QRX_ISSUE_OUTPUTS ${QRX_ARCHIVE})
  string(APPEND QRX_REGENERATE "\"$<TARGET_FILE:qrx>\" pack \"$out/quorlix6.qrx\"${QRX_PACK_SCRIPT_FILES}\n")

  # The check needs the command; lint.cpp brings it into qrx.
  if(EXISTS ${PROJECT_SOURCE_DIR}/tools/qrx/lint.cpp)
    set(QRX_LINT_STAMP ${QRX_ISSUE_WORK}/quorlix6.qrx.checked)
    add_custom_command(OUTPUT ${QRX_LINT_STAMP}
      COMMAND ${CMAKE_COMMAND} -DQRX=$<TARGET_FILE:qrx> -DARCHIVE=${QRX_ARCHIVE} -DSTAMP=${QRX_LINT_STAMP}
              -P ${CMAKE_CURRENT_SOURCE_DIR}/lint_issue.cmake
      DEPENDS qrx ${QRX_ARCHIVE} ${QRX_MODULE_FILES} ${CMAKE_CURRENT_SOURCE_DIR}/lint_issue.cmake
      WORKING_DIRECTORY ${QRX_ISSUE_DIR}
      COMMENT "Checking quorlix6.qrx against the viewer"
      VERBATIM)
    list(APPEND QRX_ISSUE_OUTPUTS ${QRX_LINT_STAMP})
  endif()
endif()

add_custom_target(issue ALL DEPENDS ${QRX_ISSUE_OUTPUTS})
file(GENERATE OUTPUT ${QRX_ISSUE_WORK}/regenerate.sh CONTENT "${QRX_REGENERATE}")
