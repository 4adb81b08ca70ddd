#!/usr/bin/env python3
"""darorad --record, the real program with DISPLAY unset: requests it refuses, media problems, several
recordings of one request made at once, termination requests and write failures, long paths, and a browser
playing the result. Under wine the recording draws in a hidden window of wine's X11 driver: DISPLAY stays.
"""
import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import tempfile
import time

import browser
from harness import (BINARY, CONSOLE_CONTROL, ON_WINE, Failure, check, command, console_event, host_path, main,
                     make_media_folder, posix_only, wait_for, windows_only)

MEDIA = None  # the default media, made once for all the tests
SCRATCH = []  # folders the tests made, removed at the end


def scratch():
    folder = tempfile.mkdtemp(prefix="darorad-record-")
    SCRATCH.append(folder)
    return folder


def media():
    global MEDIA
    if MEDIA is None:
        MEDIA = make_media_folder()
    return MEDIA


def environment():
    env = dict(os.environ)
    if not ON_WINE:
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
    return env


def record(args, folder=None, timeout=120, preexec_fn=None):
    return subprocess.run(command([BINARY, "--record"] + args), cwd=folder or media(), env=environment(),
                          capture_output=True, text=True, timeout=timeout, preexec_fn=preexec_fn)


def leftovers(folder):
    """Files a recording left in `folder` (its partial file included)."""
    return sorted(n for n in os.listdir(folder) if n != "media")


def framemd5(path):
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "framemd5", "-"], capture_output=True,
                         text=True, timeout=120, check=True).stdout
    return [line for line in out.splitlines() if not line.startswith("#")]


def test_refused_requests():
    out = scratch()
    cases = [
        (["card.mp4", "--length", "0"], "above 0"),
        (["card.mp4", "--length", "-3"], "above 0"),
        (["card.mp4", "--length", "abc"], "--length"),
        (["card.mp4", "--fps", "0"], "frames per second"),
        (["card.mp4", "--size", "0x0"], "0x0"),
        (["card.mp4", "--size", "abc"], "abc"),
        (["card.mp4", "--size", "321x240"], "even width and height"),
        (["card.avi"], ".mp4"),
        (["card"], ".webm"),
        (["card.mov"], ".mkv"),
    ]
    for args, says in cases:
        args = [os.path.join(out, args[0])] + args[1:]
        result = record(args, folder=out)
        check(result.returncode == 2, "%s: exit %d, not 2 (%s)" % (args, result.returncode, result.stderr))
        check(says in result.stderr, "%s: %r does not say %r" % (args, result.stderr, says))
        check(leftovers(out) == [], "%s left %s" % (args, leftovers(out)))


def test_media_problems_go_to_standard_error_and_nothing_is_recorded():
    folder = make_media_folder()
    SCRATCH.append(folder)
    os.remove(os.path.join(folder, "media", "musica", "359DOT60.IT"))
    os.remove(os.path.join(folder, "media", "texturas", "flare.jpg"))
    result = record(["card.mp4", "--size", "320x180", "--length", "1"], folder=folder)
    check(result.returncode == 1, "exit %d, not 1: %s" % (result.returncode, result.stderr))
    check("Sound: No puedo crear el Stream Digital" in result.stderr, "no module message: " + result.stderr)
    check("flare.jpg" in result.stderr, "no message about the missing texture: " + result.stderr)
    check("nothing was recorded" in result.stderr, result.stderr)
    check(leftovers(folder) == [], "left %s" % leftovers(folder))


