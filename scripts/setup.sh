#!/usr/bin/env bash
# Installs the Debian packages Kelvane needs. Safe to run again: packages
# already present are skipped, and apt is only asked when something is missing.
#   --web  also the web toolchain (emscripten), the browser for the browser
#          test (chromium) and Debian's source packages the web build compiles
#          (SDL2, FreeType, Bullet, fetched into build/web/src), and
#          playwright-core from npm (into build/web/node).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang-format
  clang libclang-rt-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libglm-dev nlohmann-json3-dev libbullet-dev
  libsdl2-dev libepoxy-dev libopenal-dev libstb-dev libfreetype-dev libtinygltf-dev libsndfile1-dev
  fonts-dejavu-core
  # The windowed program test: a virtual display, keys sent to it, screenshots.
  xvfb xauth xdotool imagemagick
  # The soak measures peak memory with GNU time.
  time
)
WEB_PACKAGES=(emscripten chromium nodejs dpkg-dev)

web=false
for a in "$@"; do
  case "$a" in
    --web) web=true ;;
    *) echo "setup: unknown option $a" >&2; exit 2 ;;
  esac
done
if $web; then
  PACKAGES+=("${WEB_PACKAGES[@]}")
  # npm comes with some Node.js builds; Debian's own Node.js needs its package.
  command -v npm >/dev/null || PACKAGES+=(npm)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
need_root() {
  if [ -n "$SUDO" ] && ! command -v sudo >/dev/null; then
    echo "setup: need root or sudo to $1" >&2
    exit 1
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
else
  need_root "install: ${missing[*]}"
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

$web || exit 0

# Source packages: the same archive as the binary packages, as deb-src. The
# package lists are fetched again only when that file is new or changed.
src_list=/etc/apt/sources.list.d/debian-src.sources
bin_list=/etc/apt/sources.list.d/debian.sources
if [ -f "$bin_list" ]; then
  wanted=$(sed 's/^Types:.*/Types: deb-src/' "$bin_list")
  if [ ! -f "$src_list" ] || [ "$(cat "$src_list")" != "$wanted" ]; then
    need_root "add the source package list $src_list"
    printf '%s\n' "$wanted" | $SUDO tee "$src_list" >/dev/null
    $SUDO apt-get update -qq
  fi
elif ! grep -rqs '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "setup: no $bin_list to copy and no deb-src line: cannot fetch source packages" >&2
  exit 1
fi

# Each source package is unpacked once into build/web/src/<name>/.
mkdir -p build/web/src
for pkg in libsdl2 freetype bullet libsndfile; do
  if [ ! -f "build/web/src/$pkg/.unpacked" ]; then
    rm -rf "build/web/src/$pkg" "build/web/src/$pkg.tmp"
    mkdir -p "build/web/src/$pkg.tmp"
    (cd "build/web/src/$pkg.tmp" && apt-get source -qq "$pkg" >/dev/null)
    dir=$(find "build/web/src/$pkg.tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    mv "$dir" "build/web/src/$pkg"
    rm -rf "build/web/src/$pkg.tmp"
    touch "build/web/src/$pkg/.unpacked"
  fi
done
echo "setup: source packages in build/web/src: $(ls build/web/src | tr '\n' ' ')"

# The browser test drives Debian's chromium through playwright-core, which
# never downloads a browser of its own (this version runs on Debian 12's
# Node.js 18).
playwright=1.60.0
if ! grep -qs "\"version\": \"$playwright\"" build/web/node/node_modules/playwright-core/package.json; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --silent --prefix build/web/node \
    "playwright-core@$playwright"
fi
