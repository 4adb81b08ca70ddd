#!/usr/bin/env python3
"""The show itself, end to end: its clock, late frames under a fast clock, the greeting lines found by
their glyphs, and start-up with broken media (its boxes in order, then the show)."""
import contextlib
import math
import os
import shutil
import subprocess
import tempfile
import time

from harness import (ON_WINE, Failure, Screenshot, Show, box_window, check, dismiss_box, fast_clock_env, find_box,
                     main, make_media_folder, run, wait_for)

GREETING_LINES = ["Tulumbo", "quiere", "una feliz navidad", "------------------", "Credits:", "Halcon Rojo",
                  "Tio Nevado", "Raton Veloz", "Mago", "Lobo Gris", "Buho", "Mano de Hierro", "Y TU!!!"]
LINE_SPACING = 60          # pixels from one line's baseline to the next one's
SWAY_CENTRE, SWAY_HALF = 200, 30  # a line starts at x = centre + half * sin(ms / 1000 - 0.3 * index)
SWAY_LAG = 0.3             # radians each line lags behind the line above it
SCROLLER_FROM_MS = 103100  # the lines are drawn only after this show time
SEARCH_X = (100, 400)      # where a line's first inked column is looked for
# The fast clock's rate. The scroller moves a step a frame, so its lines rise with the frames drawn: under
# wine, whose frames come slower on a busy machine, the clock runs slower to leave them as many.
FAST = 4 if ON_WINE else 10

# The boxes of a start-up with a missing die face, three photos and no module, in the order they come.
BROKEN_MEDIA_BOXES = ["BMP Unit", "Darorad", "Sound"]
OTHER_BOXES = ["Sonido"]   # the sound system's own boxes, which must not come with the dummy driver


def shot_path(name):
    return os.path.join(tempfile.gettempdir(), "darorad-show-%s.png" % name)


def wait_for_show_time(show, ms, timeout):
    return wait_for(lambda: show.caption()[1] >= ms and show.caption()[1], timeout, "show time %d ms" % ms)


def timed_screenshot(show):
    """A screenshot and the range of show times (ms) its frame can have. The caption is set at the start
    of each frame, so the frame on the screen is at most one frame older than the caption read before the
    screenshot, and no newer than the one read after it. A frame lasts about 1000 / FPS ms of show time."""
    fps, before = show.caption()
    shot = Screenshot()
    return shot, before - 2 * 1000 // max(fps, 1) - 50, show.caption()[1]


