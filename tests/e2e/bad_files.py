"""Message boxes of the show as seen from the X server, and the bad media files the suite builds.

A box is a window whose name is one of the show's box captions; `xwininfo -root -tree` lists it (the
`xdotool search --name` of harness.py does not see SDL's boxes). Boxes are dismissed with Return sent
to the box window. Every wait has a bound.
"""
import os
import re
import struct
import subprocess
import time

from harness import CAPTION, Failure, check, run

BOX_CAPTIONS = ("BMP Unit", "Darorad", "Sound", "Sonido")
_TREE_LINE = re.compile(r'^\s*(0x[0-9a-f]+) "(.*)":', re.MULTILINE)


def open_boxes():
    """(window id, caption) of every window whose name is a box caption, in tree order."""
    tree = run(["xwininfo", "-root", "-tree"]).stdout
    return [(window, name) for window, name in _TREE_LINE.findall(tree) if name in BOX_CAPTIONS]


def _viewable(window):
    return "IsViewable" in run(["xwininfo", "-id", window]).stdout


def _show_window(show):
    out = run(["xdotool", "search", "--onlyvisible", "--pid", str(show.process.pid)]).stdout.split()
    for window in out:
        if CAPTION.match(show.caption_of(window)):
            return window
    return None


def start_through_boxes(show, timeout=60, resend_after=1.5):
    """Dismisses every box the show puts up during its start-up, in order, until its window shows the
    frame caption with no box left. Returns the captions of the boxes seen, in the order they came."""
    seen = []
    sent = {}  # box window -> time Return was last sent to it
    deadline = time.monotonic() + timeout
    while True:
        code = show.process.poll()
        check(code is None, "the show exited during start-up with %s after boxes %s" % (code, seen))
        boxes = open_boxes()
        for window, caption in boxes:
            if window not in sent:
                if not _viewable(window):
                    continue
                seen.append(caption)
            elif time.monotonic() - sent[window] < resend_after:
                continue
            run(["xdotool", "key", "--window", window, "Return"])
            sent[window] = time.monotonic()
        if not boxes:
            window = _show_window(show)
            if window:
                show.window = window
                return seen
        if time.monotonic() > deadline:
            raise Failure("start-up not over after %.0f s; boxes so far %s, open %s" % (timeout, seen, boxes))
        time.sleep(0.05)


# Bad files, written from the bytes of good ones.

def jpeg_frame_header(data):
    """Offset of the start-of-frame segment's height field in a JPEG (baseline or progressive)."""
    i = 2
    while i + 4 <= len(data):
        check(data[i] == 0xFF, "no JPEG marker at %d" % i)
        marker = data[i + 1]
        length = struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            return i + 5  # after the marker, the length and the sample precision
        i += 2 + length
    raise Failure("no start-of-frame segment")


def with_claimed_size(data, width, height):
    """The same JPEG with its frame header claiming width x height pixels."""
    at = jpeg_frame_header(data)
    return data[:at] + struct.pack(">HH", height, width) + data[at + 4:]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def convert(args, timeout=60):
    """ImageMagick's convert; the picture written is the last argument."""
    result = subprocess.run(["convert"] + list(args), capture_output=True, text=True, timeout=timeout)
    check(result.returncode == 0, "convert %s failed: %s" % (args, result.stderr))
