#!/usr/bin/env python3
"""Where the show finds its media when it is started without --media, end to end: a user's own card in
$XDG_DATA_HOME/darorad/media (on Windows %APPDATA%\\darorad\\media) is played when the working folder has no media/ (or only a file of that
name), and the working folder's media/ still comes first when both are there. Each case: start-up
without a single box, the clock running, Escape ending the show with code 0. With no media folder
anywhere: the boxes that name the missing files, and one line on standard error saying how to write the
default card."""
import contextlib
import os
import re
import shutil
import subprocess
import tempfile

from harness import BUILD, MAKE_MEDIA, ON_WINE, Show, check, main, run, start_through_boxes, wait_for


def card_in(folder):
    run([MAKE_MEDIA, folder], timeout=60).check_returncode()
    return os.path.join(folder, "media")


def wine_appdata():
    """The wine prefix's %APPDATA% (wine sets the variable from the user's profile): as the program
    names it, and as a Linux path."""
    shown = subprocess.run(["wine", "cmd", "/c", "echo %APPDATA%"], capture_output=True, text=True,
                           timeout=60).stdout.strip()
    folder = subprocess.run(["winepath", "-u", shown], capture_output=True, text=True, timeout=60).stdout.strip()
    check(os.path.isdir(folder), "no %%APPDATA%% folder: %r" % shown)
    return shown, folder


@contextlib.contextmanager
def user_data_home(root):
    """The folder whose darorad/media is the user's card, the show's environment for it, and the card's
    folder as the program names it: a fresh $XDG_DATA_HOME under `root` on Linux; the wine prefix's
    %APPDATA%, its darorad folder removed at the end, on Windows."""
    if not ON_WINE:
        data_home = os.path.join(root, "data")
        yield data_home, {"XDG_DATA_HOME": data_home}, os.path.join(data_home, "darorad", "media")
        return
    shown, appdata = wine_appdata()
    check(not os.path.exists(os.path.join(appdata, "darorad")), "a darorad folder is left in %APPDATA%")
    try:
        yield appdata, {}, shown + "\\darorad\\media"
    finally:
        shutil.rmtree(os.path.join(appdata, "darorad"), ignore_errors=True)


def play_without_boxes(working_folder, environment):
    with Show(folder=working_folder, extra_env=environment) as show:
        seen = start_through_boxes(show)
        check(seen == [], "start-up showed boxes %s" % seen)
        first = show.caption()[1]
        wait_for(lambda: show.caption()[1] > first, 10, "the show time to advance")
        show.key("Escape")
        code = show.wait_exit()
        check(code == 0, "Escape ended the show with %s" % code)


def test_user_card_without_working_folder_media():
    root = tempfile.mkdtemp(prefix="darorad-e2e-")
    try:
        with user_data_home(root) as (data_home, environment, _):
            os.makedirs(os.path.join(data_home, "darorad"))
            card_in(os.path.join(data_home, "darorad"))
            working = os.path.join(root, "elsewhere")
            os.makedirs(working)
            play_without_boxes(working, environment)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def test_a_file_named_media_does_not_hide_the_user_card():
    root = tempfile.mkdtemp(prefix="darorad-e2e-")
    try:
        with user_data_home(root) as (data_home, environment, _):
            os.makedirs(os.path.join(data_home, "darorad"))
            card_in(os.path.join(data_home, "darorad"))
            working = os.path.join(root, "elsewhere")
            os.makedirs(working)
            with open(os.path.join(working, "media"), "w") as stray:
                stray.write("a file, not a folder\n")
            play_without_boxes(working, environment)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def test_working_folder_media_comes_first():
    root = tempfile.mkdtemp(prefix="darorad-e2e-")
    try:
        with user_data_home(root) as (data_home, environment, _):
            os.makedirs(os.path.join(data_home, "darorad", "media"))  # an empty card: every file would be missing
            working = os.path.join(root, "show")
            os.makedirs(working)
            card_in(working)
            play_without_boxes(working, environment)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def test_no_media_anywhere_says_how_to_write_the_default_card():
    root = tempfile.mkdtemp(prefix="darorad-e2e-")
    try:
        with user_data_home(root) as (data_home, environment, user_card):
            working = os.path.join(root, "show")
            os.makedirs(working)
            with Show(folder=working, extra_env=environment) as show:
                seen = start_through_boxes(show)  # the missing files, named one after another
                check(seen, "start-up showed no box")
                show.key("Escape")
                check(show.wait_exit() == 0, "exit code %s" % show.process.returncode)
                notes = [line for line in show.error_output().splitlines() if "no media folder found" in line]
                check(len(notes) == 1 and notes[0].startswith("darorad: no media folder found (looked for media, "
                                                              + user_card),
                      "standard error: %r" % show.error_output())
                if ON_WINE:
                    # The tool beside the program, by its Windows name.
                    wanted = re.compile(r"write the default card with: (\S*\\)?darorad-make-media(\.exe)? \.$")
                    check(wanted.search(notes[0]), "standard error: %r" % show.error_output())
                else:
                    # The binary runs from its build tree, so the tree's own make-media is named.
                    wanted = "write the default card with: %s ." % os.path.join(BUILD, "make-media")
                    check(notes[0].endswith(wanted), "standard error: %r" % show.error_output())
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main([test_user_card_without_working_folder_media, test_a_file_named_media_does_not_hide_the_user_card,
          test_working_folder_media_comes_first, test_no_media_anywhere_says_how_to_write_the_default_card])
