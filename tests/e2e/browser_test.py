#!/usr/bin/env python3
"""The browser helper's report when Chromium ends before it answers: its exit status, its last lines of
standard error and what to do, told apart for a sandbox that cannot start. Chromium is stood in for by
scripts that end the way it does."""
import os
import shutil
import stat
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

CASES = [
    # (what the stand-in writes on standard error, its exit status, what the report must hold)
    ("[1220/170000.1:FATAL:zygote_host_impl_linux.cc(127)] No usable sandbox! Update your kernel or see "
     "suid_sandbox_development.md", 1,
     ["exit status 1", "No usable sandbox!", "run the tests as root", "unprivileged_userns_clone"]),
    ("[1220/170000.1:ERROR:ozone_platform_x11.cc(240)] Missing X server or $DISPLAY", 5,
     ["exit status 5", "Missing X server", "by hand"]),
    ("", 1, ["exit status 1", "(nothing on standard error)"]),
]


def main():
    work = tempfile.mkdtemp(prefix="darorad-browser-test-")
    failures = 0
    try:
        for said, status, wanted in CASES:
            fake = os.path.join(work, "chromium")
            with open(fake, "w") as script:
                script.write("#!/bin/sh\nprintf '%%s' '%s' >&2\nexit %d\n" % (said, status))
            os.chmod(fake, stat.S_IRWXU)
            browser.CHROMIUM = fake
            try:
                browser.can_play("video/webm")
                report = "no error"
            except RuntimeError as e:
                report = str(e)
            for text in wanted:
                if text not in report:
                    print("FAIL: %r is not in the report for %r:\n%s" % (text, said, report))
                    failures += 1
            if said and "sandbox" not in said and "run the tests as root" in report:
                print("FAIL: sandbox advice for another failure:\n%s" % report)
                failures += 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures == 0:
        print("PASS browser_test")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
