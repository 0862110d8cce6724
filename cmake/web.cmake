# What the browser build's programs share: how a program runs under node on the build machine,
# and how a page's program is linked; included only by an emscripten build.

# A program that the build or a test runs under node (the crosscompiling emulator): it reads and
# writes the machine's own files, starts at once and ends when main returns. Node's fetch cannot
# read a file path, so the wasm is compiled synchronously from the file instead.
function(web_node_program target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
                      -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
endfunction()

# A page's program: its .js and .wasm land in the served folder beside the page that loads them.
# No -msimd128: the player's four-lane loops would run about 1.7 times as fast in WebAssembly's
# vector units (with the same samples), but scalar code already mixes a minute of music in about
# a tenth of a second, and without them the page runs in browsers older than 2023 too.
function(web_page_program target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
