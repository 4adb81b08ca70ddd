#!/usr/bin/env python3
"""Start-up under slow or hostile media: a termination request during a long load (a signal on Linux, a
console control event on Windows) ends the show within about a second, with its teardown, whatever is
being decoded."""
import os
import shutil
import signal
import tempfile
import time

from bad_files import convert
from faults_support import catches_signal
from harness import Show, check, main, make_media_folder, posix_only, run, wait_for, windows_only

TEXTURES = ["Dado-1.jpg", "flare.jpg", "Dado-2.jpg", "Dado-3.jpg", "Dado-4.jpg", "Dado-5.jpg", "Dado-6.jpg",
            "cartel.jpg"]


def slow_media_folder(scratch):
    """The default media with every JPEG texture and the nine photos one 48-megapixel progressive JPEG
    of noise (which compresses badly and is decoded scan by scan, so each takes a second or more to
    decode): some 25 seconds of decoding spread over the workers, seven seconds of start-up on fifteen
    processors, since decoding overlaps the making of the window."""
    big = os.path.join(scratch, "noise.jpg")
    convert(["-size", "8000x6000", "xc:gray", "+noise", "Random", "-quality", "90", "-interlace", "JPEG", big])
    folder = make_media_folder()
    photos = os.path.join(folder, "media", "fotos")
    shutil.rmtree(photos)
    os.makedirs(photos)
    for i in range(9):
        os.link(big, os.path.join(photos, "%02d.jpg" % i))
    for name in TEXTURES:
        path = os.path.join(folder, "media", "texturas", name)
        os.remove(path)
        os.link(big, path)
    return folder


def visible_windows(pid):
    return run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)]).stdout.split()


def check_prompt_end(show, sent, what):
    code = show.wait_exit(timeout=15)
    took = time.monotonic() - sent
    check(code == 0, "exit code %s after %s; standard error: %r" % (code, what, show.error_output()))
    # About a second on an idle machine; the bound leaves room for a loaded one and still tells a
    # request that waits for the decoding (many seconds here) from one that does not.
    check(took < 3.0, "%s took %.2f s to end the show" % (what, took))
    check(show.error_output() == "", "boxes or errors after the request: %r" % show.error_output())


@posix_only("POSIX signals and /proc's signal masks; on Windows Ctrl+C in the console (its own case)")
def test_termination_requests_during_a_long_load_end_the_show_within_a_second():
    scratch = tempfile.mkdtemp(prefix="darorad-loading-")
    folder = slow_media_folder(scratch)
    try:
        for sig, into_loading in ((signal.SIGTERM, 1.0), (signal.SIGINT, 2.5), (signal.SIGTERM, 4.0)):
            with Show(folder=folder) as show:
                wait_for(lambda: catches_signal(show.process.pid, signal.SIGTERM), 20, "the show to handle SIGTERM",
                         interval=0.005)
                time.sleep(into_loading)
                check(not visible_windows(show.process.pid), "start-up ended before the request: the fixture is too fast")
                sent = time.monotonic()
                show.process.send_signal(sig)
                check_prompt_end(show, sent, "%s %.1f s into loading" % (sig.name, into_loading))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)


@windows_only
def test_ctrl_c_during_a_long_load_ends_the_show_within_a_second():
    # The loading starts once the window is made (hidden until the first frame).
    scratch = tempfile.mkdtemp(prefix="darorad-loading-")
    folder = slow_media_folder(scratch)
    shown = lambda: run(["xdotool", "search", "--onlyvisible", "--name", "^Pub Zafiro"]).stdout.split()
    try:
        for into_loading in (1.0, 2.5, 4.0):
            with Show(folder=folder, console=True) as show:
                wait_for(lambda: run(["xdotool", "search", "--name", "^Pub Zafiro"]).stdout.split()
                         or show.process.poll() is not None, 60, "the show's window to be made", interval=0.01)
                time.sleep(into_loading)
                check(not shown(), "start-up ended before the request: the fixture is too fast")
                sent = time.monotonic()
                show.console_event("c")
                check_prompt_end(show, sent, "Ctrl+C %.1f s into loading" % into_loading)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main([test_termination_requests_during_a_long_load_end_the_show_within_a_second,
          test_ctrl_c_during_a_long_load_ends_the_show_within_a_second])
