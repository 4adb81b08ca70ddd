# Running the Windows programs under wine, in a prefix of their own.
#   win64_wine_prefix DIR        makes (once) a wine prefix in DIR and exports WINEPREFIX: Arial is Liberation
#                                Sans (its bold face from fonts-liberation2), no crash debugger, no audio device
#   win64_wine_path PREFIX...    exports WINEPATH: the libraries' DLLs and mingw's runtime DLLs

# win64_wine_prefix DIR
win64_wine_prefix() {
  local dir=$1
  export WINEPREFIX=$dir WINEDEBUG=${WINEDEBUG:--all}
  # No Mono or Gecko installer, no menu entries on the machine's desktop.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  [ -f "$dir/.darorad-ready" ] && return 0
  mkdir -p "$dir"
  wineboot --init >/dev/null 2>&1
  local bold
  bold=$(winepath -w /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf 2>/dev/null)
  local reg="$dir/darorad.reg"
  cat > "$reg" <<REG
REGEDIT4

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]
"Arial"="Liberation Sans"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]
"Liberation Sans Bold (TrueType)"="${bold//\\/\\\\}"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug]
"Debugger"=-
"Auto"="0"

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]
"Audio"=""
REG
  wine regedit /S "$(winepath -w "$reg")" >/dev/null 2>&1
  wineserver -w
  touch "$dir/.darorad-ready"
}

# win64_wine_path PREFIX...
win64_wine_path() {
  local dirs=() prefix
  for prefix in "$@"; do dirs+=("$prefix/bin"); done
  dirs+=("$(dirname "$(x86_64-w64-mingw32-gcc-posix -print-libgcc-file-name)")" /usr/x86_64-w64-mingw32/lib)
  local path="" dir
  for dir in "${dirs[@]}"; do path+="${path:+;}$(winepath -w "$dir" 2>/dev/null)"; done
  export WINEPATH=$path
}
