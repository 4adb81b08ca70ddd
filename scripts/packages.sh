# Debian packages the show, its package, its tests and its benchmarks need (every program the scripts
# call that a minimal Debian 12 lacks), and a function that installs the missing ones.
# Sourced by run.sh, package.sh, package-windows.sh, test.sh and the benchmarks.

RUNTIME_PACKAGES=(
  cmake make g++ pkg-config
  libsdl2-dev libx11-dev libopenmpt-dev libjpeg62-turbo-dev
  libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libfreetype-dev libfontconfig-dev fonts-liberation2 libpng-dev
  libcli11-dev libexif-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev libx264-dev
)

# Making the Debian package: dpkg-shlibdeps computes its Depends, on the programs CPack picks out with
# `file`.
PACKAGE_PACKAGES=(dpkg-dev file binutils)

# Cross-building for Windows from Debian's sources (package-windows.sh) and running the result under wine.
WINDOWS_PACKAGES=(
  cmake pkg-config ninja-build dpkg-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  autoconf automake autopoint libtool nasm nsis zip wine wine64
)

TEST_PACKAGES=(
  libgtest-dev libbenchmark-dev python3
  clang libclang-rt-14-dev
  xvfb openbox xdotool x11-utils x11-xserver-utils imagemagick faketime time bc libjpeg-turbo-progs
  fontconfig lintian desktop-file-utils appstream debootstrap
  ffmpeg chromium
)

# The benchmarks (bench/*.sh) besides the build: their X server, timing, process and trace tools.
BENCH_PACKAGES=(xvfb openbox xdotool x11-utils time bc procps libjpeg-turbo-progs ffmpeg apitrace)

# ensure_packages NAME...: installs, with apt, those of the named packages that are not installed yet;
# through sudo when not root. Does nothing (and needs no network) when all are there. Without the right
# to install (no sudo, or sudo refuses), prints the command an administrator can run, and fails.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local install=(apt-get install -y --no-install-recommends)
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    # Rights without a password, or a password asked for on the terminal; sudo's own refusal is not shown.
    if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || { [ -t 0 ] && sudo -v 2>/dev/null; }; }; then
      sudo=(sudo)
    else
      echo "These packages are missing: ${missing[*]}" >&2
      echo "This user may not install packages. An administrator can install them with:" >&2
      echo "  ${install[*]} ${missing[*]}" >&2
      return 1
    fi
  fi
  echo "Installing missing packages: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  # Through env, so the setting reaches apt-get even where sudo clears the environment.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}" -qq "${missing[@]}"
}

# build_tree DIR [CMAKE ARGS...]: configures and builds the project into DIR (quick when nothing changed;
# configuring again picks up libraries installed since the last time).
build_tree() {
  local dir=$1
  shift
  local type=()
  [ -f "$dir/CMakeCache.txt" ] || type=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  cmake -S . -B "$dir" "${type[@]}" "$@" >/dev/null && cmake --build "$dir" -j "$(nproc)"
}
