# The Windows libraries, cross-built from Debian's sources into a cache outside the checkout:
#   CACHE/sources/NAME_VERSION   the downloaded source packages
#   CACHE/libraries/NAME-KEY     one library installed, KEY a hash of its recipe, the compilers, its source
#                                version and its dependencies' keys: a change rebuilds that library and the
#                                ones built on it, nothing else
#   CACHE/KEY                    every library in one prefix, KEY a hash of all the libraries' keys
# Libraries and prefixes of other keys are removed once the current ones are complete.
# CACHE is DARORAD_WIN64_CACHE, by default ~/.cache/darorad-win64.

WIN64_SCRIPTS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$WIN64_SCRIPTS/toolchain.sh"
source "$WIN64_SCRIPTS/sources.sh"
source "$WIN64_SCRIPTS/libraries.sh"

# win64_hash: a short hash of standard input.
win64_hash() {
  sha256sum | cut -c1-16
}

# win64_recipe_key NAME VERSION DEPENDENCY-KEYS...: the key of library NAME.
win64_recipe_key() {
  local name=$1 version=$2
  shift 2
  {
    echo "$name $version $*"
    declare -f "win64_build_$name" win64_cmake win64_autotools win64_env win64_pkg_config_libdir
    cat "$WIN64_TOOLCHAIN_FILE"
    "$WIN64_HOST-gcc-posix" --version | head -1
    dpkg-query -W -f='${Version}\n' libz-mingw-w64-dev mingw-w64-x86-64-dev
  } | win64_hash
}

# win64_dependencies: builds what is missing and prints the prefix holding every library.
win64_dependencies() {
  local cache=${DARORAD_WIN64_CACHE:-$HOME/.cache/darorad-win64}
  mkdir -p "$cache/sources" "$cache/libraries" "$cache/work"
  win64_apt_setup "$cache/apt" >&2

  declare -A key=() prefix=()
  local entry name package deps version dep
  for entry in "${WIN64_LIBRARIES[@]}"; do
    IFS=: read -r name package deps <<<"$entry"
    version=$(win64_download "$package" "$cache/sources") || return 1
    local dep_keys=() dep_prefixes=()
    for dep in ${deps//,/ }; do
      dep_keys+=("${key[$dep]}")
      dep_prefixes+=("${prefix[$dep]}")
    done
    key[$name]=$(win64_recipe_key "$name" "$version" "${dep_keys[@]}")
    prefix[$name]="$cache/libraries/$name-${key[$name]}"
    [ -f "${prefix[$name]}/.complete" ] && continue

    echo "Building $name ($package $version) for Windows" >&2
    local start=$SECONDS src="$cache/work/$name" log="$cache/work/$name.log"
    rm -rf "${prefix[$name]}"
    win64_unpack "$cache/sources/${package}_$version" "$src"
    WIN64_DEPS=("${dep_prefixes[@]}")
    if ! "win64_build_$name" "$src" "${prefix[$name]}" >"$log" 2>&1; then
      tail -n 40 "$log" >&2
      echo "Building $name failed; the whole log is $log" >&2
      return 1
    fi
    WIN64_DEPS=()
    touch "${prefix[$name]}/.complete"
    echo "  $name built in $((SECONDS - start)) s" >&2
  done

  rm -rf "$cache/work"
  local all
  all=$(for entry in "${WIN64_LIBRARIES[@]}"; do echo "${key[${entry%%:*}]}"; done | win64_hash)
  if [ ! -f "$cache/$all/.complete" ]; then
    rm -rf "$cache/$all" "$cache/$all.partial"
    mkdir -p "$cache/$all.partial"
    for entry in "${WIN64_LIBRARIES[@]}"; do
      cp -al "${prefix[${entry%%:*}]}/." "$cache/$all.partial/"
    done
    rm -f "$cache/$all.partial/.complete"
    mv "$cache/$all.partial" "$cache/$all"
    touch "$cache/$all/.complete"
  fi
  # What older recipes and versions left is not used again.
  local kept=" $all " old
  for entry in "${WIN64_LIBRARIES[@]}"; do kept+="$(basename "${prefix[${entry%%:*}]}") "; done
  for old in "$cache"/libraries/* "$cache"/*; do
    [[ $old == "$cache/libraries/"* || $(basename "$old") =~ ^[0-9a-f]{16}$ ]] || continue
    [[ $kept == *" $(basename "$old") "* ]] || rm -rf "$old"
  done
  echo "$cache/$all"
}
