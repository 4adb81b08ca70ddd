#!/usr/bin/env bash
# Runs the end-to-end cases (tests/e2e/*_test.py) against the Windows build (build-win64/, made by
# package-windows.sh) under wine, in a private X server with openbox (as the Linux end-to-end runs have)
# and a private wine prefix (build-win64/wine-e2e, made once). The Linux build (build/) is needed too:
# its make-media writes the cases' media folders.
#   tests/windows/run_e2e.sh             every case
#   tests/windows/run_e2e.sh --ci        the subset CI runs: each behaviour with a Windows form of its own
#                                        (ending through the window's close and Ctrl+C in a console, files
#                                        unreadable through an ACL, long paths, the in-process boxes, the
#                                        user's card in %APPDATA%, recording) and a case of each script
#   tests/windows/run_e2e.sh NAME...     the scripts named (window_test or window_test.py); any other NAME
#                                        picks the cases whose name holds it, from every script
# A case that only makes sense on POSIX (signals, no display, /proc, resource limits, file modes) is
# reported as SKIP with its reason. DARORAD_WIN64_BUILD and DARORAD_BUILD_DIR choose other builds;
# DARORAD_WIN64_E2E_PREFIX another wine prefix (one run at a time uses a prefix: it owns its wine server).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build=$(cd "${DARORAD_WIN64_BUILD:-$root/build-win64}" && pwd)
source "$root/scripts/xserver.sh"
source "$root/scripts/windows/wine.sh"

prefix=$(sed -n 's/^DARORAD_WIN64_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$prefix" ] || { echo "$build was not configured by package-windows.sh" >&2; exit 1; }
export DARORAD_WIN64_BUILD=$build DARORAD_BUILD_DIR=${DARORAD_BUILD_DIR:-$root/build}
[ -x "$DARORAD_BUILD_DIR/make-media" ] || { echo "no Linux build in $DARORAD_BUILD_DIR" >&2; exit 1; }

# The CI subset: case names (a part of each is enough), one a line.
ci_cases() {
  cat <<'CASES'
test_window_covers_screen_and_caption_counts
test_escape_ends_with_code_zero
test_window_manager_close_exits_zero
test_the_window_close_ends_the_show
test_ctrl_c_in_the_console_ends_the_show
test_ctrl_c_at_any_point_of_start_up_exits_zero
test_ctrl_c_while_a_start_up_box_is_up_ends_the_show_and_the_box
test_ctrl_c_during_a_long_load_ends_the_show_within_a_second
test_a_box_naming_a_photo_under_deep_folders_shows_within_the_screen
test_a_photo_in_deep_folders_is_found_and_shown
test_the_window_has_the_frame_caption_from_its_creation
test_caption_clock_advances_and_the_show_at_45_s_is_not_black
test_broken_media_boxes_come_in_order_then_the_show_runs
bad_media: ACL denying reading
bad_media: missing flare.jpg
bad_media: links looping in media/fotos
bad_media: photo names in UTF-8 with accents
test_no_sound_device_shows_the_box_then_a_silent_show
test_the_box_goes_when_the_show_is_killed
test_user_card_without_working_folder_media
test_working_folder_media_comes_first
test_phases_printed_once_only_when_asked
test_command_lines
test_media_from_another_folder_in_a_window
test_refused_requests
test_ctrl_c_stops_a_recording_and_leaves_nothing
test_a_recording_into_a_deep_folder
test_unwritable_places_and_a_full_disk_are_reported_and_leave_nothing
test_a_browser_plays_the_recording
CASES
}

scripts=()
cases=()
for arg in "$@"; do
  if [ "$arg" = --ci ]; then
    mapfile -t -O "${#cases[@]}" cases < <(ci_cases)
  elif [ -f "$root/tests/e2e/${arg%.py}.py" ]; then
    scripts+=("${arg%.py}.py")
  else
    cases+=("$arg")
  fi
done
if [ ${#scripts[@]} -eq 0 ]; then
  for script in "$root"/tests/e2e/*_test.py; do
    [ "$(basename "$script")" = browser_test.py ] || scripts+=("$(basename "$script")")
  done
fi
if [ ${#cases[@]} -gt 0 ]; then
  DARORAD_E2E_CASES=$(printf '%s\n' "${cases[@]}")
  export DARORAD_E2E_CASES
fi

wine_prefix=${DARORAD_WIN64_E2E_PREFIX:-$build/wine-e2e}
mkdir -p "$wine_prefix"
exec 9>"$wine_prefix.lock"
flock -n 9 || { echo "another run uses the wine prefix $wine_prefix (DARORAD_WIN64_E2E_PREFIX chooses another)" >&2; exit 1; }

cleanup() {
  wineserver -k 2>/dev/null || true
  stop_xserver
}
start_xserver
trap cleanup EXIT
win64_wine_prefix "$wine_prefix"
win64_wine_path "$prefix"
# One wine server for the whole run, started here: the cases end the shows' process groups, never it.
# The server opens the files for the programs, and wine keeps a file's access-control list as its mode
# bits: run as root, it goes without the capabilities that pass over them, so that a list denying
# reading denies it here too (as the Linux cases run the show for a file of mode 000).
wineserver -k 2>/dev/null || true  # the one that making the prefix and WINEPATH started
wineserver -w
if [ "$(id -u)" = 0 ]; then
  setpriv --bounding-set -dac_override,-dac_read_search -- wineserver -p
else
  wineserver -p
fi
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
failed=()
for script in "${scripts[@]}"; do
  echo "== $script"
  python3 "$root/tests/e2e/$script" || failed+=("$script")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}"
  exit 1
fi
echo "all passed"
