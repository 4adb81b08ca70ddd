"""Drives the real show in the X server that test.sh started (DISPLAY), with bounded waits.

Each test runs the binary in a fresh working folder (with the default media when make-media exists),
finds its window by process id, reads the caption, sends keys and takes the focus away; it finds the
show's message boxes by caption and dismisses them, and reads the screen's pixels. A test ends only the
processes it started. The end-to-end tests share these helpers; none keeps a copy of its own.

With DARORAD_WIN64_BUILD naming the Windows build (build-win64/, from package-windows.sh) the same cases
drive its programs under wine (tests/windows/run_e2e.sh sets it, with the wine prefix and WINEPATH):
`command` runs an .exe through wine and hands it every absolute path as Windows writes it (Z: is /),
and wine's windows are found and driven on the same X server as the Linux ones. A case that only makes
sense on one of the systems says so with `skip` (or `posix_only`) and is reported as skipped, with why.
"""
import glob
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

LINUX_BUILD = os.path.abspath(os.environ.get("DARORAD_BUILD_DIR",
                                            os.path.join(os.path.dirname(__file__), "..", "..", "build")))
ON_WINE = bool(os.environ.get("DARORAD_WIN64_BUILD"))
BUILD = os.path.abspath(os.environ["DARORAD_WIN64_BUILD"]) if ON_WINE else LINUX_BUILD
EXE = ".exe" if ON_WINE else ""
BINARY = os.path.join(BUILD, "darorad" + EXE)
BOX_HELPER = os.path.join(BUILD, "darorad-box")  # draws the show's message boxes (Linux only)
MAKE_MEDIA = os.path.join(BUILD, "darorad-make-media.exe" if ON_WINE else "make-media")
CHECK_TOOL = os.path.join(BUILD, "darorad-check" + EXE)
# The fixtures' media folders: the Linux make-media writes the tree the Windows one does, much faster.
FIXTURE_MAKE_MEDIA = os.path.join(LINUX_BUILD, "make-media")
if not os.path.exists(FIXTURE_MAKE_MEDIA):
    FIXTURE_MAKE_MEDIA = MAKE_MEDIA
# Starts a program of the Windows build in a console of its own and sends it console control events.
CONSOLE_CONTROL = os.path.join(BUILD, "tests", "windows", "console-control.exe")
CAPTION = re.compile(r"^Pub Zafiro, Trevelia \|\|\| FPS=(-?\d+) \|\|\| Tiempo=(-?\d+)$")


class Failure(Exception):
    pass


class Skipped(Exception):
    """A case that does not apply here; main reports it as skipped, with the reason."""


def skip(reason):
    raise Skipped(reason)


def posix_only(reason):
    """Marks a test that only makes sense on POSIX systems: under wine it is skipped with `reason`."""
    def mark(test):
        if not ON_WINE:
            return test
        def skipped():
            skip(reason)
        skipped.__name__ = test.__name__
        return skipped
    return mark


def windows_only(test):
    """Marks a test of the Windows build's own forms of a behaviour (console events, ACLs)."""
    def skipped():
        skip("a case of the Windows build (run it with tests/windows/run_e2e.sh)")
    if ON_WINE:
        return test
    skipped.__name__ = test.__name__
    return skipped


def host_path(path):
    """`path` as the program under test writes it: under wine an absolute path is a Windows one on Z:."""
    if ON_WINE and path.startswith("/"):
        return "Z:" + path.replace("/", "\\")
    return path


