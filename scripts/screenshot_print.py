#!/usr/bin/python3
"""Drives the real window through the accessibility bus to the preview and
the print dialog, and saves a screenshot of the screen at each: the preview
reached from the Preview button in one-page and in two-page view, and the
print dialog its Print opens, which lists the printers of the CUPS server the
program sees. Run by scripts/print_screenshots inside Xvfb, a private D-Bus
session and a private CUPS scheduler.
Usage: screenshot_print.py TABULON FOLDER OUT-FOLDER
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from accessibility import (Failure, act, find, start_accessibility_bus,  # noqa: E402
                           start_program, stop, wait_for)


def main():
    program, folder, out = sys.argv[1:4]
    launcher = app = None
    try:
        launcher = start_accessibility_bus()
        import pyatspi
        env = dict(os.environ)
        app, tabulon = start_program([program, folder], env)

        def act_modal(node):
            # A button that opens a modal dialog answers only when the dialog
            # closes: its action is sent without waiting for the answer.
            from gi.repository import GLib
            pyatspi.setTimeout(1500, 1500)
            try:
                act(node)
            except GLib.GError:
                pass
            finally:
                pyatspi.setTimeout(25000, 25000)

        def shoot(name):
            time.sleep(1.0)
            path = os.path.join(out, name + ".png")
            subprocess.run(["import", "-window", "root", path], check=True)
            print(path)

        window = wait_for("the main window", lambda: find(tabulon, "frame", "Tabulon"))
        time.sleep(1)
        act(find(window, "push button", "Preview"))
        preview = wait_for("the preview window",
                           lambda: find(tabulon, "dialog", "Tabulon - Preview"))
        shoot("print-preview-one")
        two = wait_for("the two-page button",
                       lambda: find(preview, "check box", "View two pages"))
        act(two)
        shoot("print-preview-two")
        act_modal(find(preview, "push button", "Print"))
        dialog = wait_for("the print dialog", lambda: find(tabulon, "dialog", "Print"))
        shoot("print-dialog")
        act(find(dialog, "push button", "Cancel"))
        wait_for("the print dialog to close", lambda: find(tabulon, "dialog", "Print") is None)
        act(find(preview, "push button", "Close"))
    except Failure as failure:
        raise SystemExit("screenshots: %s" % failure)
    finally:
        stop(app, launcher)


if __name__ == "__main__":
    main()
