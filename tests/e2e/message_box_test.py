#!/usr/bin/env python3
"""The show's message boxes and the helper program that draws them (darorad-box beside darorad): nothing in
the environment turns the show into something else, the helper's ending touches only its own processes,
a box goes away with the show however the show ends, and without the helper the boxes' texts go to
standard error while the show goes on."""
import os
import select
import shutil
import signal
import subprocess
import tempfile

from harness import (BINARY, BOX_HELPER, ON_WINE, Failure, Show, box_window, boxes_captioned, check, find_box, main,
                     make_media_folder, posix_only, run, wait_for)

HELPER_IS_LINUX_ONLY = "the box helper is a Linux process; on Windows the show draws SDL's box in its own process"

# Variables that read like a request to be a message box; the show heeds none of them.
BOX_MARKERS = ("DARORAD_SHOW_MESSAGE_BOX",)


def marker_values():
    """Values from empty to plausible (a parent's process id and box flags, as the test is the parent)."""
    return ("", "1", "box", "%d,0" % os.getpid(), "%d,16" % os.getpid())


def without_markers():
    return {k: v for k, v in os.environ.items() if k not in BOX_MARKERS}


def box_processes():
    """Ids of the live processes running the helper's file: helpers and the children that draw their boxes
    (none on Windows, where the show draws its boxes itself)."""
    if ON_WINE:
        return []
    helper = os.path.realpath(BOX_HELPER)
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.readlink("/proc/%s/exe" % entry) != helper:
                continue
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:  # gone, a zombie, or another user's
            continue
        if fields[0] != "Z":
            found.append((int(entry), int(fields[1])))
    return found


def box_request(caption, text, icon=""):
    """The helper's request: the icon, caption and text as netstrings."""
    return b"".join(b"%d:%s," % (len(field), field) for field in (icon.encode(), caption.encode(), text.encode()))


def test_a_box_marker_in_the_environment_changes_nothing():
    folder = tempfile.mkdtemp(prefix="darorad-marker-")
    try:
        # Two arguments each, refused at once: the answer must be the same with any marker set.
        two_arguments = [["--media", os.path.join(folder, "no such folder")],
                         ["--record", os.path.join(folder, "card.txt")],
                         ["--window", "800by600"]]
        for args in two_arguments:
            plain = run([BINARY] + args, env=without_markers(), cwd=folder, timeout=30)
            check(plain.returncode == 2, "%s: exit %d without a marker" % (args, plain.returncode))
            for marker in BOX_MARKERS:
                for value in marker_values():
                    try:
                        marked = run([BINARY] + args, env=dict(without_markers(), **{marker: value}), cwd=folder,
                                     timeout=30)
                    except subprocess.TimeoutExpired:
                        raise Failure("%s with %s=%r did not end (a box captioned %r?)" %
                                      (args, marker, value, args[0]))
                    check((marked.returncode, marked.stdout, marked.stderr) ==
                          (plain.returncode, plain.stdout, plain.stderr),
                          "%s with %s=%r: exit %d, %r; without it: exit %d, %r" %
                          (args, marker, value, marked.returncode, marked.stderr, plain.returncode, plain.stderr))
        # And a show in a window, started with a plausible marker, runs and ends as any show.
        markers = {marker: "%d,16" % os.getpid() for marker in BOX_MARKERS}
        with Show(env=without_markers(), extra_env=markers, args=["--window", "800x600"]) as show:
            show.find_window(timeout=60)
            check(not boxes_captioned("--window"), "a box captioned with the first argument")
            show.key("Escape")
            check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def read_line(stream, timeout):
    ready, _, _ = select.select([stream], [], [], timeout)
    check(ready, "no line within %.0f s" % timeout)
    return stream.readline().decode().strip()