def test_recordings_of_one_request_made_at_once_are_equal():
    """Four recordings of one request at once, for each ending: the machine busy, the heap of each process
    in a different state. They decode to the same pictures and sound."""
    out = scratch()
    for ending in ("mp4", "webm", "mkv"):
        paths = [os.path.join(out, "%d.%s" % (run, ending)) for run in range(4)]
        runs = [subprocess.Popen(command([BINARY, "--record", path, "--size", "192x108", "--fps", "30", "--length", "2"]),
                                 cwd=media(), env=environment(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 text=True) for path in paths]
        for path, run in zip(paths, runs):
            _, errors = run.communicate(timeout=300)
            check(run.returncode == 0, "%s: exit %d: %s" % (path, run.returncode, errors))
        sums = [framemd5(path) for path in paths]
        check(len(sums[0]) > 60, "%s: only %d decoded frames" % (ending, len(sums[0])))
        for path, other in zip(paths[1:], sums[1:]):
            differing = [i for i, (a, b) in enumerate(zip(sums[0], other)) if a != b]
            check(not differing and len(other) == len(sums[0]),
                  "%s decodes differently from %s (from line %s of its frame checksums)" % (
                      path, paths[0], differing[0] if differing else min(len(other), len(sums[0]))))


def interrupt(path, sig, length="600"):
    """Starts a long recording to `path`, sends `sig` once it is recording; (exit status, seconds it took
    to end, standard error). A `sig` that is a string is a console control event (Windows, "c" for
    Ctrl+C): the recording is started by console-control, which sends it."""
    errors = open(os.path.join(scratch(), "err"), "w+")
    starter = [CONSOLE_CONTROL] if isinstance(sig, str) else []
    process = subprocess.Popen(command(starter + [BINARY, "--record", path, "--size", "320x180", "--length", length]),
                               cwd=media(), env=environment(), stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=errors)
    try:
        def recording():
            check(process.poll() is None, "ended early: " + open(errors.name).read())
            return "recording:" in open(errors.name).read()
        wait_for(recording, 60, "the progress line")
        sent = time.monotonic()
        if starter:
            console_event(process, sig)
        else:
            process.send_signal(sig)
        code = process.wait(timeout=30)
        took = time.monotonic() - sent
    finally:
        process.stdin.close()  # console-control ends the recording when its input ends
        try:
            process.wait(20 if starter and process.poll() is None else 0)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    return code, took, open(errors.name).read()


@posix_only("POSIX signals; on Windows Ctrl+C in the console (its own case)")
def test_termination_requests_stop_promptly_and_leave_nothing():
    out = scratch()
    earlier = os.path.join(out, "kept.webm")
    with open(earlier, "w") as f:
        f.write("an earlier recording")
    for sig, target in ((signal.SIGINT, "card.mp4"), (signal.SIGTERM, "kept.webm"), (signal.SIGHUP, "card.mkv"),
                        (signal.SIGQUIT, "card.mp4"), (signal.SIGUSR1, "kept.webm"), (signal.SIGUSR2, "card.mp4"),
                        (signal.SIGALRM, "card.mkv"), (signal.SIGXCPU, "card.webm")):
        code, took, errors = interrupt(os.path.join(out, target), sig)
        check(code == 128 + sig, "%s: exit %d, not %d: %s" % (sig.name, code, 128 + sig, errors))
        check(took < 5, "%s: took %.1f s to stop" % (sig.name, took))
        check("recording stopped (%s); " % sig.name in errors, errors)
        check(leftovers(out) == ["kept.webm"], "%s left %s" % (sig.name, leftovers(out)))
    check(open(earlier).read() == "an earlier recording", "the earlier file was changed")


@windows_only
def test_ctrl_c_stops_a_recording_and_leaves_nothing():
    # Ctrl+C counts as SIGINT; an earlier file of the name stays as it was.
    out = scratch()
    earlier = os.path.join(out, "kept.webm")
    with open(earlier, "w") as f:
        f.write("an earlier recording")
    for target in ("card.mp4", "kept.webm", "card.mkv"):
        code, took, errors = interrupt(os.path.join(out, target), "c")
        check(code == 130, "Ctrl+C: exit %d, not 130: %s" % (code, errors))
        check(took < 5, "Ctrl+C: took %.1f s to stop" % took)
        check("recording stopped (SIGINT); " in errors, errors)
        check(leftovers(out) == ["kept.webm"], "Ctrl+C during %s left %s" % (target, leftovers(out)))
    check(open(earlier).read() == "an earlier recording", "the earlier file was changed")


def test_a_recording_into_a_deep_folder():
    # A path well beyond Windows' old limit of 260 characters, in folders with accented names.
    out = scratch()
    deep = os.path.join(out, *(["carpeta-año-" + "x" * 120] * 4))
    os.makedirs(deep)
    path = os.path.join(deep, "tarjeta.webm")
    check(len(host_path(path)) > 500, "the path is only %d long" % len(host_path(path)))
    result = record([path, "--size", "192x108", "--fps", "30", "--length", "2"])
    check(result.returncode == 0, "exit %d: %s" % (result.returncode, result.stderr))
    check(sorted(os.listdir(deep)) == ["tarjeta.webm"], "left %s" % os.listdir(deep))
    check(len(framemd5(path)) > 30, "the recording does not decode")


def partials(folder):
    return sorted(n for n in os.listdir(folder) if n.endswith(".partial"))


def test_a_killed_recording_does_not_hinder_the_next_and_its_leftovers_go():
    out = scratch()
    path = os.path.join(out, "card.mp4")
    code, _, errors = interrupt(path, signal.SIGKILL)
    check(code == -signal.SIGKILL, "exit %d: %s" % (code, errors))
    # Where the file system takes unnamed files nothing is left; elsewhere at most the hidden name.
    check(all(re.fullmatch(r"\.card\.mp4\.[0-9a-f]{16}\.partial", n) for n in leftovers(out)),
          "left %s" % leftovers(out))

    # A partial that a killed recorder left, and one that a running recorder holds locked (flock on
    # Linux; on Windows the recorder's handle, which a process here cannot hold: left out under wine).
    stale = os.path.join(out, ".card.mp4.0123456789abcdef.partial")
    held = os.path.join(out, ".card.mp4.fedcba9876543210.partial")
    for name in (stale,) if ON_WINE else (stale, held):
        with open(name, "wb") as f:
            f.write(b"\0" * 100000)
    holder = None if ON_WINE else open(held, "rb")
    if holder:
        import fcntl
        fcntl.flock(holder, fcntl.LOCK_EX)
    try:
        for run in range(2):  # the same name again and again, as in a container where every run has one pid
            result = record([path, "--size", "192x108", "--fps", "30", "--length", "1"])
            check(result.returncode == 0, "run %d: exit %d: %s" % (run, result.returncode, result.stderr))
            still_held = [] if ON_WINE else [os.path.basename(held)]
            check(partials(out) == still_held, "run %d left %s" % (run, partials(out)))
            progress = [line for line in result.stderr.splitlines() if line.startswith("recording:")]
            check(progress and "frames/s" not in progress[0] and "left" not in progress[0],
                  "a rate before any was measured: %r" % result.stderr)
    finally:
        if holder:
            holder.close()
    check(os.path.getsize(path) > 1000, "no recording at %s" % path)


def test_a_closed_standard_error_does_not_stop_a_recording():
    out = scratch()
    path = os.path.join(out, "card.mp4")
    read_end, write_end = os.pipe()
    os.close(read_end)  # every write to standard error fails (EPIPE)
    try:
        process = subprocess.run(command([BINARY, "--record", path, "--size", "192x108", "--fps", "30", "--length", "2"]),
                                 cwd=media(), env=environment(), stdout=subprocess.DEVNULL, stderr=write_end,
                                 timeout=120)
    finally:
        os.close(write_end)
    check(process.returncode == 0, "exit %d" % process.returncode)
    check(leftovers(out) == ["card.mp4"], "left %s" % leftovers(out))
    check(len(framemd5(path)) > 30, "the recording does not decode")


def test_unwritable_places_and_a_full_disk_are_reported_and_leave_nothing():
    out = scratch()
    os.mkdir(os.path.join(out, "folder.mkv"))
    # The system's words for a missing folder: wine's, or Windows' own.
    missing = ("(Path not found|The system cannot find the path specified)" if ON_WINE
               else "No such file or directory")
    for path, says in ((os.path.join(out, "missing", "card.mp4"), missing),
                       (os.path.join(out, "folder.mkv"), "it is a folder")):
        result = record([path, "--size", "320x180", "--length", "1"])
        check(result.returncode == 1, "%s: exit %d: %s" % (path, result.returncode, result.stderr))
        check(re.search("cannot write %s: %s" % (re.escape(host_path(path)), says), result.stderr), result.stderr)

    # Writes failing part-way through, as on a full disk (a file size limit, so they fail with EFBIG),
    # whether SIGXFSZ was ignored by the caller or not. Under wine the write fails as Windows reports
    # it (wine gives EFBIG as an invalid argument); SIGXFSZ would end wine itself.
    for ignored in (True,) if ON_WINE else (True, False):
        def limit_file_size():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN if ignored else signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_FSIZE, (200 * 1024, resource.RLIM_INFINITY))
        path = os.path.join(out, "card.mkv")
        result = record([path, "--size", "320x180", "--length", "20"], preexec_fn=limit_file_size)
        check(result.returncode == 1, "SIGXFSZ ignored %s: exit %d: %s" % (ignored, result.returncode,
                                                                          result.stderr))
        reason = "Invalid argument" if ON_WINE else "File too large"
        check("cannot write %s: %s" % (host_path(path), reason) in result.stderr, result.stderr)
        check(leftovers(out) == ["folder.mkv"], "left %s" % leftovers(out))


