#!/usr/bin/env bash
# Builds the web player into build/web/site/: an HTML page, its script and
# wasm, and the packed demo content, ready for any static file server.
# Sets up first (emscripten, chromium and the source packages, through
# scripts/setup.sh --web), then builds SDL2, FreeType, Bullet and libsndfile
# for the web from Debian's sources (once, into build/web/prefix), then the
# `web` preset.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh --web

# Debian's emscripten needs Node.js modules from Debian's own folder.
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)
src=$root/build/web/src
prefix=$root/build/web/prefix
objs=$root/build/web/objs
mkdir -p "$prefix/include" "$prefix/lib" "$objs"

# Compiles the given C or C++ files in parallel into $objs/$1/ and archives
# them as $prefix/lib/$2; the remaining words of $3 are compiler flags.
compile_library() {
  local name=$1 archive=$2 flags=$3 compiler=$4
  shift 4
  rm -rf "${objs:?}/$name"
  mkdir -p "$objs/$name"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    'f="{}"; o="$0/$(echo "$f" | tr / _).o"; '"$compiler"' '"$flags"' -c "$f" -o "$o"' "$objs/$name"
  rm -f "$prefix/lib/$archive"
  emar rcs "$prefix/lib/$archive" "$objs/$name"/*.o
}

build_sdl() {
  [ -f "$prefix/lib/libSDL2.a" ] && return
  echo "web: building SDL2 from $src/libsdl2"
  cd "$src/libsdl2"
  local files
  # SDL's own SDL_config.h picks its emscripten settings under __EMSCRIPTEN__:
  # the subsystems below are the ones those settings switch on.
  files=$(ls src/*.c src/atomic/*.c src/audio/*.c src/audio/disk/*.c src/audio/dummy/*.c \
    src/audio/emscripten/*.c src/cpuinfo/*.c src/dynapi/*.c src/events/*.c src/file/*.c \
    src/filesystem/emscripten/*.c src/haptic/*.c src/haptic/dummy/*.c src/hidapi/SDL_hidapi.c \
    src/joystick/*.c src/joystick/emscripten/*.c src/joystick/virtual/*.c src/libm/*.c \
    src/loadso/dlopen/*.c src/locale/*.c src/locale/emscripten/*.c src/misc/*.c \
    src/misc/emscripten/*.c src/power/*.c src/power/emscripten/*.c src/render/*.c \
    src/render/opengles2/*.c src/render/software/*.c src/sensor/*.c src/sensor/dummy/*.c \
    src/stdlib/*.c src/thread/*.c src/thread/generic/*.c src/timer/*.c src/timer/unix/*.c \
    src/video/*.c src/video/emscripten/*.c src/video/yuv2rgb/*.c)
  # shellcheck disable=SC2086
  compile_library sdl libSDL2.a "-O2 -Iinclude -Isrc" emcc $files
  rm -rf "$prefix/include/SDL2"
  mkdir -p "$prefix/include/SDL2"
  cp include/*.h "$prefix/include/SDL2/"
  cd "$root"
}

# Configures, builds and installs the CMake project in $src/$2 into $prefix
# (static, Release), unless $prefix/lib/$3 is there already; $1 names it in
# the progress line and the remaining arguments are the project's options.
build_cmake_library() {
  local label=$1 source=$2 archive=$3
  shift 3
  [ -f "$prefix/lib/$archive" ] && return
  echo "web: building $label from $src/$source"
  local dir=$root/build/web/${archive#lib}
  dir=${dir%.a}-build
  rm -rf "$dir"
  emcmake cmake -S "$src/$source" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" >/dev/null
  cmake --install "$dir" >/dev/null
}

build_freetype() {
  build_cmake_library FreeType freetype libfreetype.a \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# Sounds: WAV and the other uncompressed formats (Ogg Vorbis and FLAC would
# need libogg, libvorbis and libFLAC built for the web as well).
build_sndfile() {
  build_cmake_library libsndfile libsndfile libsndfile.a \
    -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF \
    -DINSTALL_MANPAGES=OFF -DENABLE_CPACK=OFF
}

build_bullet() {
  [ -f "$prefix/lib/libbullet.a" ] && return
  echo "web: building Bullet from $src/bullet"
  cd "$src/bullet"
  # Single precision, like Debian's native build.
  compile_library bullet libbullet.a "-O2 -Isrc" em++ \
    src/btLinearMathAll.cpp src/btBulletCollisionAll.cpp src/btBulletDynamicsAll.cpp
  rm -rf "$prefix/include/bullet"
  mkdir -p "$prefix/include/bullet"
  (cd src && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  cd "$root"
}

# libsndfile's configure step is the slowest: it starts first.
build_sndfile &
sndfile=$!
build_sdl &
sdl=$!
build_freetype &
freetype=$!
build_bullet
wait $sdl
wait $freetype
wait $sndfile

cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"

site=$root/build/web/site
echo "web: site in $site (serve it with: python3 -m http.server -d build/web/site 8000)"
ls -l "$site"
