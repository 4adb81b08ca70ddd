"""Plays a video file in headless Chromium (Debian's package) and reports what the page saw.

The page is served from a local HTTP server on 127.0.0.1 (so drawing the video to a canvas does not
taint it); Chromium is driven over its DevTools pipe (file descriptors 3 and 4, messages ending in a NUL
byte). Every wait has a bound, and the browser is ended with its whole process group.
"""
import http.server
import json
import os
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time

CHROMIUM = "/usr/bin/chromium"

# What to do when Chromium cannot start its sandbox: as an ordinary user it needs user namespaces, which
# a chroot or a container often refuses.
SANDBOX_ADVICE = (
    "Chromium could not start its sandbox here (an ordinary user in a chroot or a container): run the "
    "tests as root (they pass --no-sandbox then), or allow unprivileged user namespaces "
    "(sysctl -w kernel.unprivileged_userns_clone=1), or install a Chromium with its setuid sandbox")
OTHER_ADVICE = "run %s --headless about:blank by hand to see why it does not start" % CHROMIUM

PAGE = """<!doctype html>
<html><body>
<video id="v" muted playsinline preload="auto"></video>
<canvas id="c"></canvas>
<script>
window.result = null;
const v = document.getElementById("v");
v.addEventListener("error", () => {
  window.result = {error: "media error " + (v.error ? v.error.code + " " + v.error.message : "")};
});
v.addEventListener("timeupdate", () => {
  if (window.result || v.currentTime < 0.5) return;
  const c = document.getElementById("c");
  c.width = v.videoWidth; c.height = v.videoHeight;
  const g = c.getContext("2d");
  g.drawImage(v, 0, 0);
  const pixels = g.getImageData(0, 0, c.width, c.height).data;
  let lit = 0;
  for (let i = 0; i < pixels.length; i += 4)
    if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 48) lit++;
  window.result = {duration: v.duration, width: v.videoWidth, height: v.videoHeight,
                   time: v.currentTime, litPixels: lit, pixels: pixels.length / 4};
});
v.src = "VIDEO";
v.play().catch(e => { window.result = {error: "play() refused: " + e}; });
</script></body></html>
"""


class _Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def can_play(mime):
    """Whether the packaged Chromium says it can play `mime` (e.g. 'video/mp4; codecs="avc1.640028"')."""
    return _run_page_script("document.createElement('video').canPlayType(%s)" % json.dumps(mime), None) in (
        "probably", "maybe")


def play(video_path, timeout=60):
    """Plays the video muted from its start; returns the page's report (duration, width, height, time,
    litPixels, pixels), or {'error': ...}. Raises RuntimeError when the browser does not answer in time."""
    return _run_page_script("window.result", video_path, timeout)


def _run_page_script(expression, video_path, timeout=60):
    work = tempfile.mkdtemp(prefix="darorad-browser-")
    try:
        if video_path:
            name = os.path.basename(video_path)
            shutil.copy(video_path, os.path.join(work, name))
            with open(os.path.join(work, "index.html"), "w") as page:
                page.write(PAGE.replace("VIDEO", name))
        else:
            with open(os.path.join(work, "index.html"), "w") as page:
                page.write("<!doctype html><html><body></body></html>")
        handler = lambda *a, **kw: _Quiet(*a, directory=work, **kw)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
            with _Browser(os.path.join(work, "profile")) as browser:
                return browser.evaluate_until(url, expression, timeout, want_value=video_path is not None)
        finally:
            server.shutdown()
            server.server_close()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def _place_pipes(read_end, write_end):
    # Through numbers above any the pipes can have, so neither end overwrites the other on its way.
    os.dup2(read_end, 100)
    os.dup2(write_end, 101)
    os.dup2(100, 3)
    os.dup2(101, 4)


class _Browser:
    def __init__(self, profile):
        os.makedirs(profile)
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--remote-debugging-pipe", "--autoplay-policy=no-user-gesture-required",
                 "--mute-audio"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        # Chromium reads commands from its fd 3 and writes answers to its fd 4; what it says on standard
        # error is kept to tell why it ended.
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        self._stderr = tempfile.TemporaryFile()
        self._process = subprocess.Popen(
            [CHROMIUM] + flags + ["about:blank"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=self._stderr, start_new_session=True, pass_fds=(3, 4),
            preexec_fn=lambda: _place_pipes(to_browser_read, from_browser_write))
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._buffer = b""
        self._next_id = 0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        os.close(self._to_browser)
        try:
            os.killpg(self._process.pid, signal.SIGTERM)
            self._process.wait(timeout=10)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            try:
                os.killpg(self._process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self._process.wait(timeout=10)
        os.close(self._from_browser)
        self._stderr.close()

    def _ended(self):
        """The error for a browser that closed its pipe: its exit status, its last lines of standard
        error and what to do."""
        try:
            status = self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            status = None
        self._stderr.seek(0)
        lines = [line for line in self._stderr.read().decode(errors="replace").splitlines() if line.strip()]
        said = "\n".join("  " + line for line in lines[-8:]) or "  (nothing on standard error)"
        advice = SANDBOX_ADVICE if "sandbox" in "\n".join(lines).lower() else OTHER_ADVICE
        return RuntimeError("Chromium ended (exit status %s); its last words:\n%s\n%s" % (status, said, advice))

    def _call(self, method, params=None, session=None, deadline=None):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        try:
            os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        except BrokenPipeError:
            raise self._ended() from None
        while True:
            answer = self._receive(deadline)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})

    def _receive(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise RuntimeError("Chromium did not answer in time")
            ready, _, _ = select.select([self._from_browser], [], [], left)
            if ready:
                chunk = os.read(self._from_browser, 65536)
                if not chunk:
                    raise self._ended()
                self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def evaluate_until(self, url, expression, timeout, want_value):
        deadline = time.monotonic() + timeout
        target = self._call("Target.createTarget", {"url": url}, deadline=deadline)["targetId"]
        session = self._call("Target.attachToTarget", {"targetId": target, "flatten": True},
                             deadline=deadline)["sessionId"]
        while True:
            value = self._call("Runtime.evaluate", {"expression": expression, "returnByValue": True},
                               session=session, deadline=deadline).get("result", {}).get("value")
            if value is not None or not want_value:
                return value
            if time.monotonic() > deadline:
                raise RuntimeError("the page reported nothing within %d s" % timeout)
            time.sleep(0.2)
