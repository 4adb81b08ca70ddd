#!/usr/bin/env python3
"""Bad media of every kind: each case is a real media folder (the default one, then spoiled), the real
show started in it, the boxes of its start-up dismissed and their captions compared with those due, then
the show running (its clock advancing) and Escape ending it with code 0.

A box's caption is all the X server tells about it; which file a box is about shows in its text only.
So every case spoils one thing and runs on its own, and the boxes due are given in the order start-up
loads: the BMP and JPEG loaders' "BMP Unit", the too-few-photos box and reported exceptions "Darorad",
the module's "Sound".
"""
import os
import shutil
import sys
import tempfile

from bad_files import convert, read, with_claimed_size, write
from harness import (BUILD, ON_WINE, Failure, Show, check, main, make_media_folder, open_boxes, run, skip,
                     start_through_boxes, wait_for)

DENY_READ = os.path.join(BUILD, "tests", "windows", "deny-read.exe")

TEXTURES = ["tunnel2.bmp", "Dado-1.jpg", "flare.jpg", "Dado-2.jpg", "Dado-3.jpg", "Dado-4.jpg", "Dado-5.jpg",
            "Dado-6.jpg", "cartel.jpg"]
MODULE = "media/musica/359DOT60.IT"
BIG_PHOTO = None  # 8500x8146, made once per run of the suite


def big_photo():
    global BIG_PHOTO
    if BIG_PHOTO is None:
        BIG_PHOTO = os.path.join(tempfile.mkdtemp(prefix="darorad-bad-media-"), "big.jpg")
        convert(["-size", "8500x8146", "gradient:red-blue", "-quality", "70", BIG_PHOTO])
    return BIG_PHOTO


def texture(folder, name):
    return os.path.join(folder, "media", "texturas", name)


def photos(folder):
    return os.path.join(folder, "media", "fotos")


def all_photos(folder):
    found = []
    for root, _, files in os.walk(photos(folder)):
        found += [os.path.join(root, f) for f in files if f.lower().endswith(".jpg")]
    return sorted(found)


def as_other_reader():
    """A command prefix under which a file of mode 000 cannot be read, or None when there is none."""
    if os.geteuid() != 0:
        return ()
    if shutil.which("setpriv"):
        # root without the capabilities that pass over file permissions
        return ("setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--")
    return None


# Spoilers: each takes the media folder's path and changes one thing.

def remove(path):
    return lambda folder: os.remove(os.path.join(folder, path))


def empty(path):
    return lambda folder: write(os.path.join(folder, path), b"")


def unreadable(path):
    return lambda folder: os.chmod(os.path.join(folder, path), 0)


def denied_by_acl(path):
    """On Windows: an access-control list that denies everyone reading the file."""
    def spoil(folder):
        result = run([DENY_READ, os.path.join(folder, path)], timeout=30)
        check(result.returncode == 0, "deny-read: %r" % (result,))
    return spoil


def folder_instead(path):
    def spoil(folder):
        os.remove(os.path.join(folder, path))
        os.makedirs(os.path.join(folder, path, "inner"))
    return spoil


def fifo_instead(path):
    """A FIFO with no writer: opening it for reading would wait for ever."""
    def spoil(folder):
        os.remove(os.path.join(folder, path))
        os.mkfifo(os.path.join(folder, path))
    return spoil


def device_instead(path, device="/dev/zero"):
    def spoil(folder):
        os.remove(os.path.join(folder, path))
        os.symlink(device, os.path.join(folder, path))
    return spoil


def fifo_among_photos(folder):
    os.mkfifo(os.path.join(photos(folder), "00-fifo.jpg"))  # first by name: it would be shown


def sparse_module(size):
    """The module replaced by a file of `size` bytes that takes no disk space."""
    def spoil(folder):
        with open(os.path.join(folder, MODULE), "r+b") as f:
            f.truncate(size)
    return spoil


def zero_sized_bmp(path, width, height):
    def spoil(folder):
        header = bytearray(54)
        header[0:2] = b"BM"
        header[14] = 40
        header[18:22] = width.to_bytes(4, "little", signed=True)
        header[22:26] = height.to_bytes(4, "little", signed=True)
        header[28] = 24
        write(os.path.join(folder, path), bytes(header))
    return spoil


def png_named_jpg(path):
    return lambda folder: convert(["-size", "64x48", "gradient:white-black", "png:" + os.path.join(folder, path)])


def truncated(path, keep):
    """The file cut after `keep` bytes (a fraction of its length when below 1)."""
    def spoil(folder):
        data = read(os.path.join(folder, path))
        write(os.path.join(folder, path), data[:int(len(data) * keep) if keep < 1 else keep])
    return spoil


