#!/usr/bin/env bash
# The programs the scripts call, on a minimal Debian 12 as an ordinary user: each one a minimal system
# lacks comes from a package the script itself installs (the lists of scripts/packages.sh and what they
# depend on), and each one in /usr/sbin or /sbin is reached although an ordinary user's PATH leaves
# those out. Needs the programs installed here (dpkg tells their packages).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/packages.sh"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# closure LIST...: the installed packages the named lists install, with everything installed they depend
# on (from dpkg's own records, so no package lists need to be downloaded).
closure() {
  local names=() list
  for list in "$@"; do
    local -n packages="${list}_PACKAGES"
    names+=("${packages[@]}")
  done
  dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Pre-Depends}, ${Depends}\t${Provides}\n' |
    python3 -c '
import re, sys
depends, provides = {}, {}
for line in sys.stdin:
    status, name, needs, gives = line.rstrip("\n").split("\t")
    if not status.startswith("ii"):
        continue
    depends[name] = [[re.split(r"[ :(]", alt.strip())[0] for alt in group.split("|")]
                     for group in needs.split(",") if group.strip()]
    for virtual in gives.split(","):
        if virtual.strip():
            provides.setdefault(re.split(r"[ :(]", virtual.strip())[0], []).append(name)
def real(name):
    return [name] if name in depends else provides.get(name, [])
todo, seen = [n for name in sys.argv[1:] for n in real(name)], set()
while todo:
    name = todo.pop()
    if name in seen:
        continue
    seen.add(name)
    for group in depends[name]:
        for alternative in group:
            todo.extend(real(alternative))
print("\n".join(sorted(seen)))
' "${names[@]}"
}

# owner PROGRAM: the Debian package that holds the program.
owner() {
  local path
  path=$(PATH=/usr/bin:/bin:/usr/sbin:/sbin:/usr/games type -P "$1") || return 1
  local candidate
  for candidate in "$path" "$(readlink -f "$path")" "${path#/usr}"; do
    dpkg -S "$candidate" 2>/dev/null | head -1 | cut -d: -f1 | grep . && return 0
  done
  return 1
}

# Who calls what: the lists a script installs, then the programs it (or what it starts: CMake, CPack,
# ctest's tests) calls beyond a minimal system.
checks=(
  "run.sh|RUNTIME|cmake make g++ pkg-config"
  "package.sh|RUNTIME PACKAGE|cmake cpack make g++ pkg-config dpkg-shlibdeps file objdump"
  "test.sh|RUNTIME PACKAGE TEST WINDOWS|ctest cpack python3 clang Xvfb openbox xdotool xdpyinfo xwininfo xprop xmessage
    import convert faketime time bc djpeg fc-match ffmpeg ffprobe chromium lintian desktop-file-validate appstreamcli
    debootstrap wget readelf ldconfig dpkg-shlibdeps file wine wineserver winepath"
  "package-windows.sh|WINDOWS|cmake cpack ninja pkg-config dpkg-source x86_64-w64-mingw32-gcc-posix
    x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump autoreconf libtoolize nasm makensis zip wine wineserver"
  "bench/*.sh|RUNTIME BENCH|Xvfb openbox xdotool xdpyinfo xmessage time bc pgrep taskset djpeg ffmpeg apitrace"
)
for check in "${checks[@]}"; do
  IFS='|' read -r script lists programs <<<"$check"
  # shellcheck disable=SC2086
  installed=$(closure $lists)
  for program in $programs; do
    if ! package=$(owner "$program"); then
      echo "note: $program is not installed here; its package is not checked"
      continue
    fi
    priority=$(dpkg-query -W -f='${Priority}' "$package" 2>/dev/null)
    [ "$priority" = required ] && continue
    grep -qx "$package" <<<"$installed" ||
      fail "$script calls $program (package $package), which its lists ($lists) do not install"
  done
done

# Programs only in /usr/sbin or /sbin, named in a script (outside comments and the lists of package
# names) that neither adds those folders to PATH nor names the program by its full path.
cd "$root"
for script in run.sh package.sh package-windows.sh test.sh scripts/*.sh scripts/windows/*.sh bench/*.sh $(find tests -name '*.sh' | sort); do
  grep -Eq '^[^#]*PATH=.*/usr/sbin' "$script" && continue
  for word in $(grep -v '^[[:space:]]*#' "$script" | awk '/^[A-Z_]+=\(/ { list = 1 } !list { print } /\)/ { list = 0 }' |
    grep -oE '(^|[^/A-Za-z0-9_.-])[a-z][a-z0-9_.-]+' |
    sed 's/^[^a-z]//' | sort -u); do
    if { [ -x "/usr/sbin/$word" ] || [ -x "/sbin/$word" ]; } && ! [ -x "/usr/bin/$word" ] && ! [ -x "/bin/$word" ]; then
      fail "$script calls $word, which is in /usr/sbin or /sbin, outside an ordinary user's PATH"
    fi
  done
done
[ $failed -eq 0 ] && echo "PASS script_tools_test"
exit $failed
