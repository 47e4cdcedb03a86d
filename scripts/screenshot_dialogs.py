#!/usr/bin/python3
"""Opens each small window of the main window through the accessibility bus
and saves a screenshot of the screen with it: the notes, the about box (also
with the mouse on a link), the help problem window and its Get Update
message, the blank include message, the page header dialog, the export save
dialog with its options panel, and the calendar. Run by scripts/screenshots
inside Xvfb and a private D-Bus session, with no browser to be found, so
that Get Update fails.
Usage: screenshot_dialogs.py TABULON FOLDER OUT-FOLDER [NAME-SUFFIX]
The program runs with $SHOT_PROGRAM_PATH as its PATH when that is set.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from accessibility import (Failure, act, centre, find, start_accessibility_bus,  # noqa: E402
                           start_program, stop, wait_for)


def main():
    program, folder, out = sys.argv[1:4]
    suffix = sys.argv[4] if len(sys.argv) > 4 else ""
    launcher = app = None
    try:
        launcher = start_accessibility_bus()
        import pyatspi
        env = dict(os.environ)
        if os.environ.get("SHOT_PROGRAM_PATH"):
            env["PATH"] = os.environ["SHOT_PROGRAM_PATH"]
        app, tabulon = start_program([program, folder], env)

        def dialogs():
            # The page header and save dialogs stay when hidden: only the
            # windows on the screen count.
            return [n for n in tabulon if n is not None and n.getRoleName() in ("dialog", "alert")
                    and n.getState().contains(pyatspi.STATE_SHOWING)]

        def shoot(name):
            time.sleep(0.8)
            path = os.path.join(out, name + suffix + ".png")
            subprocess.run(["import", "-window", "root", path], check=True)
            print(path)

        def close_dialog_once():
            # The last window opened is the one in front.
            for dialog in reversed(dialogs()):
                for caption in ("OK", "Close", "Cancel"):
                    button = find(dialog, "push button", caption)
                    if button is not None:
                        act(button)
                        time.sleep(0.5)
                        return

        def close_dialog():
            for dialog in dialogs():
                for caption in ("OK", "Close", "Cancel"):
                    button = find(dialog, "push button", caption)
                    if button is not None:
                        act(button)
                        break
            wait_for("the dialog to close", lambda: not dialogs())

        window = wait_for("the main window", lambda: find(tabulon, "frame", "Tabulon"))
        time.sleep(1)
        steps = [
            ("dialog-notes", lambda: act(find(window, "push button", "Important Notes  "))),
            ("dialog-about", lambda: act(find(window, "menu item", "About"))),
            ("dialog-help-problem",
             lambda: act(find(window, "menu item", "How to Fix Problem Accessing Help"))),
        ]
        for name, open_it in steps:
            open_it()
            wait_for(name, dialogs)
            shoot(name)
            close_dialog()

        # The about box with the mouse on its web link.
        act(find(window, "menu item", "About"))
        about = wait_for("the about box", lambda: find(tabulon, "dialog", "About"))
        link = wait_for("the link", lambda: find(about, "label", "https://", prefix=True))
        x, y = centre(link)
        pyatspi.Registry.generateMouseEvent(x, y, "abs")
        shoot("dialog-about-hover")
        pyatspi.Registry.generateMouseEvent(5, 5, "abs")
        close_dialog()

        # Get Update with no browser: the warning over the help problem window.
        act(find(window, "menu item", "How to Fix Problem Accessing Help"))
        help_window = wait_for("the help problem window",
                               lambda: find(tabulon, "dialog", "How to Fix", prefix=True))
        act(find(help_window, "push button", "Get Update"))
        wait_for("the warning", lambda: find(tabulon, "alert", "Error") or
                 find(tabulon, "dialog", "Error"))
        shoot("dialog-get-update-error")
        for _ in range(2):
            close_dialog_once()
        wait_for("the windows to close", lambda: not dialogs())

        include = find(window, "text", "Include files")
        include.queryEditableText().setTextContents("")
        act(find(window, "push button", "Print"))
        wait_for("the blank include message", dialogs)
        shoot("dialog-blank-include")
        close_dialog()
        include.queryEditableText().setTextContents("*.*")

        act(find(window, "check box", "Page header"))
        act(find(window, "push button", "Export"))
        header = wait_for("the page header dialog",
                          lambda: find(tabulon, "dialog", "Page Header", prefix=True))
        find(header, "text", "Page header text", prefix=True).queryEditableText() \
            .setTextContents("  Inventory of the documents folder, March")
        shoot("dialog-page-header")
        act(find(header, "push button", "OK"))
        save = wait_for("the save dialog", lambda: find(tabulon, "dialog", "Export", prefix=True))
        shoot("dialog-export-save")
        # The comma-delimited type chosen from the list, full paths checked.
        types = find(save, "combo box", "Text file", prefix=True)
        item = find(types, "list item", "Comma-delimited file (*.csv)")
        for _ in range(5):
            types.queryAction().doAction(0)  # opens the list
            time.sleep(0.4)
            if types[0].getState().contains(pyatspi.STATE_SHOWING):
                x, y = centre(item)
                pyatspi.Registry.generateMouseEvent(x, y, "b1c")
                break
        act(find(save, "check box", "Include full path with file names"))
        find(save, "text", "File name:").queryEditableText().setTextContents("inventory")
        shoot("dialog-export-save-csv")
        act(find(save, "push button", "Cancel"))
        wait_for("the save dialog to close", lambda: not dialogs())

        # Last, as the pop-up closes only with a click outside it.
        act(find(find(window, "text", "From"), "push button", "Choose a date"))
        shoot("popup-calendar")
    except Failure as failure:
        raise SystemExit("screenshots: %s" % failure)
    finally:
        stop(app, launcher)


if __name__ == "__main__":
    main()
