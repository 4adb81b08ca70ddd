#!/usr/bin/env python3
"""Faults of the platform: no sound device, the window sized from outside, termination requests during
start-up (also while a start-up box is up; signals on Linux, console control events on Windows), and
resident memory over stretches of frames once every scene has been shown. The show without a display is
covered with the window's tests."""
import os
import shutil
import signal
import time

from faults_support import (catches_signal, full_screen_state, holds_or_catches_signal, leave_full_screen,
                            lit_fraction, resident_bytes)
from harness import (Failure, Show, boxes_captioned, check, dismiss_box, fast_clock_env, find_box, main,
                     make_media_folder, posix_only, run, wait_for, windows_only)


def running_then_escape(show):
    show.find_window()
    _, start = show.caption()
    wait_for(lambda: show.caption()[1] > start + 500, 10, "the show's clock to advance")
    show.key("Escape")
    check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)


def test_no_sound_device_shows_the_box_then_a_silent_show():
    missing = os.path.join(make_media_folder(with_media=False), "no-such-folder", "out.raw")
    for env in ({"SDL_AUDIODRIVER": "no-such-driver"},
                {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": missing}):
        with Show(extra_env=env) as show:
            box = find_box("Sonido", timeout=30, show=show)
            time.sleep(0.5)
            check(boxes_captioned("Sonido") == [box], "more than one sound box for %s" % env)
            dismiss_box(box, "Sonido", timeout=10)
            check(not boxes_captioned("Sound"), "a module box after the device failed (%s)" % env)
            running_then_escape(show)
            check("Sonido" not in show.error_output(), "the box went to standard error: %r" % show.error_output())
    check(not os.path.exists(os.path.dirname(missing)), "the disk driver created its folder")
    shutil.rmtree(os.path.dirname(os.path.dirname(missing)), ignore_errors=True)


def test_window_sized_from_outside_keeps_drawing_at_the_new_size():
    with Show() as show:
        window = show.find_window()
        leave_full_screen(window)
        wait_for(lambda: not full_screen_state(window), 5, "the window manager to leave full screen")
        for width, height in ((320, 180), (960, 540)):
            run(["xdotool", "windowsize", "--sync", window, str(width), str(height)])
            check(show.geometry()[2:] == (width, height), "window is %s, not %dx%d" % (show.geometry()[2:], width, height))
            _, before = show.caption()
            wait_for(lambda: show.caption()[1] > before + 1000, 10, "frames at %dx%d" % (width, height))
        # Drawn with the viewport of the small size, the top right quarter would stay cleared to black.
        lit = lit_fraction(window, 480, 0, 480, 270)
        check(lit > 0.05, "only %.1f %% of the top right quarter is drawn at 960x540" % (100 * lit))
        show.key("Escape")
        check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)


@posix_only("POSIX signals; on Windows Ctrl+C in the console (its own case)")
def test_sigterm_while_a_start_up_box_is_up_ends_the_show():
    folder = make_media_folder()
    try:
        os.unlink(os.path.join(folder, "media", "texturas", "flare.jpg"))
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with Show(folder=folder) as show:
                find_box("BMP Unit", timeout=30, show=show)
                show.process.send_signal(sig)
                check(show.wait_exit() == 0, "exit code %s after %s" % (show.process.returncode, sig.name))
                check(not boxes_captioned("BMP Unit"), "the box outlived the show")
                check("flare.jpg" in show.error_output(), "the interrupted box's text was lost: %r" % show.error_output())
    finally:
        shutil.rmtree(folder, ignore_errors=True)


@posix_only("POSIX signals and /proc's signal masks; on Windows Ctrl+C in the console (its own case)")
def test_sigterm_at_any_point_of_start_up_exits_zero():
    folder = make_media_folder()
    try:
        # From the moment the program catches the signal (before that the system's default ends it),
        # through the loading of the media, to the first frames.
        for delay in (0.0, 0.1, 0.3, 0.6, 1.0, 2.0):
            with Show(folder=folder) as show:
                wait_for(lambda: catches_signal(show.process.pid, signal.SIGTERM) or show.process.poll() is not None,
                         20, "the show to handle SIGTERM", interval=0.001)
                time.sleep(delay)
                show.process.send_signal(signal.SIGTERM)
                check(show.wait_exit() == 0, "exit code %s for SIGTERM %.1f s into start-up" %
                      (show.process.returncode, delay))
        # From the program's first step, before the window system is there: held until it can tear down.
        for _ in range(3):
            with Show(folder=folder) as show:
                wait_for(lambda: holds_or_catches_signal(show.process.pid, signal.SIGTERM), 20,
                         "the show's first step", interval=0.0005)
                show.process.send_signal(signal.SIGTERM)
                check(show.wait_exit() == 0, "exit code %s for SIGTERM right after the launch" % show.process.returncode)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


@posix_only("POSIX signals and /proc's signal masks: the moment the program holds the request is seen there")
def test_sigterm_before_a_start_up_box_ends_the_show_without_showing_it():
    folder = make_media_folder()
    try:
        os.unlink(os.path.join(folder, "media", "texturas", "tunnel2.bmp"))  # the first texture loaded
        with Show(folder=folder) as show:
            wait_for(lambda: holds_or_catches_signal(show.process.pid, signal.SIGTERM), 20,
                     "the show's first step", interval=0.0005)
            show.process.send_signal(signal.SIGTERM)
            check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)
            # Loading stops at the request, before the missing texture is tried: no box, no text for it.
            check(not boxes_captioned("BMP Unit"), "a box came up after the request")
            check("tunnel2.bmp" not in show.error_output(), "the texture was still loaded: %r" % show.error_output())
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def windows_of(caption):
    """Ids of the windows captioned `caption` that the X server has, mapped or not."""
    return run(["xdotool", "search", "--name", caption]).stdout.split()


