"""Bad media files for the end-to-end tests, written from the bytes of good ones."""
import os
import struct
import subprocess

from harness import Failure, check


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
