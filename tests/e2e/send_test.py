#!/usr/bin/env python3
"""A recording made to be sent, the real program with DISPLAY unset: files that stay under the size asked
for and play in Chromium, the length chosen when none is given (against the scroller's and the flash
card's rules worked out here), and an ending that fades to black and silence unless --no-fade.
"""
import array
import os
import re
import shutil
import signal
import struct
import subprocess
import time

import browser
from harness import BINARY, CONSOLE_CONTROL, ON_WINE, check, command, main
from record_test import environment, media, record, scratch


def float32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def frame_ms(k, fps):
    return k * 1000 // fps


def card_gone_ms(fps, height, last_line=12):
    """When the last greeting line has passed the top edge and the flash card has faded, stepping the
    scroller (0.8 px a frame inside 103.1 s..200 s) and the card (from 143.85 s, 0.002 a frame)."""
    lines_gone = flash_gone = None
    offset, alpha, lit, k = 0.0, 0.0, False, 0
    while lines_gone is None or flash_gone is None:
        ms = frame_ms(k, fps)
        if lines_gone is None:
            if ms >= 200000:
                lines_gone = ms
            elif ms > 103100:
                offset = float32(offset + 0.8)
                if round(offset - 60 * last_line) > height:
                    lines_gone = ms
        if flash_gone is None:
            if ms >= 200000:
                flash_gone = ms
            elif ms > 143850:
                colour = alpha
                if alpha == 0:
                    alpha = 1.0
                alpha = float32(alpha - 0.002)
                if colour > 0:
                    lit = True
                elif lit:
                    flash_gone = ms
        k += 1
    return max(lines_gone, flash_gone)


def chosen_length(args):
    """Starts a recording and reads the length it says it chose, then stops it (Ctrl+C on Windows)."""
    starter = [CONSOLE_CONTROL] if ON_WINE else []
    process = subprocess.Popen(command(starter + [BINARY, "--record"] + args), cwd=media(), env=environment(),
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            line = process.stderr.readline()
            check(line, "the recording ended without naming its length")
            found = re.search(r"recording (\d+):(\d\d)\.(\d)", line)
            if found:
                return int(found.group(1)) * 60 + int(found.group(2)) + int(found.group(3)) / 10
        raise AssertionError("no length named within 120 s")
    finally:
        if starter:
            process.stdin.write("c\n")
            process.stdin.flush()
        else:
            process.send_signal(signal.SIGINT)
        process.communicate(timeout=60)


def test_without_a_length_the_recording_ends_a_few_seconds_after_the_card():
    out = scratch()
    for fps, width, height in ((30, 1280, 720), (60, 1920, 1080), (30, 640, 360), (60, 640, 360)):
        expected = min(card_gone_ms(fps, height) + 4000, 205000) / 1000
        path = os.path.join(out, "card.mp4")
        got = chosen_length([path, "--size", "%dx%d" % (width, height), "--fps", str(fps)])
        check(abs(got - expected) <= 1 / fps + 0.05, "%dx%d at %d: %.1f s, not %.3f s" % (width, height, fps, got,
                                                                                           expected))
        check(not os.path.exists(path), "a stopped recording left %s" % path)
        print("  %dx%d at %d frames/s: %.1f s (the card gone at %.3f s)" % (width, height, fps, got, expected - 4),
              flush=True)


def decoded_sound(path):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:a", "-f", "f32le", "-ac", "2", "-ar",
                          "48000", "-"], capture_output=True, timeout=120, check=True).stdout
    return array.array("f", raw)


def last_frame_brightness(path):
    """The mean of the last decoded frame's R, G and B bytes."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-sseof", "-0.1", "-i", path, "-map", "0:v", "-f", "rawvideo",
                          "-pix_fmt", "rgb24", "-"], capture_output=True, timeout=120, check=True).stdout
    check(raw, "%s: no last frame decoded" % path)
    frame = raw[-192 * 108 * 3:]
    return sum(frame) / len(frame)


def test_the_ending_fades_to_black_and_silence_unless_no_fade():
    out = scratch()
    for ending in ("mp4", "webm"):
        peaks = {}
        for fade in (True, False):
            path = os.path.join(out, "%s.%s" % ("fade" if fade else "cut", ending))
            result = record([path, "--size", "192x108", "--fps", "30", "--length", "4"] + ([] if fade else ["--no-fade"]))
            check(result.returncode == 0, "%s: exit %d: %s" % (path, result.returncode, result.stderr))
            sound = decoded_sound(path)
            last = sound[-2 * 4800:]  # the last 100 ms
            peaks[fade] = (last_frame_brightness(path), max(abs(s) for s in last))
        check(peaks[True][0] < 1, "%s: the faded last frame is not black (mean %.2f)" % (ending, peaks[True][0]))
        check(peaks[False][0] > 10, "%s: with --no-fade the last frame is dark too (mean %.2f)" % (
            ending, peaks[False][0]))
        check(peaks[True][1] < 0.002, "%s: the faded last 100 ms are not silent (peak %.4f)" % (ending, peaks[True][1]))
        check(peaks[False][1] > 0.02, "%s: the music is silent at the end without a fade (peak %.4f)" % (
            ending, peaks[False][1]))


def test_a_size_target_is_kept_and_the_file_plays():
    out = scratch()
    cases = [("card.mp4", "400K"), ("card.mp4", "1.5M"), ("card.webm", "700K")]
    for name, target in cases:
        path = os.path.join(out, target + "-" + name)
        result = record([path, "--size", "320x180", "--fps", "30", "--length", "6", "--max-size", target])
        check(result.returncode == 0, "%s: exit %d: %s" % (path, result.returncode, result.stderr))
        limit = float(target[:-1]) * {"K": 1e3, "M": 1e6}[target[-1]]
        size = os.path.getsize(path)
        check(size < limit, "%s: %d bytes, not under %s" % (path, size, target))
        probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                               capture_output=True, text=True, timeout=60, check=True).stdout
        check(abs(float(probe) - 6.0) < 0.1, "%s: %s s long" % (path, probe.strip()))
        if name.endswith(".mp4") and not browser.can_play('video/mp4; codecs="avc1.640028, mp4a.40.2"'):
            continue
        report = browser.play(path, timeout=60)
        check("error" not in report, "%s: %s" % (path, report))
        check(report["litPixels"] > report["pixels"] // 100, "%s: a black frame: %s" % (path, report))
        print("  %s under %s: %d bytes, plays in Chromium" % (name, target, size), flush=True)

    # A size no picture fits is refused before any work, with the smallest sensible one.
    path = os.path.join(out, "tiny.mp4")
    result = record([path, "--size", "1920x1080", "--fps", "60", "--length", "60", "--max-size", "1M"])
    check(result.returncode == 2, "exit %d: %s" % (result.returncode, result.stderr))
    check(re.search(r"too small .* it needs at least [0-9.]+ MB", result.stderr), result.stderr)
    check(not os.path.exists(path), "a refused request left %s" % path)


if __name__ == "__main__":
    try:
        main([test_without_a_length_the_recording_ends_a_few_seconds_after_the_card,
              test_the_ending_fades_to_black_and_silence_unless_no_fade,
              test_a_size_target_is_kept_and_the_file_plays])
    finally:
        import record_test
        for folder in record_test.SCRATCH + ([record_test.MEDIA] if record_test.MEDIA else []):
            shutil.rmtree(folder, ignore_errors=True)