def command(args):
    """The command line that runs `args`: under wine an .exe goes through wine, with its absolute paths
    written as Windows writes them."""
    args = list(args)
    if ON_WINE and args and args[0].endswith(".exe"):
        return ["wine", args[0]] + [host_path(arg) for arg in args[1:]]
    return args


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(predicate, timeout, what, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def run(args, timeout=10, **kw):
    # A program under wine takes a while longer to start (the wine server, the DLLs).
    slower = 3 if ON_WINE and args[0].endswith(".exe") else 1
    return subprocess.run(command(args), capture_output=True, text=True, timeout=timeout * slower, **kw)


def make_media_folder(with_media=True):
    """A fresh working folder; with the default media when the generator has been built."""
    folder = tempfile.mkdtemp(prefix="darorad-e2e-")
    if with_media and os.path.exists(FIXTURE_MAKE_MEDIA):
        run([FIXTURE_MAKE_MEDIA, folder], timeout=60).check_returncode()
    return folder


def console_event(starter, name):
    """Has console-control (the process `starter`) send the console control event `name` ("c":
    CTRL_C_EVENT) to every process on its console. Under wine 8 the console's other events cannot be
    tested (measured): GenerateConsoleCtrlEvent refuses CTRL_BREAK_EVENT (error 6), and closing the
    console's window ends the processes on it at once instead of sending them CTRL_CLOSE_EVENT."""
    starter.stdin.write(("%s\n" % name).encode())
    starter.stdin.flush()


class Show:
    """The show started in a working folder of its own. With `console` (the Windows build under wine) it
    is started by console-control in a console of its own, which sends it console control events
    (`console_event`); its exit code is the show's."""

    def __init__(self, folder=None, env=None, extra_env=None, prefix=(), args=(), binary=BINARY, console=False):
        self.owns_folder = folder is None
        self.folder = folder or make_media_folder()
        environment = dict(os.environ if env is None else env)
        environment.setdefault("SDL_AUDIODRIVER", "dummy")
        environment.update(extra_env or {})
        self.stderr_path = os.path.join(tempfile.gettempdir(), "darorad-e2e-%d.err" % os.getpid())
        self.stderr = open(self.stderr_path, "w+")
        self.console = console
        starter = [CONSOLE_CONTROL] if console else []
        # A group of its own, so that ending the group ends the show and whatever it started.
        self.process = subprocess.Popen(list(prefix) + command(starter + [binary] + list(args)), cwd=self.folder,
                                        env=environment, stdin=subprocess.PIPE if console else subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr, start_new_session=True)
        self.window = None

    def console_event(self, name):
        console_event(self.process, name)

    def visible_window(self):
        """The main window when it is mapped and carries the frame caption, else None. Started through
        console-control the show is another process than the one started here: its window is found by
        its caption (one show runs at a time)."""
        if self.console:
            out = run(["xdotool", "search", "--onlyvisible", "--name", "^Pub Zafiro"]).stdout.split()
        else:
            out = run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)]).stdout.split()
        for window in out:
            if CAPTION.match(self.caption_of(window)):
                return window
        return None

    # The main window, once it is mapped and carries the frame caption. Under wine a key sent before the
    # show's clock has moved may be lost (wine's own focus follows the X server's a moment later): there
    # the window counts as found once the clock runs.
    def find_window(self, timeout=30):
        def found():
            check(self.process.poll() is None, "the show exited early with %s" % self.process.poll())
            window = self.visible_window()
            if window and ON_WINE:
                match = CAPTION.match(self.caption_of(window))
                return window if match and int(match.group(2)) > 0 else None
            return window
        self.window = wait_for(found, timeout, "the show's window")
        return self.window

    @staticmethod
    def caption_of(window):
        return run(["xdotool", "getwindowname", window]).stdout.strip()

    def caption(self):
        text = self.caption_of(self.window)
        match = CAPTION.match(text)
        check(match, "caption %r does not match the frame caption" % text)
        return int(match.group(1)), int(match.group(2))

    def geometry(self):
        out = run(["xwininfo", "-id", self.window]).stdout
        value = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"))

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def activate(self):
        run(["xdotool", "windowactivate", "--sync", self.window])

    def key(self, name):
        self.activate()
        run(["xdotool", "key", name])

    def wait_exit(self, timeout=15):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the show did not exit within %.0f s" % timeout)

    def error_output(self):
        self.stderr.flush()
        self.stderr.seek(0)
        return self.stderr.read()

    def close(self):
        if self.console:
            # console-control ends the show when its input ends (wine starts the show in a session of
            # its own, which the group's ending would not reach).
            self.process.stdin.close()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                pass
        try:
            os.killpg(self.process.pid, signal.SIGKILL)  # the show and any box it left
        except (ProcessLookupError, PermissionError):  # the group has ended
            pass
        self.process.wait(10)
        self.stderr.close()
        os.unlink(self.stderr_path)
        if self.owns_folder:
            shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def fast_clock_env(rate=10):
    """Environment additions that make the show's clocks, the monotonic one included, run `rate` times as
    fast ("+0 x10": from the real time on, ten times as fast). libfaketime is preloaded into the show
    itself rather than started through the faketime wrapper, so the window's process id is the show's
    and the exit code its own."""
    found = glob.glob("/usr/lib/*/faketime/libfaketime.so.1") + glob.glob("/usr/lib/faketime/libfaketime.so.1")
    check(found, "libfaketime is missing (package faketime)")
    return {"LD_PRELOAD": found[0], "FAKETIME": "+0 x%d" % rate, "FAKETIME_DONT_FAKE_MONOTONIC": "0"}


