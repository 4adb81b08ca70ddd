#!/usr/bin/env bash
# ensure_packages as a user who is not root, with one package missing: through a sudo that clears the
# environment (as sudo does by default) the non-interactive setting still reaches apt-get; without sudo,
# or with a sudo that refuses, the command an administrator can run is printed instead of sudo's refusal.
# Runs as the user "nobody" when started as root.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
packages=${DARORAD_PACKAGES_SCRIPT:-$here/../../scripts/packages.sh}
if [ "$(id -u)" -eq 0 ]; then
  # The checkout may sit in a folder nobody cannot read: run copies from a folder of their own.
  copy=$(mktemp -d)
  chmod 755 "$copy"
  cp "$0" "$copy/packages_test.sh"
  cp "$packages" "$copy/packages.sh"
  chmod 755 "$copy/packages_test.sh" "$copy/packages.sh"
  DARORAD_PACKAGES_SCRIPT="$copy/packages.sh" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    "$copy/packages_test.sh" "$@"
  status=$?
  rm -rf "$copy"
  exit $status
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
missing=darorad-test-package-that-is-not-installed

# Fake commands first on PATH: sudo (allowed or refusing) and apt-get, which records what reached it.
mkdir "$work/allowed" "$work/refused" "$work/none"
cat >"$work/allowed/sudo" <<'FAKE'
#!/bin/sh
while [ "${1#-}" != "$1" ]; do shift; done  # -n, -v
exec env -i PATH="$PATH" RECORD="$RECORD" "$@"
FAKE
cat >"$work/refused/sudo" <<'FAKE'
#!/bin/sh
echo "nobody is not in the sudoers file.  This incident will be reported." >&2
exit 1
FAKE
for dir in allowed refused none; do
  cat >"$work/$dir/apt-get" <<'FAKE'
#!/bin/sh
echo "$* DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}" >>"$RECORD"
FAKE
  chmod +x "$work/$dir/"*
done
# Only the tools the function needs besides those, so a real sudo on the machine stays out of reach.
mkdir "$work/tools"
for tool in bash sh dpkg-query grep id env true; do ln -s "$(type -P "$tool")" "$work/tools/$tool"; done

run() {  # run DIR: ensure_packages with the fake commands of DIR; output in $work/out, status returned
  : >"$work/record"
  PATH="$work/$1:$work/tools" RECORD="$work/record" bash -c \
    "source '$packages'; ensure_packages bash $missing" </dev/null >"$work/out" 2>&1
}

run allowed || fail "ensure_packages failed with sudo allowed: $(cat "$work/out")"
grep -q "^install -y --no-install-recommends -qq $missing DEBIAN_FRONTEND=noninteractive$" "$work/record" ||
  fail "apt-get install did not get DEBIAN_FRONTEND=noninteractive through sudo: $(cat "$work/record")"
grep -q " bash " "$work/record" && fail "an installed package was asked for again"

for dir in refused none; do
  if run "$dir"; then fail "ensure_packages succeeded without the right to install ($dir)"; fi
  grep -q "sudoers" "$work/out" && fail "sudo's refusal was shown ($dir): $(cat "$work/out")"
  grep -qx "  apt-get install -y --no-install-recommends $missing" "$work/out" ||
    fail "no command for an administrator ($dir): $(cat "$work/out")"
  [ -s "$work/record" ] && fail "apt-get ran without the right to install ($dir)"
done
[ $failed -eq 0 ] && echo "PASS packages_test"
exit $failed