@posix_only(HELPER_IS_LINUX_ONLY)
def test_a_signal_to_the_helper_ends_it_and_its_box_and_nothing_else():
    # The helper started by hand from a shell that leads a session of its own: whatever ends the helper, the
    # shell goes on and says how the helper ended. The text is longer than a pipe holds at once.
    text = "\n".join("%04d " % i + "\u00f1" * 90 for i in range(700))
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGKILL):
        caption = "Helper test %d %s" % (os.getpid(), sig.name)
        shell = subprocess.Popen(["sh", "-c", '"$0"; echo "helper ended: $?"; exec sleep 120', BOX_HELPER],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, start_new_session=True)
        try:
            shell.stdin.write(box_request(caption, text, "error"))
            shell.stdin.flush()
            find_box(caption, timeout=30)
            helpers = [pid for pid, parent in box_processes() if parent == shell.pid]
            check(len(helpers) == 1, "helpers started by the shell: %s" % helpers)
            drawing = [pid for pid, _ in box_processes()]
            os.kill(helpers[0], sig)
            check(read_line(shell.stdout, 20) == "helper ended: %d" % (128 + sig),
                  "the helper did not end as %s ends a program" % sig.name)
            wait_for(lambda: box_window(caption) is None, 20, "the box to go after %s" % sig.name)
            wait_for(lambda: not set(drawing) & {pid for pid, _ in box_processes()}, 20,
                     "every process of the helper to end after %s" % sig.name)
            check(shell.poll() is None, "the shell that started the helper ended with %s" % shell.returncode)
        finally:
            os.killpg(shell.pid, signal.SIGKILL)  # the shell's own session: what this test started
            shell.wait(10)
            shell.stdin.close()
            shell.stdout.close()


def test_the_box_goes_when_the_show_is_killed():
    folder = make_media_folder()
    try:
        os.unlink(os.path.join(folder, "media", "texturas", "flare.jpg"))
        killers = {"the show alone": lambda pid: os.kill(pid, signal.SIGKILL),
                   "the show's process group": lambda pid: os.killpg(pid, signal.SIGKILL)}
        for what, kill in killers.items():
            with Show(folder=folder) as show:
                find_box("BMP Unit", timeout=30, show=show)
                drawing = [pid for pid, _ in box_processes()]
                check(drawing or ON_WINE, "no process of the helper while the box is up")
                kill(show.process.pid)
                show.process.wait(10)
                wait_for(lambda: box_window("BMP Unit") is None, 20, "the box to go when %s was killed" % what)
                wait_for(lambda: not set(drawing) & {pid for pid, _ in box_processes()}, 20,
                         "the helper to end when %s was killed" % what)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


@posix_only(HELPER_IS_LINUX_ONLY)
def test_without_the_helper_boxes_go_to_standard_error_and_the_show_goes_on():
    folder = make_media_folder()
    programs = tempfile.mkdtemp(prefix="darorad-alone-")
    try:
        os.unlink(os.path.join(folder, "media", "texturas", "flare.jpg"))
        shown = os.path.join(programs, "darorad")
        shutil.copy2(BINARY, shown)
        helper = os.path.join(programs, "darorad-box")
        for what in ("missing", "not executable"):
            if what == "not executable":
                shutil.copy(BOX_HELPER, helper)
                os.chmod(helper, 0o644)
            with Show(folder=folder, binary=shown) as show:
                show.find_window(timeout=60)
                check(not boxes_captioned("BMP Unit"), "a box came up with the helper %s" % what)
                errors = show.error_output()
                check("BMP Unit: " in errors and "flare.jpg" in errors,
                      "the box's caption and text are not on standard error (helper %s): %r" % (what, errors))
                check(helper in errors, "standard error does not name the helper (%s): %r" % (what, errors))
                show.key("Escape")
                check(show.wait_exit() == 0, "exit code %s (helper %s)" % (show.process.returncode, what))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(programs, ignore_errors=True)


if __name__ == "__main__":
    main([test_a_box_marker_in_the_environment_changes_nothing,
          test_a_signal_to_the_helper_ends_it_and_its_box_and_nothing_else,
          test_the_box_goes_when_the_show_is_killed,
          test_without_the_helper_boxes_go_to_standard_error_and_the_show_goes_on])
