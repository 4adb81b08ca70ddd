#!/usr/bin/env python3
"""A card of one's own: the media read from a folder given on the command line, started from another
working directory, previewed in a normal window."""
import os
import shutil
import tempfile

from harness import Show, box_window, check, main, make_media_folder, run, screen_size, wait_for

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


if __name__ == "__main__":
    main([test_media_from_another_folder_in_a_window, test_f11_toggles_full_screen_and_the_window_follows_resizes])
