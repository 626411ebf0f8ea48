# The libraries for the web build (emscripten), under the same target names
# the native build gets from Debian's packages:
# - SDL2, FreeType, Bullet and libsndfile built for the web by scripts/web.sh
#   into KELVANE_WEB_PREFIX (never the host's libraries);
# - the header-only libraries (glm, nlohmann/json, stb, tinygltf, whose code
#   the model module compiles itself here) from /usr/include
#   through a folder of links to just their folders, so no other host header
#   is seen;
# - GL and OpenAL from emscripten itself (WebGL 2 and Web Audio).
set(KELVANE_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web/prefix" CACHE PATH "The libraries built for the web")
foreach(lib SDL2 freetype bullet sndfile)
  if(NOT EXISTS "${KELVANE_WEB_PREFIX}/lib/lib${lib}.a")
    message(FATAL_ERROR "${KELVANE_WEB_PREFIX}/lib/lib${lib}.a is missing: build the web libraries with scripts/web.sh")
  endif()
endforeach()

set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir glm nlohmann tiny_gltf.h)
  if(NOT EXISTS "${host_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

function(kelvane_web_library name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBRARIES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${L_LIBRARIES}"
    INTERFACE_LINK_OPTIONS "${L_OPTIONS}")
endfunction()

kelvane_web_library(glm::glm INCLUDES "${host_headers}")
kelvane_web_library(nlohmann_json::nlohmann_json INCLUDES "${host_headers}")
kelvane_web_library(PkgConfig::STB INCLUDES /usr/include/stb)
kelvane_web_library(PkgConfig::BULLET INCLUDES "${KELVANE_WEB_PREFIX}/include/bullet"
                    LIBRARIES "${KELVANE_WEB_PREFIX}/lib/libbullet.a")
# Ogg Vorbis sounds go through stb_vorbis there (engine/audio/sound_file.cpp).
kelvane_web_library(PkgConfig::SNDFILE INCLUDES "${KELVANE_WEB_PREFIX}/include" /usr/include/stb
                    LIBRARIES "${KELVANE_WEB_PREFIX}/lib/libsndfile.a")
kelvane_web_library(SDL2::SDL2 INCLUDES "${KELVANE_WEB_PREFIX}/include/SDL2"
                    LIBRARIES "${KELVANE_WEB_PREFIX}/lib/libSDL2.a")
kelvane_web_library(Freetype::Freetype INCLUDES "${KELVANE_WEB_PREFIX}/include/freetype2"
                    LIBRARIES "${KELVANE_WEB_PREFIX}/lib/libfreetype.a")
kelvane_web_library(PkgConfig::EPOXY OPTIONS "-sUSE_WEBGL2=1;-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
kelvane_web_library(OpenAL::OpenAL OPTIONS "-lopenal")

# C++20 headers the web build's standard library lacks; the coroutine types
# it has under std::experimental, which clang 14 warns about.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)
# EM_ASM's JavaScript names its arguments $0, $1, ...
add_compile_options(-Wno-dollar-in-identifier-extension)

# The engine reports bad files with exceptions: keep them working in wasm.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