@windows_only
def test_ctrl_c_at_any_point_of_start_up_exits_zero():
    # From the window's creation (the program accepts the requests from then on; before, it holds them),
    # through the loading of the media, to the first frames: the teardown runs, exit code 0.
    folder = make_media_folder()
    try:
        for delay in (0.0, 0.1, 0.3, 0.6, 1.0, 2.0):
            with Show(folder=folder, console=True) as show:
                wait_for(lambda: windows_of("^Pub Zafiro") or show.process.poll() is not None, 60,
                         "the show's window to be made", interval=0.01)
                time.sleep(delay)
                show.console_event("c")
                try:
                    code = show.wait_exit(30)
                except Failure as failure:
                    raise Failure("%s after Ctrl+C %.1f s after the window was made" % (failure, delay))
                check(code == 0, "exit code %s for Ctrl+C %.1f s after the window was made; standard error %r"
                      % (code, delay, show.error_output()))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


@windows_only
def test_ctrl_c_while_a_start_up_box_is_up_ends_the_show_and_the_box():
    folder = make_media_folder()
    try:
        os.unlink(os.path.join(folder, "media", "texturas", "flare.jpg"))
        with Show(folder=folder, console=True) as show:
            find_box("BMP Unit", timeout=60, show=show)
            show.console_event("c")
            check(show.wait_exit(30) == 0, "exit code %s" % show.process.returncode)
            check(not boxes_captioned("BMP Unit"), "the box outlived the show")
            check("flare.jpg" in show.error_output(), "the interrupted box's text was lost: %r" % show.error_output())
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# The show time by which every scene has been drawn and every texture sampled at least once: the ten
# photos on the metaballs (one every 10 s), the greeting scroller (from 103.1 s) and the flash card (143.85 s
# to 200 s). Until then the driver meets each new drawing for the first time, and the buffers it takes for
# a draw settle into new places in the heap: resident memory climbs in steps tied to the show time, not to
# the number of frames, and comes to the same height however the textures were uploaded.
EVERY_SCENE_SHOWN_MS = 200000


@posix_only("under wine the process's resident memory holds wine's own layers too (its X11 driver, opengl32 over "
            "Mesa): measured +0.5 MiB on six cores and +2.0 MiB on two, so the bound does not judge the program")
def test_resident_memory_grows_less_than_a_megabyte_per_900_frames_once_every_scene_was_shown():
    # A fast clock brings the show past its last new scene in seconds; from there on each frame draws what
    # frames before it drew. Memory held per frame grows in every stretch of frames, so it is measured over
    # two stretches of 900 frames one after the other (from frame 100 to 1000 and on to 1900): both grow
    # by a megabyte or more when about 1 KiB or more is kept per frame. Even then the allocator, now and
    # then, takes fresh pages for a buffer of about a megabyte that the driver takes for one draw (once,
    # not per frame), so one stretch alone may grow by that much. The caption's rate is whole frames per
    # second of the fast clock, rounded down, so fewer frames are counted than are drawn.
    marks = (100, 1000, 1900)
    with Show(extra_env=fast_clock_env(10)) as show:
        show.find_window()
        show.activate()
        frames = 0.0
        last = show.caption()[1]
        samples = {}
        deadline = time.monotonic() + 400
        while len(samples) < len(marks):
            check(time.monotonic() < deadline, "fewer than %d frames after every scene was shown in 400 s "
                  "(%.0f, show time %d ms)" % (marks[-1], frames, last))
            time.sleep(0.1)
            fps, now = show.caption()
            if fps > 0 and now > last and last >= EVERY_SCENE_SHOWN_MS:
                frames += fps * (now - last) / 1000.0
            last = now
            for mark in marks:
                if frames >= mark and mark not in samples:
                    samples[mark] = resident_bytes(show.process.pid)
        growths = [samples[later] - samples[earlier] for earlier, later in zip(marks, marks[1:])]
        print("resident memory after every scene was shown: %s MiB at frames %s; growth %s KiB" %
              (", ".join("%.1f" % (samples[m] / 2**20) for m in marks), ", ".join(map(str, marks)),
               ", ".join("%+d" % (g // 1024) for g in growths)), flush=True)
        check(min(growths) < 2**20, "resident memory grew by %s KiB in each stretch of 900 frames" %
              ", ".join("%d" % (g // 1024) for g in growths))
        show.key("Escape")
        check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)


if __name__ == "__main__":
    main([test_no_sound_device_shows_the_box_then_a_silent_show,
          test_window_sized_from_outside_keeps_drawing_at_the_new_size,
          test_sigterm_while_a_start_up_box_is_up_ends_the_show,
          test_sigterm_at_any_point_of_start_up_exits_zero,
          test_sigterm_before_a_start_up_box_ends_the_show_without_showing_it,
          test_ctrl_c_at_any_point_of_start_up_exits_zero,
          test_ctrl_c_while_a_start_up_box_is_up_ends_the_show_and_the_box,
          test_resident_memory_grows_less_than_a_megabyte_per_900_frames_once_every_scene_was_shown])
