#!/usr/bin/env python3
"""The running window: covers the screen, caption and frame rate, pause and resume, Escape, the window's
close, and termination requests (signals on Linux, console control events on Windows)."""
import os
import re
import shutil
import signal
import subprocess
import time

from faults_support import close_window
from harness import (BINARY, BOX_CAPTIONS, CAPTION, OtherApplication, Screenshot, Show, check, dismiss_box, find_box,
                     main, make_media_folder, posix_only, run, screen_size, start_through_boxes, wait_for,
                     windows_only)


def test_window_covers_screen_and_caption_counts():
    with Show() as show:
        show.find_window()
        check(show.geometry() == (0, 0) + screen_size(), "window geometry %s" % (show.geometry(),))
        fps, elapsed = show.caption()
        wait_for(lambda: show.caption()[0] > 0, 5, "a positive FPS after the first second")
        later = wait_for(lambda: show.caption()[1] > elapsed + 500 and show.caption()[1], 5, "the clock to advance")
        check(later > elapsed, "clock did not advance")


@posix_only("an X server of its own, without a window manager")
def test_without_a_window_manager_the_window_still_covers_the_screen():
    """No window manager carries out the full-screen request: the window is placed and sized to cover the
    screen by itself, to the last row."""
    ready, told = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(told), "-screen", "0", "1024x600x24", "-nolisten", "tcp"],
                              pass_fds=(told,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(told)
    try:
        number = os.read(ready, 16).decode().strip()  # written once the server answers
        check(number.isdigit(), "Xvfb gave no display number: %r" % number)
        bare = dict(os.environ, DISPLAY=":" + number)
        with Show(env=bare) as show:
            def window():
                check(show.process.poll() is None, "the show exited early with %s" % show.process.poll())
                found = run(["xdotool", "search", "--onlyvisible", "--pid", str(show.process.pid)], env=bare).stdout
                return found.split()[0] if found.split() else None
            shown = wait_for(window, 30, "the show's window on the display without a window manager")
            def geometry():
                out = run(["xwininfo", "-id", shown], env=bare).stdout
                return tuple(int(re.search(key + r":\s+(-?\d+)", out).group(1))
                             for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
            wait_for(lambda: geometry() == (0, 0, 1024, 600), 10, "the window to cover the 1024x600 screen")
    finally:
        os.close(ready)
        server.terminate()
        server.wait(timeout=10)


def test_focus_loss_pauses_and_regain_resumes_two_seconds_later():
    with Show() as show:
        show.find_window()
        show.activate()
        time.sleep(2.5)  # the first activation's resume has passed
        other = OtherApplication()
        try:
            other.take_focus()
            time.sleep(0.5)
            frozen = show.caption()
            cpu_before = show.cpu_seconds()
            time.sleep(2.0)
            check(show.caption() == frozen, "caption changed while paused: %s -> %s" % (frozen, show.caption()))
            used = show.cpu_seconds() - cpu_before
            check(used <= 0.1, "used %.2f s of processor time in 2 s of pause" % used)
            show.activate()
            regained = time.monotonic()
            time.sleep(1.2)
            check(show.caption() == frozen, "resumed before two seconds had passed")
            wait_for(lambda: show.caption() != frozen, 4, "the show to resume")
            waited = time.monotonic() - regained
            check(1.5 <= waited <= 3.5, "resumed %.2f s after the focus came back" % waited)
        finally:
            other.close()


def test_focus_loss_after_a_start_up_box_still_pauses():
    # Any start-up box: the module's, a texture's.
    for missing, caption in ((os.path.join("media", "musica"), "Sound"),
                             (os.path.join("media", "texturas", "flare.jpg"), "BMP Unit")):
        folder = make_media_folder()
        try:
            path = os.path.join(folder, missing)
            if os.path.isdir(path):
                shutil.rmtree(path)
            else:
                os.unlink(path)
            with Show(folder=folder) as show:
                dismiss_box(find_box(caption), caption)
                show.find_window()
                show.activate()
                time.sleep(2.5)
                other = OtherApplication()
                try:
                    other.take_focus()
                    time.sleep(0.8)  # the loss is reported once the focus moves after the box have settled
                    frozen = show.caption()
                    time.sleep(1.5)
                    check(show.caption() == frozen, "after the %r box the show ran on without the focus: %s -> %s"
                          % (caption, frozen, show.caption()))
                    show.activate()
                    wait_for(lambda: show.caption() != frozen, 5, "the show to resume")
                finally:
                    other.close()
                show.key("Escape")
                check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


def lit_share_of_screen():
    """Share of sampled screen bytes brighter than 6 % grey."""
    sample = Screenshot().data[::61]
    return sum(1 for value in sample if value > 16) / len(sample)


def test_without_opengl_the_window_is_black_and_stays_black():
    width, height = screen_size()
    behind = subprocess.Popen(["xmessage", "-geometry", "%dx%d+0+0" % (width, height), "-bg", "white", "-title", "behind", "behind"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: lit_share_of_screen() > 0.5, 10, "a white window over the screen")
        with Show(extra_env={"SDL_OPENGL_LIBRARY": "/nonexistent/libGL.so.1"}) as show:
            dismiss_box(find_box("SetPixelFormat"), "SetPixelFormat")
            show.find_window()
            show.activate()
            time.sleep(0.5)
            check(lit_share_of_screen() < 0.01, "the window without OpenGL shows what is behind it")
            # Nothing to present: the frames still take their period, not a busy loop of captions.
            fps = wait_for(lambda: show.caption()[0], 5, "a frame rate in the caption")
            check(fps <= 70, "%d frames a second without OpenGL" % fps)
            other = OtherApplication()  # covers part of the window, then uncovers it: an exposure
            try:
                other.take_focus()
                time.sleep(0.3)
            finally:
                other.close()
            show.activate()
            time.sleep(0.5)
            check(lit_share_of_screen() < 0.01, "the window without OpenGL is not black after an exposure")
            show.key("Escape")
            check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)
    finally:
        behind.kill()
        behind.wait(10)


def test_a_box_naming_a_photo_under_deep_folders_shows_within_the_screen():
    folder = make_media_folder()
    try:
        deep = os.path.join("media", "fotos", *(["carpeta-" + "x" * 190] * 19))
        os.makedirs(os.path.join(folder, deep))
        with open(os.path.join(folder, deep, "rota.jpg"), "wb") as photo:
            photo.write(b"not a picture" * 10)
        check(len(os.path.join(deep, "rota.jpg")) > 3600, "the path is only %d long" % len(deep))
        with Show(folder=folder) as show:
            box = find_box("BMP Unit")
            width = int(re.search(r"Width:\s+(\d+)", run(["xwininfo", "-id", box]).stdout).group(1))
            check(width <= screen_size()[0], "the box is %d pixels wide" % width)
            dismiss_box(box, "BMP Unit")
            show.find_window()
            show.key("Escape")
            check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)
            check("BMP Unit" not in show.error_output(), "the box text went to standard error")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def test_a_window_larger_than_the_screen_is_cut_to_the_desktop():
    screen_width, screen_height = screen_size()
    for asked in ((16384, 16384), (640, 16384)):
        with Show(args=["--window", "%dx%d" % asked]) as show:
            show.find_window()
            width, height = show.geometry()[2:]
            check(width <= screen_width and height <= screen_height, "--window %dx%d made a %dx%d window on a %dx%d screen"
                  % (asked + (width, height, screen_width, screen_height)))
            check(asked[0] > screen_width or width == asked[0], "a width that fits was changed to %d" % width)
            warning = re.search(r"a %dx%d window does not fit on the desktop \((\d+)x(\d+)\); the window is (\d+)x(\d+)"
                                % asked, show.error_output())
            check(warning, "no warning naming the size used: %r" % show.error_output())
            used = (int(warning.group(3)), int(warning.group(4)))
            check(used == (min(asked[0], int(warning.group(1))), min(asked[1], int(warning.group(2)))),
                  "the size used %s is not the asked one cut to the desktop" % (used,))
            check(used[0] <= screen_width and used[1] <= screen_height, "the size used %s exceeds the screen" % (used,))
            show.key("Escape")
            check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)


