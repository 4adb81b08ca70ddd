#!/usr/bin/env python3
"""Start-up phases on standard error with DARORAD_TIMINGS=1, and nothing printed without it."""
import os
import re

from harness import Show, check, main

PHASES = ("search", "decode", "chains", "uploads", "font", "music", "window")
LINE = re.compile(r"darorad: start-up seconds:" + "".join(r" %s (\d+\.\d{3})" % p for p in PHASES) +
                  r"; (\d+\.\d{3}) since the program started\n")


def run_show(timings):
    """The show's standard error from start to Escape, with DARORAD_TIMINGS set to timings (None: unset)."""
    env = {k: v for k, v in os.environ.items() if k != "DARORAD_TIMINGS"}
    if timings is not None:
        env["DARORAD_TIMINGS"] = timings
    with Show(env=env) as show:
        show.find_window()
        show.key("Escape")
        check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)
        return show.error_output()


def test_phases_printed_once_only_when_asked():
    printed = run_show("1")
    lines = LINE.findall(printed)
    check(len(lines) == 1, "standard error was %r" % printed)
    seconds = dict(zip(PHASES + ("total",), map(float, lines[0])))
    # The default media has textures to decode, build and upload, and a window to show.
    for phase in ("decode", "uploads", "window"):
        check(seconds[phase] > 0, "%s took no time: %r" % (phase, printed))
    check(seconds["total"] >= seconds["uploads"] + seconds["window"], "phases past the total: %r" % printed)
    for value in (None, "0"):
        quiet = run_show(value)
        check("start-up seconds" not in quiet, "DARORAD_TIMINGS=%r printed %r" % (value, quiet))


if __name__ == "__main__":
    main([test_phases_printed_once_only_when_asked])