# Message boxes. SDL's boxes are found with xwininfo (`xdotool search --name` does not see them) and
# dismissed with Return sent to the box window.

BOX_CAPTIONS = ("BMP Unit", "Darorad", "Sound", "Sonido")  # the show's own boxes


def named_windows():
    """(window id, name) of every named window on the screen that is mapped, from the whole window tree."""
    out = run(["xwininfo", "-root", "-tree"]).stdout
    return [(m.group(1), m.group(2)) for m in re.finditer(r'^\s*(0x[0-9a-f]+) "((?:[^"\\]|\\.)*)":', out, re.M)]


def boxes_captioned(caption):
    """Ids of the windows in the tree named exactly `caption`."""
    return [window for window, name in named_windows() if name == caption]


def open_boxes():
    """(window id, caption) of every window captioned as one of the show's boxes, in tree order."""
    return [(window, name) for window, name in named_windows() if name in BOX_CAPTIONS]


def viewable(window):
    return "IsViewable" in run(["xwininfo", "-id", window]).stdout


def box_window(caption):
    """The id of a mapped message box captioned exactly `caption`, or None."""
    result = run(["xwininfo", "-name", caption])
    if result.returncode != 0 or "Map State: IsViewable" not in result.stdout:
        return None
    match = re.search(r"Window id: (0x[0-9a-f]+)", result.stdout)
    return match.group(1) if match else None


def find_box(caption, timeout=15, unexpected=(), show=None):
    """Waits for the message box captioned `caption`; fails at once when a box captioned one of `unexpected`
    shows up first, or when `show` is given and exits first. Returns its window id."""
    def found():
        if show is not None:
            code = show.process.poll()
            check(code is None, "the show exited with %s before the %r box" % (code, caption))
        for other in unexpected:
            check(box_window(other) is None, "box %r came instead of box %r" % (other, caption))
        return box_window(caption)
    try:
        return wait_for(found, timeout, "the message box %r" % caption)
    except Failure as failure:
        raise Failure("%s; windows on the screen: %s" % (failure, named_windows()))


def dismiss_box(window, caption, timeout=5):
    """Presses Return in the box; when the key sent to the window is not taken, activates the box first.
    Returns once no mapped window carries the caption (the next box may reuse the same window id).
    Under wine the key goes to the activated box as a real key: a key sent to the box's window, which the
    box takes, is taken again by the box that comes next (measured: the next box closed by itself).
    """
    if ON_WINE:
        run(["xdotool", "windowactivate", "--sync", window])
        run(["xdotool", "key", "Return"])
    else:
        run(["xdotool", "key", "--window", window, "Return"])
    try:
        wait_for(lambda: box_window(caption) is None, 1.5, "the box %r to close" % caption)
    except Failure:
        run(["xdotool", "windowactivate", "--sync", window])
        run(["xdotool", "key", "Return"])
        wait_for(lambda: box_window(caption) is None, timeout, "the box %r to close" % caption)