def test_the_window_has_the_frame_caption_from_its_creation():
    # While a start-up box is up the main window exists, not yet shown: its title is already the frame
    # caption, so no other caption is ever seen.
    folder = make_media_folder()
    try:
        os.unlink(os.path.join(folder, "media", "texturas", "flare.jpg"))
        with Show(folder=folder) as show:
            box = find_box("BMP Unit")
            titles = [run(["xdotool", "getwindowname", window]).stdout.strip() for window in
                      run(["xdotool", "search", "--pid", str(show.process.pid)]).stdout.split()]
            check(any(CAPTION.match(title) for title in titles), "no window with the frame caption: %r" % titles)
            check("Form1" not in titles, "a window titled Form1 during start-up: %r" % titles)
            dismiss_box(box, "BMP Unit")
            show.find_window()
            show.key("Escape")
            check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def test_escape_ends_with_code_zero():
    with Show() as show:
        show.find_window()
        show.key("Escape")
        check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)


def test_other_keys_do_nothing_and_escape_with_modifier_closes():
    with Show() as show:
        show.find_window()
        for key in ("a", "Return", "space", "F4", "q"):
            show.key(key)
        time.sleep(0.5)
        check(show.process.poll() is None, "a key other than Escape ended the show")
        show.key("shift+Escape")
        check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)