def cmyk_jpeg(path):
    return lambda folder: convert(["-size", "128x128", "gradient:yellow-blue", "-colorspace", "CMYK",
                                   os.path.join(folder, path)])


def claims_size(path, width, height):
    def spoil(folder):
        full = os.path.join(folder, path)
        write(full, with_claimed_size(read(full), width, height))
    return spoil


def text_file(path):
    return lambda folder: write(os.path.join(folder, path), b"Feliz navidad\nThis is no module.\n")


def no_photo_folder(folder):
    shutil.rmtree(photos(folder))


def empty_photo_folder(folder):
    shutil.rmtree(photos(folder))
    os.makedirs(photos(folder))


def eight_photos(folder):
    for path in all_photos(folder)[8:]:
        os.remove(path)
    check(len(all_photos(folder)) == 8, "eight photos left")


def photo_folder_is_a_file(folder):
    shutil.rmtree(photos(folder))
    write(photos(folder), b"not a folder\n")


def links_looping_in_photo_folder(folder):
    # Back up to the folder itself and to its parent: each reaches a folder already searched.
    os.symlink(".", os.path.join(photos(folder), "again"))
    os.symlink("..", os.path.join(photos(folder), "viaje", "up"))
    os.symlink("nowhere.jpg", os.path.join(photos(folder), "nowhere.jpg"))  # a link to itself


def photo_folder_links_to_itself(folder):
    shutil.rmtree(photos(folder))
    os.symlink("fotos", photos(folder))


def huge_photo(folder):
    first = all_photos(folder)[0]
    shutil.copyfile(big_photo(), first)


def accented_names(folder):
    names = ["01-mañana en Cádiz.jpg", "02-Ñandú.JPG", "03-café crème.jpg", "04-niños año nuevo.jpg"]
    for old, new in zip(all_photos(folder), names):
        os.rename(old, os.path.join(os.path.dirname(old), new))
    os.rename(os.path.join(photos(folder), "viaje"), os.path.join(photos(folder), "viaje al sur ñ"))


def accented_broken_photo(folder):
    # An accented name that also ends up in a box's text (as UTF-8, unchanged)
    first = all_photos(folder)[0]
    os.rename(first, os.path.join(os.path.dirname(first), "01-árbol de Navidad.jpg"))
    write(os.path.join(os.path.dirname(first), "01-árbol de Navidad.jpg"), b"")


T = "media/texturas/"

CASES = (
    [("missing " + name, remove(T + name), ["BMP Unit"]) for name in TEXTURES] + [
        ("empty tunnel2.bmp", empty(T + "tunnel2.bmp"), ["BMP Unit"]),
        ("empty Dado-3.jpg", empty(T + "Dado-3.jpg"), ["BMP Unit"]),
        ("unreadable tunnel2.bmp", unreadable(T + "tunnel2.bmp"), ["BMP Unit"]),
        ("unreadable flare.jpg", unreadable(T + "flare.jpg"), ["BMP Unit"]),
        ("folder named tunnel2.bmp", folder_instead(T + "tunnel2.bmp"), ["BMP Unit"]),
        ("folder named cartel.jpg", folder_instead(T + "cartel.jpg"), ["BMP Unit"]),
        ("PNG named Dado-4.jpg", png_named_jpg(T + "Dado-4.jpg"), ["BMP Unit"]),
        # Data that ends early decodes (the decoder fills in the rest); a cut inside the header does not.
        ("Dado-5.jpg cut in half", truncated(T + "Dado-5.jpg", 0.5), []),
        ("Dado-5.jpg cut inside its header", truncated(T + "Dado-5.jpg", 40), ["BMP Unit"]),
        ("tunnel2.bmp cut in its pixels", truncated(T + "tunnel2.bmp", 0.5), ["BMP Unit"]),
        ("CMYK flare.jpg", cmyk_jpeg(T + "flare.jpg"), []),
        ("cartel.jpg claiming 35584x18696", claims_size(T + "cartel.jpg", 35584, 18696), ["BMP Unit"]),
        ("FIFO named flare.jpg", fifo_instead(T + "flare.jpg"), ["BMP Unit"]),
        ("FIFO named tunnel2.bmp", fifo_instead(T + "tunnel2.bmp"), ["BMP Unit"]),
        ("/dev/zero linked as Dado-2.jpg", device_instead(T + "Dado-2.jpg"), ["BMP Unit"]),
        ("FIFO among the photos", fifo_among_photos, []),
        ("zero-width tunnel2.bmp", zero_sized_bmp(T + "tunnel2.bmp", 0, 256), []),
        ("zero-height tunnel2.bmp", zero_sized_bmp(T + "tunnel2.bmp", 256, 0), []),
        ("media/fotos missing", no_photo_folder, ["Darorad"]),
        ("media/fotos empty", empty_photo_folder, ["Darorad"]),
        ("eight photos", eight_photos, ["Darorad"]),
        ("media/fotos a file", photo_folder_is_a_file, ["Darorad"]),
        ("links looping in media/fotos", links_looping_in_photo_folder, []),
        ("media/fotos a link to itself", photo_folder_links_to_itself, ["Darorad"]),
        ("photo of 8500x8146", huge_photo, []),
        ("photo names in UTF-8 with accents", accented_names, []),
        ("empty photo with an accented name", accented_broken_photo, ["BMP Unit"]),
        ("module missing", remove(MODULE), ["Sound"]),
        ("module empty", empty(MODULE), ["Sound"]),
        ("module a text file", text_file(MODULE), ["Sound"]),
        ("module cut in its samples", truncated(MODULE, 0.5), []),
        ("module cut inside its header", truncated(MODULE, 100), ["Sound"]),
        ("module a FIFO", fifo_instead(MODULE), ["Sound"]),
        ("module of 1 GB", sparse_module(1 << 30), ["Sound"]),
        ("ACL denying reading tunnel2.bmp", denied_by_acl(T + "tunnel2.bmp"), ["BMP Unit"]),
        ("ACL denying reading flare.jpg", denied_by_acl(T + "flare.jpg"), ["BMP Unit"]),
        ("ACL denying reading the module", denied_by_acl(MODULE), ["Sound"]),
    ])