def start_through_boxes(show, timeout=60, resend_after=1.5):
    """Dismisses every box the show puts up during its start-up, in order, until its window shows the
    frame caption with no box left. Returns the captions of the boxes seen, in the order they came."""
    seen = []
    sent = {}  # box window -> time Return was last sent to it
    deadline = time.monotonic() + timeout
    while True:
        code = show.process.poll()
        check(code is None, "the show exited during start-up with %s after boxes %s; standard error %r"
              % (code, seen, show.error_output()))
        boxes = open_boxes()
        for window, caption in boxes:
            if window not in sent:
                if not viewable(window):
                    continue
                seen.append(caption)
            elif time.monotonic() - sent[window] < resend_after:
                continue
            run(["xdotool", "key", "--window", window, "Return"])
            sent[window] = time.monotonic()
        if not boxes:
            window = show.visible_window()
            if window:
                show.window = window
                return seen
        if time.monotonic() > deadline:
            raise Failure("start-up not over after %.0f s; boxes so far %s, open %s" % (timeout, seen, boxes))
        time.sleep(0.05)


class Screenshot:
    """The whole screen as 8-bit RGB, row 0 at the top."""

    def __init__(self):
        self.width, self.height = screen_size()
        result = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], capture_output=True, timeout=20)
        check(result.returncode == 0, "import failed: %s" % result.stderr.decode(errors="replace"))
        self.data = result.stdout
        check(len(self.data) == self.width * self.height * 3,
              "screenshot of %d bytes for %dx%d" % (len(self.data), self.width, self.height))

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return self.data[at], self.data[at + 1], self.data[at + 2]

    def white_rows(self, x0, x1):
        """Columns x0 to x1 - 1 of each row, top first, as integers with bit x - x0 set where the pixel is
        white (every channel 250 or more)."""
        bright = self.data.translate(bytes(v >= 250 for v in range(256)))
        white = bytes(r & g & b for r, g, b in zip(bright[0::3], bright[1::3], bright[2::3]))
        digits = white.translate(bytes(ord("0") + (v & 1) for v in range(256)))
        return [int(digits[y * self.width + x0:y * self.width + x1][::-1], 2) for y in range(self.height)]

    def save(self, path):
        """Writes the picture as PNG, for a person to look at when a check fails."""
        subprocess.run(["convert", "-size", "%dx%d" % (self.width, self.height), "-depth", "8", "rgb:-", path],
                       input=self.data, capture_output=True, timeout=20).check_returncode()
        return path


def screen_size():
    out = run(["xdpyinfo"]).stdout
    w, h = re.search(r"dimensions:\s+(\d+)x(\d+)", out).groups()
    return int(w), int(h)


class OtherApplication:
    """A window of another application that can take the focus (xmessage accepts input)."""

    def __init__(self):
        self.process = subprocess.Popen(["xmessage", "-center", "another application"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.window = wait_for(lambda: run(["xdotool", "search", "--onlyvisible", "--name", "^xmessage$"]
                                               ).stdout.split()[-1:], 10, "xmessage")[0]
        except BaseException:
            self.close()  # a window that never showed must not stay for the tests after this one
            raise

    def take_focus(self):
        run(["xdotool", "windowactivate", "--sync", self.window])

    def close(self):
        self.process.kill()
        self.process.wait(10)


def main(tests):
    """Runs each test function in turn; exit status 1 when any failed. With DARORAD_E2E_CASES set (names,
    one a line) only the tests whose name holds one of them run."""
    wanted = [name for name in os.environ.get("DARORAD_E2E_CASES", "").split("\n") if name]
    if wanted:
        tests = [test for test in tests if any(name in test.__name__ for name in wanted)]
    failed = 0
    for test in tests:
        start = time.monotonic()
        print("START %s" % test.__name__, flush=True)
        try:
            test()
            print("PASS %s (%.1f s)" % (test.__name__, time.monotonic() - start), flush=True)
        except Skipped as reason:
            print("SKIP %s: %s" % (test.__name__, reason), flush=True)
        except Exception as error:  # any failure of one test is reported, the others still run
            failed += 1
            print("FAIL %s: %s" % (test.__name__, error), flush=True)
    raise SystemExit(1 if failed else 0)
