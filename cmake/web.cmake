# The browser build (Debian's emscripten): the program on the browser machine as kyvo.js and
# kyvo.wasm, with the page around it, in site/. libpng and zlib come built for WebAssembly
# (web/deps.sh): KYVO_WEB_DEPS holds their include/ and lib/.
set(KYVO_WEB_DEPS "" CACHE PATH "zlib and libpng built for WebAssembly")
if(NOT EXISTS "${KYVO_WEB_DEPS}/lib/libpng.a")
  message(FATAL_ERROR "KYVO_WEB_DEPS must name the folder web/deps.sh made")
endif()
add_library(PNG::PNG STATIC IMPORTED)
set_target_properties(PNG::PNG PROPERTIES
  IMPORTED_LOCATION "${KYVO_WEB_DEPS}/lib/libpng.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KYVO_WEB_DEPS}/include"
  INTERFACE_LINK_LIBRARIES "${KYVO_WEB_DEPS}/lib/libz.a")
# The JSON library is headers alone; its folder, not the host's whole /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/json)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/json/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/json)

# No access lists or extended attributes in the browser's file system.
add_library(PkgConfig::ACL INTERFACE IMPORTED)

# C++ exceptions are caught only with -fexceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Every machine call may sleep, so the program is built for Asyncify; its saved stacks need more
# room than the default when a dialog runs inside a dialog. Code that never reaches a machine
# call nor a file's flush (the only call of the runtime that sleeps) is left as it is: libpng,
# zlib, the JSON library, the readers (their row-by-row parts too), decoders and encoders, the
# sheets, the folder listings, the reduction of colours and the nearest-colour searches, the undo
# histories, the pointer queue and the machine's clock, wake hint and mouse settings. A call
# through a pointer would otherwise count as one that may sleep.
set(KYVO_WEB_NEVER_SLEEP png_* deflate* *nlohmann* kyvo::Read* kyvo::Decode* kyvo::Encode*
    "kyvo::(anonymous namespace)::Read*" kyvo::MakeSheet* kyvo::FrameList* kyvo::Tileset*
    kyvo::FindDrives* kyvo::ListDirectory* kyvo::PolledMachine::MouseSet*
    kyvo::PolledMachine::Ticks* kyvo::PolledMachine::WakeBy* kyvo::PointerQueue::*
    kyvo::ReduceColours* "kyvo::(anonymous namespace)::KMedians*" kyvo::EntrySearch*
    kyvo::OwnPalette* kyvo::NearestColour* kyvo::UndoHistory::*)
list(JOIN KYVO_WEB_NEVER_SLEEP "','" never_sleep)
set(KYVO_WEB_LINK -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
    "-sASYNCIFY_REMOVE=['${never_sleep}']")

function(web_site)
  set(site ${CMAKE_BINARY_DIR}/site)
  file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/machine/web/*.cpp)
  add_executable(kyvo-web ${CMAKE_SOURCE_DIR}/src/web.cpp ${web_sources})
  target_link_libraries(kyvo-web PRIVATE kyvo_editor)
  target_link_options(kyvo-web PRIVATE ${KYVO_WEB_LINK} -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString)
  set_target_properties(kyvo-web PROPERTIES OUTPUT_NAME kyvo SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${site})
  set(page index.html page.css page.js folder.js tabs.js files.js)
  set(copied)
  foreach(f ${page})
    add_custom_command(OUTPUT ${site}/${f}
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${site}/${f}
      DEPENDS ${CMAKE_SOURCE_DIR}/web/${f})
    list(APPEND copied ${site}/${f})
  endforeach()
  add_custom_target(site ALL DEPENDS ${copied} kyvo-web)

  # kyvo-play under node, to time a script in WebAssembly against the native build; on demand.
  add_executable(kyvo-play-node EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/src/play.cpp
    ${CMAKE_SOURCE_DIR}/src/machine/web/posix.cpp)
  target_link_libraries(kyvo-play-node PRIVATE kyvo_editor)
  target_link_options(kyvo-play-node PRIVATE ${KYVO_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1)
  set_target_properties(kyvo-play-node PROPERTIES SUFFIX .js)
endfunction()
