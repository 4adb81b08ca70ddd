#!/usr/bin/env bash
# licences.sh OUT PREFIX BUILT-IN DLL...: writes into OUT (emptied first) the licence texts of everything
# the Windows programs ship, one folder per source, its files ending in .txt:
#   - a DLL of the Windows libraries (PREFIX, made by scripts/windows/dependencies.sh): the library whose
#     own prefix holds it, and every library it was built on (their code is inside it: libvpx in FFmpeg's
#     DLLs); from the Debian source package: debian/copyright and the upstream COPYING*, LICENSE*,
#     LICENCE*, COPYRIGHT* and PATENTS* files at the top of the source;
#   - a DLL of the machine's packages (mingw's runtime, zlib): that package's Debian copyright file;
#   - BUILT-IN: the libraries (names as scripts/windows/libraries.sh has them, space separated) compiled
#     into the programs themselves, such as header-only ones.
# A DLL from neither place fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/windows/libraries.sh"
out=$1 prefix=$2 built_in=$3
shift 3
cache=$(dirname "$prefix")

declare -A package_of=() deps_of=() wanted=()
for entry in "${WIN64_LIBRARIES[@]}"; do
  IFS=: read -r name package deps <<<"$entry"
  package_of[$name]=$package
  deps_of[$name]=${deps//,/ }
done

want_library() {
  [ -n "${wanted[$1]:-}" ] && return 0
  wanted[$1]=1
  local dep
  for dep in ${deps_of[$1]}; do want_library "$dep"; done
}

# The newest downloaded version of a source package, as dependencies.sh takes it.
source_folder() {
  ls -d "$cache/sources/$1"_* 2>/dev/null | sed "s|.*/$1_||" | sort -V | tail -1 | sed "s|^|$cache/sources/$1_|"
}

rm -rf "$out"
mkdir -p "$out"
for name in $built_in; do want_library "$name"; done
for dll in "$@"; do
  base=$(basename "$dll")
  library=""
  for own in "$cache"/libraries/*/bin/"$base"; do
    [ -f "$own" ] && library=$(basename "$(dirname "$(dirname "$own")")") && library=${library%-*}
  done
  if [ -n "$library" ]; then
    want_library "$library"
  elif owner=$(dpkg -S "$(realpath "$dll")" 2>/dev/null); then
    owner=${owner%%:*}
    mkdir -p "$out/$owner"
    cp "$(realpath "/usr/share/doc/$owner")/copyright" "$out/$owner/copyright.txt"
  else
    echo "licences.sh: $dll is neither a Windows library's nor a package's" >&2
    exit 1
  fi
done

for name in "${!wanted[@]}"; do
  package=${package_of[$name]}
  folder=$(source_folder "$package")
  [ -d "$folder" ] || { echo "licences.sh: no source of $package in $cache/sources" >&2; exit 1; }
  dest="$out/$package"
  mkdir -p "$dest"
  tar -xOf "$(ls "$folder"/*.debian.tar.*)" debian/copyright > "$dest/copyright.txt"
  orig=$(ls "$folder"/*.orig.tar.* | grep -v -e '\.asc$' -e '\.orig-')
  upstream=$(mktemp -d)
  tar -xf "$orig" -C "$upstream" --wildcards --no-wildcards-match-slash \
    '*/COPYING*' '*/LICEN[CS]E*' '*/COPYRIGHT*' '*/PATENTS*' 2>/dev/null || true
  for file in "$upstream"/*/*; do
    [ -f "$file" ] || continue
    base=$(basename "$file")
    base=${base%.md}
    cp "$file" "$dest/${base%.txt}.txt"
  done
  rm -rf "$upstream"
done
