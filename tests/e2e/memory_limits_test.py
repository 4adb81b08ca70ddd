#!/usr/bin/env python3
"""The real program with nine 4000x3000 photos under memory limits: an address-space limit (RLIMIT_AS, as
`ulimit -v` sets it) on a recording and on the live show, and a memory cgroup on a recording. A picture
that does not fit is refused by name in its loader's box with the size it needs, the module that is there
is never called missing, and nothing ends in an abort or a kill.
"""
import os
import re
import resource
import shutil
import subprocess
import tempfile

from harness import (BINARY, BUILD, CHECK_TOOL, Failure, Show, check, find_box, main, make_media_folder, posix_only,
                     run, start_through_boxes)

MAKE_BIG_PHOTOS = os.path.join(BUILD, "bench", "make-big-photos")
GiB = 1 << 30
MiB = 1 << 20

# A refusal for size in the loaders' own words, naming the file where their box does.
REFUSAL = re.compile(r"^darorad: BMP Unit: (Couldn't load JPG - \"([^\"]+)\"|Error reading bitmap data): "
                     r"too large for this machine: \d+x\d+ needs \d+ MB$")
# What a memory failure must never show as.
NEVER = ("terminate called", "std::bad_alloc", "Insufficient memory", "no se encuentra el fichero")

FOLDER = None  # the default media with nine big photos, made once


def big_card():
    global FOLDER
    if FOLDER is None:
        FOLDER = make_media_folder()
        photos = os.path.join(FOLDER, "media", "fotos")
        shutil.rmtree(photos)
        run([MAKE_BIG_PHOTOS, photos], timeout=300).check_returncode()
    return FOLDER


def environment():
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def address_limit(limit):
    return lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit))


def record(out_dir, preexec_fn):
    return subprocess.run([BINARY, "--media", os.path.join(big_card(), "media"), "--record",
                           os.path.join(out_dir, "x.mkv"), "--size", "320x240", "--fps", "2", "--length", "30"],
                          cwd=out_dir, env=environment(), capture_output=True, text=True, timeout=300,
                          preexec_fn=preexec_fn)


def check_ending(result, what):
    """A recording under a limit records or refuses with its messages (exit 1); returns the photos refused."""
    lines = [l for l in result.stderr.splitlines() if not l.startswith("recording:")]
    check(result.returncode in (0, 1), "%s: exit status %s, standard error %r" % (what, result.returncode, lines[-5:]))
    for never in NEVER:
        check(never not in result.stderr, "%s: %r in %r" % (what, never, lines[-5:]))
    refused = []
    if result.returncode == 1:
        for line in lines[:-1]:
            match = REFUSAL.match(line)
            check(match, "%s: not a refusal by size: %r" % (what, line))
            if match.group(2) and "/fotos/" in match.group(2):
                refused.append(match.group(2))
        check(lines[-1].startswith("darorad: nothing was recorded"), "%s: ends with %r" % (what, lines[-1]))
    return refused


