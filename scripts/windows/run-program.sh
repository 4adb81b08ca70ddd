#!/usr/bin/env bash
# run-program.sh WINE-PREFIX LIBRARY-PREFIX... -- PROGRAM.exe [ARGUMENT...]: runs a Windows program of the
# build under wine, in the wine prefix WINE-PREFIX (made on first use, once even when two builds steps
# start together), with the DLLs of the library prefixes and mingw's runtime; exits with its status.
# The build uses it for what Windows programs write at build time (the icon file, the default card).
set -euo pipefail
source "$(dirname "$0")/wine.sh"
wine_prefix=$1
shift
libraries=()
while [ "$1" != "--" ]; do
  libraries+=("$1")
  shift
done
shift
mkdir -p "$(dirname "$wine_prefix")"
(
  flock 9
  win64_wine_prefix "$wine_prefix"
) 9>"$wine_prefix.lock"
win64_wine_prefix "$wine_prefix"
win64_wine_path "${libraries[@]}"
wine "$@"