class Template:
    """A greeting line much as the show writes it: monochrome glyphs of the font the show asks fontconfig
    for, 18 pixels to the em, trimmed to the first inked column. Rows top first, as integers with bit x =
    column x of the ink."""

    def __init__(self, text, font):
        out = subprocess.run(["convert", "-background", "black", "-fill", "white", "-font", font,
                              "-density", "72", "-pointsize", "18", "+antialias", "label:" + text,
                              "-depth", "8", "pgm:-"], capture_output=True, timeout=20).stdout
        magic, size, _, data = out.split(b"\n", 3)
        check(magic == b"P5", "convert did not render %r" % text)
        width, height = map(int, size.split())
        rows = [sum(1 << x for x in range(width) if data[y * width + x] > 127) for y in range(height)]
        left = min((r & -r).bit_length() - 1 for r in rows if r)
        self.rows = [r >> left for r in rows]
        self.width = max(r.bit_length() for r in self.rows)
        ink = lambda x, y: 0 <= y < height and 0 <= x < self.width and (self.rows[y] >> x) & 1
        # Ink with ink to its left and right: where the show's hinting and this rendering agree (they may
        # differ by a column at the edge of a stem).
        self.inner = [(x, y) for y in range(height) for x in range(self.width)
                      if ink(x, y) and ink(x - 1, y) and ink(x + 1, y)]
        check(self.inner, "%r has no stroke three pixels wide" % text)
        gaps = [(x, y) for y in range(height) for x in range(self.width) if not ink(x, y)]
        self.gaps = gaps[::max(1, len(gaps) // 48)]
        self.inked = sum(r.bit_count() for r in self.rows)
        self.blank = self.width * height - self.inked

    def find(self, white, x0, xs):
        """(x, top) of each place where the line stands in white on a background that is not white: at
        most 3 % of its ink missing and at most 30 % of the blank of its box white as well."""
        full = (1 << self.width) - 1
        window = 0
        for x in xs:
            window |= 1 << (x - x0)
        hits = []
        for top in range(len(white) - len(self.rows) + 1):
            candidates = window
            for x, y in self.inner:
                candidates &= white[top + y] >> x
                if not candidates:
                    break
            if candidates:
                blank_white = [white[top + y] >> x for x, y in self.gaps]
                candidates &= ~at_least(blank_white, int(len(self.gaps) * 0.3) + 1)
            while candidates:
                lowest = candidates & -candidates
                candidates ^= lowest
                shift = lowest.bit_length() - 1
                missing = extra = 0
                for row, ink in zip(white[top:], self.rows):
                    seen = (row >> shift) & full
                    missing += (ink & ~seen).bit_count()
                    extra += (seen & ~ink).bit_count()
                    if missing > self.inked * 0.03 or extra > self.blank * 0.3:
                        break
                else:
                    hits.append((x0 + shift, top))
        return hits


def at_least(masks, n):
    """The bits set in at least n of the masks, counted for all bits at once in binary counter planes."""
    planes = [0] * max(1, len(masks).bit_length())
    for carry in masks:
        for i in range(len(planes)):
            if not carry:
                break
            planes[i], carry = planes[i] ^ carry, planes[i] & carry
    above, equal = 0, -1
    for i in reversed(range(len(planes))):
        if (n >> i) & 1:
            equal &= planes[i]
        else:
            above |= equal & planes[i]
            equal &= ~planes[i]
    return above | equal if n < 1 << len(planes) else 0


def font_file():
    result = run(["fc-match", "-f", "%{file}", "Arial:bold"])
    check(result.returncode == 0 and os.path.exists(result.stdout), "fontconfig finds no Arial:bold")
    return result.stdout


def greeting_lines_on(shot, templates):
    """index -> list of (x, top) where that greeting line is seen in white."""
    x0, x1 = SEARCH_X[0], SEARCH_X[1] + max(t.width for t in templates)
    white = shot.white_rows(x0, x1)
    found = {}
    for index, template in enumerate(templates):
        hits = template.find(white, x0, range(*SEARCH_X))
        if hits:
            found[index] = hits
    return found


def sway_fits(found, earliest_ms, latest_ms):
    """Whether one show time in the range puts every line's first inked column where the sway does:
    the line's start (to the nearest pixel) plus the first glyph's bearing of 0 to 2 pixels."""
    for ms in range(int(earliest_ms), int(latest_ms) + 1, 5):
        if all(abs(x - 1 - (SWAY_CENTRE + SWAY_HALF * math.sin(ms / 1000 - SWAY_LAG * i))) <= 2.5
               for i, hits in found.items() for x, _ in hits):
            return True
    return False


def check_greeting_lines(found, earliest, latest, name, shot):
    where = lambda: "%s (saved %s)" % (found, shot.save(shot_path(name)))
    # Line i stands LINE_SPACING * i pixels below line 0.
    line_zero_tops = {top - LINE_SPACING * i for i, hits in found.items() for _, top in hits}
    check(max(line_zero_tops) - min(line_zero_tops) <= 1, "lines not %d px apart: %s" % (LINE_SPACING, where()))
    for i, hits in found.items():
        for x, _ in hits:
            check(SWAY_CENTRE - SWAY_HALF - 1 <= x <= SWAY_CENTRE + SWAY_HALF + 3,
                  "line %d starts at x = %d, outside the sway: %s" % (i, x, where()))
    check(sway_fits(found, earliest, latest),
          "no show time from %d to %d ms sways the lines so: %s" % (earliest, latest, where()))


@contextlib.contextmanager
def telling_errors(show):
    """Adds what the show wrote on standard error to a failure."""
    try:
        yield
    except Failure as failure:
        raise Failure("%s; the show's standard error: %r" % (failure, show.error_output())) from None


def test_caption_clock_advances_and_the_show_at_45_s_is_not_black():
    with Show(extra_env=fast_clock_env(FAST)) as show:
        show.find_window()
        readings = []
        real_start = time.monotonic()
        while time.monotonic() - real_start < 1.0:
            readings.append(show.caption()[1])
            time.sleep(0.1)
        real_ms = (time.monotonic() - real_start) * 1000
        check(readings == sorted(readings), "the caption's clock went back: %s" % readings)
        gained = readings[-1] - readings[0]
        check(gained >= 3 * (real_ms - 200), "the caption's clock gained %d ms in %d ms at %dx speed"
              % (gained, real_ms, FAST))
        wait_for_show_time(show, 45000, 30)
        shot, earliest, latest = timed_screenshot(show)
        check(latest <= 50000, "the screenshot came at %d ms, well after 45 s" % latest)
        lit, colours = 0, set()
        for at in range(0, len(shot.data), 3 * 7):  # every seventh pixel
            r, g, b = shot.data[at:at + 3]
            lit += max(r, g, b) > 38
            colours.add((r >> 4, g >> 4, b >> 4))
        sampled = len(shot.data) // (3 * 7)
        check(lit >= sampled // 2, "only %d of %d sampled pixels lit at %d ms (saved %s)"
              % (lit, sampled, latest, shot.save(shot_path("45s"))))
        check(len(colours) >= 50, "only %d colours at %d ms (saved %s)"
              % (len(colours), latest, shot.save(shot_path("45s"))))
        show.key("Escape")
        check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)


def test_greeting_lines_rise_white_on_the_left_after_103_s():
    # Without the module the pulse stays 0, so the lines are white.
    folder = make_media_folder()
    templates = [Template(text, font_file()) for text in GREETING_LINES]
    try:
        shutil.rmtree(os.path.join(folder, "media", "musica"))
        with Show(folder=folder, extra_env=fast_clock_env(FAST)) as show:
            dismiss_box(find_box("Sound", unexpected=OTHER_BOXES), "Sound")
            show.find_window()

            wait_for_show_time(show, 92000, 40)
            shot, earliest, latest = timed_screenshot(show)
            check(latest <= SCROLLER_FROM_MS, "the early screenshot came too late, at %d ms" % latest)
            early = greeting_lines_on(shot, templates)
            check(not early, "greeting lines before %d ms, at %d ms: %s (saved %s)"
                  % (SCROLLER_FROM_MS, latest, early, shot.save(shot_path("before-103s"))))

            # One line alone may stand on a white part of the picture: look again a little later then.
            wait_for_show_time(show, 118000, 30)
            while True:
                shot, earliest, latest = timed_screenshot(show)
                found = greeting_lines_on(shot, templates)
                if found:
                    check_greeting_lines(found, earliest, latest, "120s", shot)
                if len(found) >= 2 or latest > 135000:
                    break
                wait_for_show_time(show, latest + 3000, 10)
            check(found, "no greeting line seen from 118 s to %d ms (saved %s)"
                  % (latest, shot.save(shot_path("120s"))))
            check(latest < 200000, "the late screenshot came after the scroller, at %d ms" % latest)
            show.key("Escape")
            check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def test_broken_media_boxes_come_in_order_then_the_show_runs():
    folder = make_media_folder()
    try:
        media = os.path.join(folder, "media")
        os.unlink(os.path.join(media, "texturas", "Dado-3.jpg"))
        shutil.rmtree(os.path.join(media, "musica"))
        photos = os.path.join(media, "fotos")
        shutil.rmtree(os.path.join(photos, "viaje"))
        for name in sorted(os.listdir(photos))[3:]:
            os.unlink(os.path.join(photos, name))
        check(len(os.listdir(photos)) == 3, "the photo folder holds %s" % os.listdir(photos))

        for caption in BROKEN_MEDIA_BOXES + OTHER_BOXES:
            check(box_window(caption) is None, "a box %r is on the screen before the show starts" % caption)
        with Show(folder=folder) as show, telling_errors(show):
            for k, caption in enumerate(BROKEN_MEDIA_BOXES):
                others = [c for c in BROKEN_MEDIA_BOXES + OTHER_BOXES if c != caption]
                box = find_box(caption, unexpected=others)
                check(show.process.poll() is None, "the show exited with %s" % show.process.returncode)
                if k == len(BROKEN_MEDIA_BOXES) - 1:
                    time.sleep(2.0)  # time spent on a box is start-up, not show time
                    dismissed = time.monotonic()
                dismiss_box(box, caption)
            show.find_window(timeout=15)
            first = show.caption()[1]
            # The clock starts once the last box is gone, so it cannot read more than the time since the key
            # that dismissed it (which on a loaded machine, or under wine, may be seconds); had the 2 s on
            # the box counted, it would read 2000 ms more.
            since = (time.monotonic() - dismissed) * 1000
            check(first <= since + 100, "the show's clock read %d ms %d ms after the last box was dismissed"
                  % (first, since))
            wait_for(lambda: show.caption()[1] > first + 500, 5, "the show's clock to advance")
            for caption in BROKEN_MEDIA_BOXES + OTHER_BOXES:
                check(box_window(caption) is None, "a box %r after start-up" % caption)
            show.key("Escape")
            check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main([test_caption_clock_advances_and_the_show_at_45_s_is_not_black,
          test_greeting_lines_rise_white_on_the_left_after_103_s,
          test_broken_media_boxes_come_in_order_then_the_show_runs])
