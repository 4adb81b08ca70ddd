# The cross compilers and the environment the dependencies' own build systems are run in.
# WIN64_DEPS: the prefixes of the libraries the one being built depends on (set per library).

WIN64_HOST=x86_64-w64-mingw32
WIN64_TOOLCHAIN_FILE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/cmake/mingw-w64-x86_64.cmake"
WIN64_MINGW_ROOT=/usr/$WIN64_HOST
# The machine is shared with other builds.
WIN64_JOBS=$(( $(nproc) < 8 ? $(nproc) : 8 ))
WIN64_DEPS=()

# win64_pkg_config_libdir: the pkg-config search path of WIN64_DEPS and mingw's own libraries.
win64_pkg_config_libdir() {
  local dirs="" prefix
  for prefix in "${WIN64_DEPS[@]}" "$WIN64_MINGW_ROOT"; do
    dirs+="${dirs:+:}$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
  done
  echo "$dirs"
}

# Each step of a build is chained to the one before: the callers run them where set -e does not act.

# win64_cmake SRC PREFIX [CMAKE ARGS...]: configures, builds and installs a CMake project.
win64_cmake() {
  local src=$1 prefix=$2
  shift 2
  local deps
  deps=$(IFS=';'; echo "${WIN64_DEPS[*]}")
  cmake -S "$src" -B "$src/win64-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$WIN64_TOOLCHAIN_FILE" \
    -DDARORAD_WIN64_PREFIX="$deps" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
    cmake --build "$src/win64-build" -j "$WIN64_JOBS" && cmake --install "$src/win64-build"
}

# win64_env COMMAND...: runs COMMAND with the cross compilers and pkg-config path in the environment.
win64_env() {
  env CC="$WIN64_HOST-gcc-posix" CXX="$WIN64_HOST-g++-posix" AR="$WIN64_HOST-ar" RANLIB="$WIN64_HOST-ranlib" \
    NM="$WIN64_HOST-nm" STRIP="$WIN64_HOST-strip" WINDRES="$WIN64_HOST-windres" RC="$WIN64_HOST-windres" \
    PKG_CONFIG=pkg-config PKG_CONFIG_LIBDIR="$(win64_pkg_config_libdir)" PKG_CONFIG_PATH= "$@"
}

# win64_autotools SRC PREFIX [CONFIGURE ARGS...]: configures (for the Windows host), builds and installs an
# autotools project in SRC.
win64_autotools() {
  local src=$1 prefix=$2
  shift 2
  (cd "$src" && win64_env ./configure --host="$WIN64_HOST" --prefix="$prefix" "$@" &&
    win64_env make -j "$WIN64_JOBS" && win64_env make install)
}