@posix_only("a FIFO and a symbolic link at the name: Windows has no FIFOs, and its links need privileges")
def test_only_a_regular_file_at_the_name_is_replaced():
    out = scratch()
    fifo = os.path.join(out, "card.mp4")
    os.mkfifo(fifo)
    target = os.path.join(out, "target.webm")
    with open(target, "w") as f:
        f.write("the file a link points to")
    link = os.path.join(out, "link.webm")
    os.symlink(target, link)
    for path, says in ((fifo, "it is a FIFO, not a regular file"), (link, "it is a symbolic link")):
        result = record([path, "--size", "192x108", "--fps", "30", "--length", "1"], timeout=60)
        check(result.returncode == 1, "%s: exit %d: %s" % (path, result.returncode, result.stderr))
        check("cannot write %s: %s" % (path, says) in result.stderr, result.stderr)
    check(stat.S_ISFIFO(os.lstat(fifo).st_mode), "the FIFO was replaced")
    check(os.path.islink(link) and open(target).read() == "the file a link points to", "the link was replaced")
    check(leftovers(out) == ["card.mp4", "link.webm", "target.webm"], "left %s" % leftovers(out))


def test_without_its_encoder_module_a_recording_says_so_and_writes_nothing():
    """The show loads its encoder module only when it records: a copy of the program with no module beside
    it, then with a text file in the module's place, refuses the recording with the module's name."""
    out = scratch()
    program = os.path.join(out, os.path.basename(BINARY))
    shutil.copy2(BINARY, program)
    module = "darorad-encoder" + (".dll" if ON_WINE else ".so")
    for case in ("no module", "a text file as the module"):
        if case != "no module":
            with open(os.path.join(out, module), "w") as text:
                text.write("not a library\n")
        result = subprocess.run(command([program, "--record", os.path.join(out, "card.mp4"), "--size", "320x180",
                                         "--length", "1"]), cwd=media(), env=environment(), capture_output=True,
                                text=True, timeout=120)
        check(result.returncode == 1, "%s: exit %d, not 1: %s" % (case, result.returncode, result.stderr))
        check("cannot record: the encoder module %s cannot be loaded" % module in result.stderr,
              "%s: %s" % (case, result.stderr))
        expected = sorted([os.path.basename(program)] + ([module] if case != "no module" else []))
        check(leftovers(out) == expected, "%s: left %s" % (case, leftovers(out)))


