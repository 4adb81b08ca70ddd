#!/usr/bin/env python3
"""Command lines through the real binary with no display: help, version and every refusal end before any
window (without DISPLAY a show that got that far would fail with a display error and exit 1)."""
import os
import re
import shutil
import tempfile

from harness import BINARY, MAKE_MEDIA, check, main, run

NO_DISPLAY = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
HINT = "Run 'darorad --help' to see the options."


def write(folder, name, data):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def cases(folder):
    """(arguments, exit code, pattern the output must match); output is stdout for 0, stderr otherwise. A
    refusal (exit 2) of an option ends with the usage hint; one of a file that the options name does not."""
    fourteen = write(folder, "fourteen.txt", b"".join(b"line %d\n" % i for i in range(14)))
    bad_utf8 = write(folder, "bad.txt", b"Feliz\nA\xf1o\n")
    snowman = write(folder, "snow.txt", "Feliz A\u00f1o \u2603 \u2603\n".encode())
    old_mac = write(folder, "old mac.txt", b"".join(b"line %d\r" % i for i in range(14)))
    # Files far larger than any card's are refused from their first bytes, at once: one long line (1 GB,
    # sparse) and, in a media folder's saludo.txt, a line of NUL bytes.
    huge = write(folder, "huge.txt", b"Feliz\n")
    os.truncate(huge, 1 << 30)
    card = os.path.join(folder, "card")
    os.mkdir(card)
    write(card, "saludo.txt", b"\0" * (10 << 20))
    return [
        (["--help"], 0, r"Usage: darorad \[OPTIONS\].*--media DIR.*--record FILE"),
        (["--version"], 0, r"^darorad \d+\.\d+\.\d+\n$"),
        (["--bogus"], 2, r"^darorad: .*--bogus.*\n" + re.escape(HINT) + r"\n$"),
        (["photos"], 2, r"not expected: photos"),
        (["--window", "800by600"], 2, r'"800by600" is not a size'),
        (["--fit", "zoom"], 2, r'"zoom" is neither stretch nor crop'),
        (["--fps", "30"], 2, r"--fps .*needs --record"),
        (["--record", "a.mp4", "--fps", "0"], 2, r'--fps: "0"'),
        (["--record", "a.mp4", "--length", "nan"], 2, r'--length: "nan"'),
        (["--record", "a.mp4", "--size", "0x0"], 2, r'--size: "0x0"'),
        (["--record", "a.mp4", "--window"], 2, r"--window .*--record"),
        (["--window", "640x480", "--record", "a.mp4"], 2, r"--window .*--record"),
        (["--window", ""], 2, r'--window: ""'),
        (["one", "two", "three"], 2, r"not expected: one two three\n"),
        (["--media", os.path.join(folder, "no such folder")], 2, r"no such folder"),
        (["--lines", os.path.join(folder, "missing.txt")], 2, r"missing\.txt"),
        (["--lines", fourteen], 2, r"14 lines.*at most 13"),
        (["--lines", bad_utf8], 2, r"line 2 is not UTF-8 text \(a bad byte at column 2\); save the file as UTF-8 text"),
        (["--lines", old_mac], 2, r"old mac\.txt: 14 lines.*at most 13"),
        (["--lines", huge], 2, r"huge\.txt: line 2 is longer than 400 characters"),
        (["--media", card], 2, r"saludo\.txt: line 1 is longer than 400 characters"),
        # Characters without a glyph are warned about before the window, which the missing display stops
        # (under wine with no DISPLAY: "No displays available"): one warning for the line (after the note
        # that no media folder was found).
        (["--lines", snowman], 1, r"(?m)^darorad: warning: .*snow\.txt: line 1: 2 characters show as \"\?\" .*"
                                  r"the first U\+2603 at column 11\n(?!.*warning).*(?i:no display)"),
    ]