@posix_only("an address-space limit (RLIMIT_AS) is POSIX's; Windows limits a process's memory through job objects")
def test_a_recording_under_an_address_space_limit_refuses_photos_by_name():
    out = tempfile.mkdtemp(prefix="darorad-memory-")
    try:
        refused_at = {}
        for limit in (1 * GiB, 3 * GiB // 2, 2 * GiB):
            for attempt in range(3):
                result = record(out, address_limit(limit))
                refused = check_ending(result, "at %d MB, run %d" % (limit // MiB, attempt + 1))
                refused_at.setdefault(limit, set()).update(refused)
                check(not any(n.endswith(".partial") for n in os.listdir(out)), "a partial file was left")
        # 1 GB cannot hold nine photos' textures beside the OpenGL driver's own reservations.
        check(refused_at[1 * GiB], "at 1 GB no photo was refused")
    finally:
        shutil.rmtree(out, ignore_errors=True)


@posix_only("an address-space limit (RLIMIT_AS) is POSIX's; Windows limits a process's memory through job objects")
def test_the_live_show_under_an_address_space_limit_names_the_pictures_it_refuses():
    prefix = ("prlimit", "--as=%d" % (3 * GiB // 2), "--")
    args = ("--media", os.path.join(big_card(), "media"))
    # The first box's text reaches standard error when a termination request takes it down.
    with Show(folder=big_card(), prefix=prefix, args=args) as show:
        find_box("BMP Unit", timeout=60, show=show)
        show.process.terminate()
        check(show.wait_exit(30) == 0, "exit status %s" % show.process.returncode)
        first = show.error_output().splitlines()
        check(any(REFUSAL.match("darorad: " + line) for line in first), "the box said %r" % first)
    with Show(folder=big_card(), prefix=prefix, args=args) as show:
        captions = start_through_boxes(show, timeout=180)
        check(captions and set(captions) == {"BMP Unit"},
              "boxes %s: only the loaders' refusals may come (no error box, no sound box)" % captions)
        show.key("Escape")
        check(show.wait_exit(30) == 0, "exit status %s" % show.process.returncode)
        for never in NEVER:
            check(never not in show.error_output(), "%r in %r" % (never, show.error_output()))


def memory_cgroup():
    """A writable memory cgroup folder of this process to make a child in, with its version; or the reason
    there is none."""
    if os.geteuid() != 0:
        return None, "not root: no cgroup can be made"
    with open("/proc/self/cgroup") as f:
        lines = [l.rstrip("\n").split(":", 2) for l in f]
    for hierarchy, controllers, path in lines:
        if "memory" in controllers.split(","):
            base = "/sys/fs/cgroup/memory" + path
            if os.access(base, os.W_OK) and os.path.exists(os.path.join(base, "memory.limit_in_bytes")):
                return (base, 1), None
    for hierarchy, controllers, path in lines:
        if hierarchy == "0":
            base = "/sys/fs/cgroup" + path
            controls = os.path.join(base, "cgroup.subtree_control")
            if os.access(base, os.W_OK) and os.path.exists(controls) and "memory" in open(controls).read().split():
                return (base, 2), None
    return None, "no writable memory cgroup (v1 memory controller or v2 with memory in subtree_control)"


@posix_only("a memory cgroup is Linux's")
def test_a_recording_in_a_small_memory_cgroup_refuses_photos_by_name_and_is_not_killed():
    found, reason = memory_cgroup()
    if not found:
        print("SKIP the cgroup case: %s" % reason, flush=True)
        return
    base, version = found
    group = os.path.join(base, "darorad-test-%d" % os.getpid())
    os.mkdir(group)
    out = tempfile.mkdtemp(prefix="darorad-memory-")
    try:
        limit_file = "memory.limit_in_bytes" if version == 1 else "memory.max"
        with open(os.path.join(group, limit_file), "w") as f:
            f.write(str(500 * MiB))

        def join():
            with open(os.path.join(group, "cgroup.procs"), "w") as f:
                f.write(str(os.getpid()))

        for attempt in range(2):
            result = record(out, join)
            check(result.returncode != -9, "killed (the OOM killer): %r" % result.stderr[-400:])
            refused = check_ending(result, "in a 500 MB cgroup v%d, run %d" % (version, attempt + 1))
            check(refused, "nine 4000x3000 photos were all taken in 500 MB")
        budget = subprocess.run([CHECK_TOOL, "--media", os.path.join(big_card(), "media")], capture_output=True,
                                text=True, timeout=120, preexec_fn=join).stdout
        megabytes = re.search(r"(\d+) MB", budget)
        check(megabytes and int(megabytes.group(1)) < 500, "the check tool's budget in 500 MB: %r" % budget[:200])
    finally:
        shutil.rmtree(out, ignore_errors=True)
        try:
            os.rmdir(group)
        except OSError as error:
            raise Failure("the test cgroup %s stays: %s" % (group, error))


if __name__ == "__main__":
    try:
        main([
            test_a_recording_under_an_address_space_limit_refuses_photos_by_name,
            test_the_live_show_under_an_address_space_limit_names_the_pictures_it_refuses,
            test_a_recording_in_a_small_memory_cgroup_refuses_photos_by_name_and_is_not_killed,
        ])
    finally:
        if FOLDER:
            shutil.rmtree(FOLDER, ignore_errors=True)