@posix_only("POSIX signals; on Windows Ctrl+C in the console and the window's close end the show")
def test_sigterm_sigint_and_sighup_run_the_teardown_and_exit_zero():
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        with Show() as show:
            show.find_window()
            show.process.send_signal(sig)
            check(show.wait_exit() == 0, "exit code %s after %s" % (show.process.returncode, sig.name))


def test_window_manager_close_exits_zero():
    with Show() as show:
        show.find_window()
        show.key("alt+F4")  # the window manager's close binding
        code = show.wait_exit()
        check(code == 0, "exit code %s" % code)


def test_the_window_close_ends_the_show():
    # The close a task bar or the title bar's button asks for: the show ends as on Escape, with its
    # teardown, and in a window as well as full screen.
    for args in ([], ["--window", "640x400"]):
        with Show(args=args) as show:
            show.find_window()
            _, start = show.caption()
            wait_for(lambda: show.caption()[1] > start + 300, 10, "the show's clock to advance")
            close_window(show.window)
            code = show.wait_exit()
            check(code == 0, "exit code %s after the close of the window %s" % (code, args))
            check(show.error_output() == "", "standard error: %r" % show.error_output())


@windows_only
def test_ctrl_c_in_the_console_ends_the_show():
    # Ctrl+C in the console the show was started from: the teardown, then exit code 0.
    with Show(console=True) as show:
        show.find_window(timeout=60)
        _, start = show.caption()
        wait_for(lambda: show.caption()[1] > start + 300, 10, "the show's clock to advance")
        show.console_event("c")
        code = show.wait_exit()
        check(code == 0, "exit code %s after Ctrl+C; standard error %r" % (code, show.error_output()))


@posix_only("an X display the environment names; a Windows program always has its desktop")
def test_no_display_is_a_clear_error():
    # With XDG_RUNTIME_DIR unset too, as in a plain SSH session or a container: nothing but the program's
    # own lines on standard error.
    for drop in (("DISPLAY", "WAYLAND_DISPLAY"), ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")):
        env = {k: v for k, v in os.environ.items() if k not in drop}
        result = subprocess.run([BINARY], env=env, capture_output=True, text=True, timeout=20)
        check(result.returncode != 0, "exit code 0 without a display")
        check("display" in result.stderr, "no clear message: %r" % result.stderr)
        others = [line for line in result.stderr.splitlines() if not line.startswith("darorad: ")]
        check(not others, "without %s, lines not from the program: %r" % (", ".join(drop), others))


@posix_only("ALSA and XDG_RUNTIME_DIR are Linux's")
def test_looking_for_a_sound_device_writes_nothing_of_its_own():
    # ALSA looked for directly, XDG_RUNTIME_DIR unset: on a machine without a sound card the libraries
    # would write their own lines; only the program's own (its name, or a box's caption) may come.
    env = {k: v for k, v in os.environ.items() if k != "XDG_RUNTIME_DIR"}
    env["SDL_AUDIODRIVER"] = "alsa"
    with Show(env=env) as show:
        start_through_boxes(show)
        show.key("Escape")
        check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)
        own = ("darorad",) + tuple(caption + ":" for caption in BOX_CAPTIONS)
        others = [line for line in show.error_output().splitlines() if not line.startswith(own)]
        check(not others, "lines not from the program: %r" % others[:5])


if __name__ == "__main__":
    main([test_window_covers_screen_and_caption_counts,
          test_without_a_window_manager_the_window_still_covers_the_screen,
          test_focus_loss_pauses_and_regain_resumes_two_seconds_later,
          test_focus_loss_after_a_start_up_box_still_pauses,
          test_without_opengl_the_window_is_black_and_stays_black,
          test_a_box_naming_a_photo_under_deep_folders_shows_within_the_screen,
          test_a_window_larger_than_the_screen_is_cut_to_the_desktop,
          test_the_window_has_the_frame_caption_from_its_creation,
          test_escape_ends_with_code_zero,
          test_other_keys_do_nothing_and_escape_with_modifier_closes,
          test_sigterm_sigint_and_sighup_run_the_teardown_and_exit_zero,
          test_window_manager_close_exits_zero,
          test_the_window_close_ends_the_show,
          test_ctrl_c_in_the_console_ends_the_show,
          test_no_display_is_a_clear_error,
          test_looking_for_a_sound_device_writes_nothing_of_its_own])
