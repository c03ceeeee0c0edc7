# The browser build's site: build/web/site/ holds only what a web host
# needs (the pages, fieldline.js and .wasm, the manifest, the icons and the
# service worker); build/web/offline/ the single files that need no web
# server. Included by CMakeLists.txt under emscripten.
set(site ${CMAKE_BINARY_DIR}/site)
set(program ${CMAKE_BINARY_DIR}/program)
set(web ${CMAKE_CURRENT_LIST_DIR})
# ASYNCIFY lets the frame loop await the browser's next frame; the page
# calls main() itself, through ccall, to learn when it has returned. The
# program reads and writes no files: without emscripten's file system its
# one line of output still reaches the page, and a first visit is 11 KB
# lighter.
target_link_options(fieldline PRIVATE -sASYNCIFY -sINVOKE_RUN=0 -sFILESYSTEM=0
                    -sEXPORTED_RUNTIME_METHODS=ccall -sENVIRONMENT=web)
set_target_properties(fieldline PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${program})
target_sources(fieldline PRIVATE ${web}/describe.cpp)

# The page's texts: msgfmt merges every catalogue's translations into a
# copy of texts.xml, each on the line after its English.
include(${PROJECT_SOURCE_DIR}/po/languages.cmake)
set(texts ${CMAKE_BINARY_DIR}/texts.xml)
if(FIELDLINE_LANGUAGES)
  execute_process(COMMAND env GETTEXTDATADIRS=${web} ${MSGFMT} --xml --template=${web}/texts.xml
                          -d ${FIELDLINE_PO_DIR} -o ${texts} COMMAND_ERROR_IS_FATAL ANY)
else()
  configure_file(${web}/texts.xml ${texts} COPYONLY)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${web}/texts.xml)

# pages.mjs writes the site's pages, one a language, its scripts (the page's
# bundled from its modules by esbuild) and style, and the single files.
find_program(NODE node REQUIRED)
file(GLOB modules CONFIGURE_DEPENDS ${web}/page/*.js)
set(offline ${CMAKE_BINARY_DIR}/offline)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/pages.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${site} ${offline}
  COMMAND ${NODE} ${web}/pages.mjs ${texts} ${program} ${site} ${offline} ${PROJECT_VERSION} ${FIELDLINE_LANGUAGES}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/pages.stamp
  DEPENDS fieldline ${web}/pages.mjs ${web}/index.html ${web}/page.css ${web}/manifest.webmanifest ${modules} ${texts}
  COMMENT "Writing the site's pages and the single files")

add_custom_command(OUTPUT ${site}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${web}/sw.js -P ${web}/site_version.cmake
  DEPENDS ${CMAKE_BINARY_DIR}/pages.stamp ${web}/sw.js ${web}/site_version.cmake
  COMMENT "Versioning the site's service worker")
add_custom_target(site ALL DEPENDS ${site}/sw.js)
