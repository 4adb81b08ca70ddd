"""Helpers of the platform-fault tests: the window manager's full-screen state, screenshots, the signal
mask and resident memory of a running show (message boxes: harness.py)."""
import ctypes
import ctypes.util
import os
import re
import subprocess
import tempfile

from harness import run


def holds_or_catches_signal(pid, number):
    """True once signal `number` would no longer end the process at once: blocked (SigBlk) or caught."""
    try:
        with open("/proc/%d/status" % pid) as f:
            status = f.read()
    except OSError:
        return False
    bit = 1 << (number - 1)
    masks = [int(re.search(r"^%s:\s*([0-9a-f]+)$" % key, status, re.M).group(1), 16) for key in ("SigBlk", "SigCgt")]
    return any(mask & bit for mask in masks)


def catches_signal(pid, number):
    """True once the process has a handler of its own for signal `number` (SigCgt in /proc)."""
    try:
        with open("/proc/%d/status" % pid) as f:
            mask = int(re.search(r"^SigCgt:\s*([0-9a-f]+)$", f.read(), re.M).group(1), 16)
    except (OSError, AttributeError):
        return False
    return bool(mask & (1 << (number - 1)))


def resident_bytes(pid):
    with open("/proc/%d/statm" % pid) as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def lit_fraction(window, x, y, width, height):
    """Share of the pixels of a rectangle of the window's screenshot brighter than 6 % grey."""
    with tempfile.NamedTemporaryFile(suffix=".png") as shot:
        run(["import", "-window", window, shot.name]).check_returncode()
        out = run(["convert", shot.name, "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage",
                   "-colorspace", "gray", "-threshold", "6%", "-format", "%[fx:mean]", "info:"]).stdout
    return float(out)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def _send_to_root(window, message_type, data):
    """Sends the window manager a client message about `window` on the root window, as a desktop's own
    controls do (EWMH)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the display")
    try:
        event = _XEvent()
        message = event.xclient
        message.type = 33  # ClientMessage
        message.send_event = 1
        message.display = display
        message.window = int(window, 0)
        message.message_type = x11.XInternAtom(display, message_type, 0)
        message.format = 32
        for i, value in enumerate(data):
            message.data[i] = x11.XInternAtom(display, value, 0) if isinstance(value, bytes) else value
        substructure = (1 << 19) | (1 << 20)  # SubstructureNotifyMask | SubstructureRedirectMask
        x11.XSendEvent(display, x11.XDefaultRootWindow(display), 0, substructure, ctypes.byref(event))
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


def leave_full_screen(window):
    """Asks the window manager to take the window out of full screen (_NET_WM_STATE remove), as a
    desktop's own controls would; the window can then be sized from outside."""
    # _NET_WM_STATE_REMOVE, the state, no second state, from a normal application
    _send_to_root(window, b"_NET_WM_STATE", [0, b"_NET_WM_STATE_FULLSCREEN", 0, 1])


def close_window(window):
    """Asks the window manager to close the window (_NET_CLOSE_WINDOW), as a task bar's Close does: the
    window manager asks the program to close it (WM_DELETE_WINDOW)."""
    _send_to_root(window, b"_NET_CLOSE_WINDOW", [0, 2])  # no time stamp, from a pager or task bar


def full_screen_state(window):
    return "_NET_WM_STATE_FULLSCREEN" in run(["xprop", "-id", window, "_NET_WM_STATE"]).stdout
