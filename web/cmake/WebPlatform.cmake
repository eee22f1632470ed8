# The browser build (configured with emcmake, -DCOIN_WEB=ON): the libraries
# come from scripts/web/deps.sh's folder under the same target names the
# native build finds with pkg-config, and the build-time tools are the native
# build's.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "COIN_WEB needs emscripten's toolchain: configure with emcmake cmake")
endif()
set(COIN_WEB_SYSROOT "" CACHE PATH "The dependency folder printed by scripts/web/deps.sh")
set(COIN_HOST_TOOLS "${CMAKE_SOURCE_DIR}/build/bin" CACHE PATH
    "The native build's bin folder (coin_langtable, coinpusher-config, coinpusher-soundgen)")
if(NOT EXISTS "${COIN_WEB_SYSROOT}/deps.txt")
  message(FATAL_ERROR "COIN_WEB_SYSROOT (${COIN_WEB_SYSROOT}) is not a folder made by scripts/web/deps.sh")
endif()
set(COIN_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(COIN_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# Compatibility headers first, so that <coroutine>, <bit> and <charconv> are
# ours where libc++ 13 lacks them.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)

function(coin_web_lib name)
  cmake_parse_arguments(W "" "" "LIBS;INCLUDES;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${W_LIBS})
    list(APPEND libs ${COIN_WEB_SYSROOT}/lib/lib${l}.a)
  endforeach()
  set(incs)
  foreach(i ${W_INCLUDES})
    list(APPEND incs ${COIN_WEB_SYSROOT}/include/${i})
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
                        INTERFACE_INCLUDE_DIRECTORIES "${incs}"
                        INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
endfunction()

coin_web_lib(PkgConfig::SQLITE3 LIBS sqlite3 INCLUDES .)
coin_web_lib(PkgConfig::BULLET LIBS bullet INCLUDES bullet)
coin_web_lib(PkgConfig::CRYPTOPP LIBS cryptopp INCLUDES .)
coin_web_lib(PkgConfig::SDL2 LIBS SDL2 INCLUDES SDL2)
coin_web_lib(PkgConfig::SDL2MIXER LIBS SDL2_mixer SDL2 INCLUDES SDL2)
coin_web_lib(PkgConfig::FREETYPE LIBS freetype png16 z INCLUDES freetype2)
coin_web_lib(PkgConfig::HARFBUZZ LIBS harfbuzz freetype INCLUDES harfbuzz)
coin_web_lib(PkgConfig::RAQM LIBS raqm harfbuzz fribidi freetype png16 z INCLUDES . fribidi harfbuzz freetype2)
coin_web_lib(PkgConfig::ICU LIBS icuuc icudata INCLUDES . DEFINES U_STATIC_IMPLEMENTATION)
coin_web_lib(PNG::PNG LIBS png16 z INCLUDES .)
# The browser's GL is linked by emscripten itself.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
# No network library: engine/net's web variant speaks through the browser.
add_library(PkgConfig::CURL INTERFACE IMPORTED GLOBAL)
# Header-only, from Debian's -dev packages.
add_library(glm::glm INTERFACE IMPORTED GLOBAL)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${COIN_WEB_SYSROOT}/include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${COIN_WEB_SYSROOT}/include)
# No threads in the page: what natively runs on a thread runs inline there.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::HTTPLIB INTERFACE IMPORTED GLOBAL)

foreach(tool coin_langtable coinpusher-config coinpusher-soundgen)
  if(NOT EXISTS ${COIN_HOST_TOOLS}/${tool})
    message(FATAL_ERROR "${COIN_HOST_TOOLS}/${tool} is missing: build it natively first")
  endif()
endforeach()

# A module's web variant of a source (<folder>/web/Name.cpp) replaces the
# native one (<folder>/Name.cpp) in the browser build; natively web/ folders
# are left out. Sets the list named by `var` in the caller.
function(coin_platform_sources var)
  set(srcs ${${var}})
  set(out)
  foreach(s ${srcs})
    get_filename_component(d ${s} DIRECTORY)
    get_filename_component(n ${s} NAME)
    if(NOT d MATCHES "/web$" AND NOT EXISTS ${d}/web/${n})
      list(APPEND out ${s})
    elseif(d MATCHES "/web$")
      list(APPEND out ${s})
    endif()
  endforeach()
  set(${var} ${out} PARENT_SCOPE)
endfunction()