def test_a_browser_plays_the_recording():
    out = scratch()
    files = ["card.webm"]
    if browser.can_play('video/mp4; codecs="avc1.640028, mp4a.40.2"'):
        files.append("card.mp4")
    for name in files:
        path = os.path.join(out, name)
        result = record([path, "--size", "320x180", "--fps", "30", "--length", "3"])
        check(result.returncode == 0, "%s: exit %d: %s" % (name, result.returncode, result.stderr))
        report = browser.play(path, timeout=60)
        check("error" not in report, "%s: %s" % (name, report))
        check(abs(report["duration"] - 3.0) < 0.1, "%s: duration %s" % (name, report))
        check((report["width"], report["height"]) == (320, 180), "%s: %s" % (name, report))
        check(report["litPixels"] > report["pixels"] // 100, "%s: a black frame: %s" % (name, report))
        print("  %s in Chromium: %.3f s, %d of %d pixels lit at %.2f s" % (
            name, report["duration"], report["litPixels"], report["pixels"], report["time"]), flush=True)


if __name__ == "__main__":
    try:
        main([test_refused_requests, test_media_problems_go_to_standard_error_and_nothing_is_recorded,
              test_recordings_of_one_request_made_at_once_are_equal, test_termination_requests_stop_promptly_and_leave_nothing,
              test_ctrl_c_stops_a_recording_and_leaves_nothing, test_a_recording_into_a_deep_folder,
              test_a_killed_recording_does_not_hinder_the_next_and_its_leftovers_go,
              test_a_closed_standard_error_does_not_stop_a_recording,
              test_unwritable_places_and_a_full_disk_are_reported_and_leave_nothing,
              test_only_a_regular_file_at_the_name_is_replaced,
              test_without_its_encoder_module_a_recording_says_so_and_writes_nothing,
              test_a_browser_plays_the_recording])
    finally:
        for folder in SCRATCH + ([MEDIA] if MEDIA else []):
            shutil.rmtree(folder, ignore_errors=True)