NEEDS_OTHER_READER = {"unreadable tunnel2.bmp", "unreadable flare.jpg"}
# What only one of the systems has, and why the case does not apply on the other.
POSIX_ONLY = {
    "unreadable tunnel2.bmp": "a file mode (chmod 000) is POSIX's; on Windows the ACL cases",
    "unreadable flare.jpg": "a file mode (chmod 000) is POSIX's; on Windows the ACL cases",
    "FIFO named flare.jpg": "Windows has no FIFOs",
    "FIFO named tunnel2.bmp": "Windows has no FIFOs",
    "FIFO among the photos": "Windows has no FIFOs",
    "module a FIFO": "Windows has no FIFOs",
    "/dev/zero linked as Dado-2.jpg": "a device file is POSIX's",
}
WINDOWS_ONLY = {name for name, _, _ in CASES if name.startswith("ACL ")}


def run_case(name, spoil, due):
    if ON_WINE and name in POSIX_ONLY:
        skip(POSIX_ONLY[name])
    if not ON_WINE and name in WINDOWS_ONLY:
        skip("an access-control list is Windows' (run it with tests/windows/run_e2e.sh)")
    prefix = ()
    if name in NEEDS_OTHER_READER:
        prefix = as_other_reader()
        if prefix is None:
            print("SKIP %s: running as root with no way to drop the file-permission override" % name)
            return
    check(not open_boxes(), "boxes left open before the case: %s" % open_boxes())
    folder = make_media_folder()
    try:
        spoil(folder)
        with Show(folder=folder, prefix=prefix) as show:
            seen = start_through_boxes(show)
            check(seen == due, "boxes %s, due %s" % (seen, due))
            _, first = show.caption()
            # A frame of a big texture takes a while in the sanitizer build: the clock must move within 10 s.
            wait_for(lambda: show.caption()[1] > first, 10, "the show's clock to move on from %d" % first)
            show.key("Escape")
            code = show.wait_exit()
            check(code == 0, "exit code %s; standard error: %r" % (code, show.error_output()))
    finally:
        for root, dirs, files in os.walk(folder):
            for entry in dirs + files:
                path = os.path.join(root, entry)
                if not os.path.islink(path):
                    os.chmod(path, 0o755)
        shutil.rmtree(folder, ignore_errors=True)


def case_test(name, spoil, due):
    test = lambda: run_case(name, spoil, due)
    test.__name__ = "bad_media: " + name
    return test


if __name__ == "__main__":
    only = sys.argv[1:]
    tests = [case_test(*case) for case in CASES if not only or any(o in case[0] for o in only)]
    try:
        main(tests)
    finally:
        if BIG_PHOTO:
            shutil.rmtree(os.path.dirname(BIG_PHOTO), ignore_errors=True)
