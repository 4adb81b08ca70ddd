# Debian's own source packages through a private apt configuration: the deb-src twins of the machine's
# enabled sources, with state and cache of their own, so the system's apt setup is never touched.
# win64_apt_setup DIR first; then win64_download NAME DIR and win64_unpack.

WIN64_APT_OPTIONS=()

# win64_apt_setup DIR: writes the private configuration under DIR and reads the source lists (network).
win64_apt_setup() {
  local dir=$1
  rm -rf "$dir/parts"
  mkdir -p "$dir/parts" "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/preferences"
  : > "$dir/status"
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" > "$dir/parts/$(basename "$file")"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$file" > "$dir/parts/$(basename "$file")"
  done
  WIN64_APT_OPTIONS=(
    -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/parts"
    -o Dir::State::Lists="$dir/lists" -o Dir::State::status="$dir/status" -o Dir::Cache="$dir/cache"
    -o Dir::Etc::Preferences=/dev/null -o Dir::Etc::PreferencesParts="$dir/preferences"
  )
  # apt's download user cannot write into a private folder of root's; root downloads itself.
  [ "$(id -u)" -eq 0 ] && WIN64_APT_OPTIONS+=(-o APT::Sandbox::User=root)
  # Without the network, lists read before still serve sources downloaded before.
  apt-get "${WIN64_APT_OPTIONS[@]}" update -qq || [ -n "$(ls "$dir/lists" 2>/dev/null | grep -v partial)" ]
}

# win64_download NAME DIR: the newest version of source package NAME the sources serve, downloaded once
# into DIR/NAME_VERSION (a version listed but not served, as a withdrawn security update can be, gives
# way to the next); prints the version.
win64_download() {
  local name=$1 dir=$2 version
  for version in $(apt-cache "${WIN64_APT_OPTIONS[@]}" showsrc "$name" | sed -n 's/^Version: //p' | sort -u -r -V); do
    local dest="$dir/${name}_$version"
    if [ ! -f "$dest/.complete" ]; then
      rm -rf "$dest"
      mkdir -p "$dest"
      if ! (cd "$dest" && apt-get "${WIN64_APT_OPTIONS[@]}" source --download-only -qq "$name=$version" \
            >/dev/null 2>&1); then
        rm -rf "$dest"
        echo "source package $name $version is not served; trying an older one" >&2
        continue
      fi
      touch "$dest/.complete"
    fi
    echo "$version"
    return 0
  done
  echo "no source of $name could be downloaded" >&2
  return 1
}

# win64_unpack DIR DEST: unpacks the source package downloaded into DIR, with its Debian patches, as DEST.
win64_unpack() {
  rm -rf "$2"
  dpkg-source --no-check -x "$(ls "$1"/*.dsc)" "$2" >/dev/null
}
