# The game as a web page: slots.html (from web/shell.html), slots.js, slots.wasm and
# slots.data (the assets, the sounds and the two DejaVu fonts, at the paths the game reads; the
# fonts cut down to the characters the game shows).
set_target_properties(slots PROPERTIES SUFFIX ".html")
set(fonts /usr/share/fonts/truetype/dejavu)
target_link_options(slots PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=1
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=2
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  # SDL's Web Audio code calls library functions from its inline scripts; their names start
  # with "$", which the build tool's shell would expand, so they stand in a response file.
  @${PROJECT_SOURCE_DIR}/web/audio-functions.rsp
  # This emscripten's HTML minifier crashes.
  -sMINIFY_HTML=0
  "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js"
  # The assets' notes (*.md) are for their authors, not the game.
  "SHELL:--exclude-file *.md"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/slots/assets"
  "SHELL:--preload-file ${SLOTS_WEB_SOUNDS}@/slots/sounds"
  "SHELL:--preload-file ${SLOTS_WEB_FONTS}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${SLOTS_WEB_FONTS}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
set_property(TARGET slots APPEND PROPERTY LINK_DEPENDS
  ${PROJECT_SOURCE_DIR}/web/shell.html ${PROJECT_SOURCE_DIR}/web/pre.js
  ${SLOTS_WEB_FONTS}/DejaVuSans.ttf ${SLOTS_WEB_FONTS}/DejaVuSans-Bold.ttf)