def test_command_lines():
    folder = tempfile.mkdtemp(prefix="darorad-cli-")
    try:
        for args, code, pattern in cases(folder):
            result = run([BINARY] + args, env=NO_DISPLAY, cwd=folder)
            output = result.stdout if code == 0 else result.stderr
            check(result.returncode == code, "%s: exit %d, not %d; stderr %r" % (args, result.returncode, code,
                                                                                  result.stderr))
            check(re.search(pattern, output, re.S), "%s: %r does not match %r" % (args, output, pattern))
            if code == 2:
                check(result.stdout == "", "%s: wrote %r on stdout" % (args, result.stdout))
                about_a_file = args[0] in ("--media", "--lines")
                check(output.endswith(HINT + "\n") != about_a_file,
                      "%s: %s usage hint in %r" % (args, "a" if about_a_file else "no", output))
                check(output.count("\n") == (1 if about_a_file else 2), "%s: %r" % (args, output))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def test_the_help_states_the_limits_the_refusals_use():
    """Each limit of a recording the help states is where the program draws it: the last accepted value
    passes every check (the request is then refused only for its file's ending), the next is refused with
    the same figures."""
    help_text = run([BINARY, "--help"], env=NO_DISPLAY).stdout
    limits = {}
    for option, pattern in (("--size", r"--size WxH .*each side (\d+) to (\d+)"),
                            ("--fps", r"--fps N .*frames per second, (\d+) to (\d+)"),
                            ("--length", r"--length SECONDS .*at most (\d+)")):
        found = re.search(pattern, help_text)
        check(found, "the help states no limits for %s: %r" % (option, help_text))
        limits[option] = [int(n) for n in found.groups()]
    low, high = limits["--size"]
    top_fps = limits["--fps"][1]
    longest = limits["--length"][0]
    at_limits = ["--size", "%dx%d" % (high, low), "--fps", str(top_fps), "--length", str(longest)]
    result = run([BINARY, "--record", "card.avi"] + at_limits, env=NO_DISPLAY)
    check(result.returncode == 2 and 'cannot record to "card.avi"' in result.stderr,
          "at the limits: %r" % (result,))
    for args, says in ((["--size", "%dx%d" % (high + 2, low)], "each %d to %d" % (low, high)),
                       (["--size", "%dx%d" % (high, low - 1)], "each %d to %d" % (low, high)),
                       (["--fps", str(top_fps + 1)], "from %d to %d" % tuple(limits["--fps"])),
                       (["--length", str(longest + 1)], "at most %d" % longest)):
        result = run([BINARY, "--record", "card.mkv"] + args, env=NO_DISPLAY)
        check(result.returncode == 2 and says in result.stderr, "%s: %r does not say %r" % (args, result, says))


DESIGNED_LINES = ("Tulumbo\nquiere\nuna feliz navidad\n------------------\nCredits:\nHalcon Rojo\nTio Nevado\n"
                  "Raton Veloz\nMago\nLobo Gris\nBuho\nMano de Hierro\nY TU!!!\n").encode()


def test_make_media():
    folder = tempfile.mkdtemp(prefix="darorad-make-media-")
    try:
        result = run([MAKE_MEDIA, "--help"], cwd=folder)
        check(result.returncode == 0 and "Usage: make-media" in result.stdout, "--help: %r" % (result,))
        for args in (["--help-me"], ["--force"], [], ["a", "b"]):
            result = run([MAKE_MEDIA] + args, cwd=folder, timeout=60)
            check(result.returncode == 2 and "make-media --help" in result.stderr, "%s: %r" % (args, result))
        check(os.listdir(folder) == [], "refused command lines left %s" % os.listdir(folder))

        result = run([MAKE_MEDIA, "card"], cwd=folder, timeout=60)
        check(result.returncode == 0, "make-media card: %r" % (result,))
        media = os.path.join(folder, "card", "media")
        with open(os.path.join(media, "saludo.txt"), "rb") as f:
            check(f.read() == DESIGNED_LINES, "saludo.txt differs from the designed lines")

        mine = os.path.join(media, "fotos", "mine.jpg")
        write(os.path.dirname(mine), "mine.jpg", b"my photo")
        write(media, "saludo.txt", b"Hola\n")
        result = run([MAKE_MEDIA, "card"], cwd=folder, timeout=60)
        check(result.returncode == 2 and "--force" in result.stderr, "over an existing folder: %r" % (result,))
        with open(os.path.join(media, "saludo.txt"), "rb") as f:
            check(f.read() == b"Hola\n", "a refused run changed saludo.txt")
        result = run([MAKE_MEDIA, "--force", "card"], cwd=folder, timeout=60)
        check(result.returncode == 0, "--force: %r" % (result,))
        with open(os.path.join(media, "saludo.txt"), "rb") as f:
            check(f.read() == DESIGNED_LINES, "--force did not write saludo.txt")
        check(os.path.exists(mine), "--force removed a file of the user's")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main([test_command_lines, test_the_help_states_the_limits_the_refusals_use, test_make_media])
