#!/usr/bin/env python3
"""A card of one's own: the media read from a folder given on the command line, started from another
working directory, previewed in a normal window; a photo in folders deeper than Windows' old path limit
of 260 characters, found by the check tool and shown."""
import os
import shutil
import tempfile

import re

from harness import (CHECK_TOOL, Show, box_window, check, host_path, main, make_media_folder, run, screen_size,
                     start_through_boxes, wait_for)

BOX_CAPTIONS = ["BMP Unit", "Darorad", "Sound", "Sonido", "SetPixelFormat"]


def check_no_boxes():
    shown = [caption for caption in BOX_CAPTIONS if box_window(caption)]
    check(not shown, "message boxes came: %s" % shown)


def client_size(show):
    return show.geometry()[2:]


def test_media_from_another_folder_in_a_window():
    card = make_media_folder()
    elsewhere = tempfile.mkdtemp(prefix="darorad-elsewhere-")
    try:
        media = os.path.join(card, "media")
        with Show(folder=elsewhere, args=["--media", media, "--window", "800x600"]) as show:
            show.find_window()
            check(client_size(show) == (800, 600), "window of %s, not 800x600" % (client_size(show),))
            check(client_size(show) != screen_size(), "the window covers the screen")
            _, elapsed = show.caption()
            wait_for(lambda: show.caption()[1] > elapsed + 500, 10, "the caption's clock to advance")
            check_no_boxes()
            show.key("Escape")
            check(show.wait_exit() == 0, "exit code %s; stderr %r" % (show.process.returncode, show.error_output()))
    finally:
        shutil.rmtree(card, ignore_errors=True)
        shutil.rmtree(elsewhere, ignore_errors=True)


def test_f11_toggles_full_screen_and_the_window_follows_resizes():
    with Show(args=["--window", "640x400"]) as show:
        show.find_window()
        check(client_size(show) == (640, 400), "window of %s" % (client_size(show),))
        show.key("F11")
        wait_for(lambda: client_size(show) == screen_size(), 5, "full screen after F11")
        show.key("F11")
        wait_for(lambda: client_size(show) == (640, 400), 5, "the window back after F11 again")

        run(["xdotool", "windowsize", "--sync", show.window, "500", "300"])
        wait_for(lambda: client_size(show) == (500, 300), 5, "the window to take 500x300")
        _, elapsed = show.caption()
        wait_for(lambda: show.caption()[1] > elapsed + 300, 5, "the show to go on after the resize")
        check_no_boxes()
        show.key("Escape")
        check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)


def test_a_photo_in_deep_folders_is_found_and_shown():
    card = make_media_folder()
    elsewhere = tempfile.mkdtemp(prefix="darorad-elsewhere-")
    try:
        media = os.path.join(card, "media")
        folders = ["carpeta-" + "x" * 140, "año-" + "y" * 140]  # after the six photos there: one of the nine
        deep = os.path.join(media, "fotos", *folders)
        os.makedirs(deep)
        shutil.copy(os.path.join(media, "fotos", "01-mediodia.jpg"), os.path.join(deep, "00-hondo.jpg"))
        check(len(host_path(os.path.join(deep, "00-hondo.jpg"))) > 330, "the path is too short")
        listing = run([CHECK_TOOL, "--media", media], cwd=elsewhere, timeout=60)
        check(listing.returncode == 0, "the check tool: %r" % (listing,))
        shown = re.search(r"^  [1-9]\. (.*00-hondo\.jpg): OK 640x480 RGB", listing.stdout, re.M)
        check(shown and all(name in shown.group(1) for name in folders),
              "the deep photo is not among the nine shown: %r" % listing.stdout)
        with Show(folder=elsewhere, args=["--media", media]) as show:
            seen = start_through_boxes(show)
            check(seen == [], "boxes %s; standard error %r" % (seen, show.error_output()))
            _, elapsed = show.caption()
            wait_for(lambda: show.caption()[1] > elapsed + 500, 10, "the caption's clock to advance")
            show.key("Escape")
            check(show.wait_exit() == 0, "exit code %s; stderr %r" % (show.process.returncode, show.error_output()))
    finally:
        shutil.rmtree(card, ignore_errors=True)
        shutil.rmtree(elsewhere, ignore_errors=True)


if __name__ == "__main__":
    main([test_media_from_another_folder_in_a_window, test_f11_toggles_full_screen_and_the_window_follows_resizes,
          test_a_photo_in_deep_folders_is_found_and_shown])
