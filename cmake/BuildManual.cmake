# Makes the manual's HTML pages from its Markdown sources (cmake -P): every SOURCE_DIR/*.md becomes
# OUTPUT_DIR/<name>.htm, the converter's HTML inside a page of our own with the style sheet and a way back to the
# contents. CONVERTER is cmark-gfm (tables and autolinks) or cmark; raw HTML of the sources (anchors) is kept.
file(GLOB pages ${SOURCE_DIR}/*.md)
file(MAKE_DIRECTORY ${OUTPUT_DIR})
get_filename_component(converter_name ${CONVERTER} NAME)
if(converter_name MATCHES "gfm")
  set(options --unsafe -e table -e autolink -e strikethrough)
else()
  set(options --unsafe)
endif()
foreach(page IN LISTS pages)
  get_filename_component(name ${page} NAME_WE)
  execute_process(COMMAND ${CONVERTER} ${options} ${page} OUTPUT_VARIABLE body RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${CONVERTER} failed on ${page}")
  endif()
  file(STRINGS ${page} first LIMIT_COUNT 1)
  string(REGEX REPLACE "^# *" "" title "${first}")
  set(back "")
  if(NOT name STREQUAL "index")
    set(back "<p class=\"nav\"><a href=\"index.htm\">Contents</a></p>\n")
  endif()
  file(WRITE ${OUTPUT_DIR}/${name}.htm
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>${title} - Qv Quillon</title>\n"
    "<link rel=\"stylesheet\" href=\"manual.css\">\n</head>\n<body>\n${back}${body}${back}</body>\n</html>\n")
endforeach()
file(COPY ${SOURCE_DIR}/manual.css DESTINATION ${OUTPUT_DIR})
