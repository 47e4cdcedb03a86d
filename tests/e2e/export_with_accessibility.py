#!/usr/bin/python3
"""Drives the real tabulon window as a person would, through the
accessibility bus: checks two options, presses Export, answers the save
dialog, and finds the listing in the file; opens the help; then exports
again through the real dialogs: a page header typed, the comma-delimited
type chosen and full paths checked in the export options. Then closes the
window and compares both files with what "tabulon --export" writes with the
options the window saved.

With --help-page it only checks that Help > Contents opens the help page
given (for an installed program).

Runs inside an X server and a private D-Bus session (see
export_with_accessibility.sh).
Usage: export_with_accessibility.py TABULON
       export_with_accessibility.py --help-page TABULON HELP-PAGE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

from accessibility import (STEP_TIMEOUT, Failure, click, do_action, find, is_active,
                           is_checked, showing, start_accessibility_bus, start_program, stop,
                           wait_for)

STAMP = 1072883100  # 2003-12-31 15:05 UTC


def make_tree(root):
    data = os.path.join(root, "home", "Data")
    for relative, size in [("a.txt", 1000), ("b.csv", 2000), ("notes.md", 300),
                           ("Sub/c.txt", 500), ("Sub/d.html", 40)]:
        path = os.path.join(data, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(b"x" * size)
        os.utime(path, (STAMP, STAMP))
    os.makedirs(os.path.join(root, "config"))
    # The shell's "open" is xdg-open: this one only notes what it was given.
    bin_dir = os.path.join(root, "bin")
    os.makedirs(bin_dir)
    with open(os.path.join(bin_dir, "xdg-open"), "w") as out:
        out.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % os.path.join(root, "opened.log"))
    os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
    return data


def environment(root):
    env = dict(os.environ)
    for name in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_FONT_DPI", "LANGUAGE"):
        env.pop(name, None)
    runtime = os.path.join(root, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env.update({
        "HOME": os.path.join(root, "home"),
        "XDG_CONFIG_HOME": os.path.join(root, "config"),
        "XDG_RUNTIME_DIR": runtime,
        "SOURCE_DATE_EPOCH": str(STAMP),
        "TZ": "UTC",
        "LC_ALL": "en_US.UTF-8",
        "PATH": os.path.join(root, "bin") + ":" + env.get("PATH", "/usr/bin:/bin"),
    })
    return env


def opened_paths(root):
    """What the shell was asked to open, as paths."""
    log = os.path.join(root, "opened.log")
    if not os.path.exists(log):
        return []
    paths = []
    for line in open(log).read().splitlines():
        if line.startswith("file://"):
            line = urllib.parse.unquote(line[len("file://"):])
        paths.append(line)
    return paths


def choose_in_combo(combo, item):
    """Opens the list of a combo box and clicks the item, as a person does."""
    names = [child.name for child in combo[0]]
    if item not in names:
        raise Failure("%r offers no %r: %s" % (combo.name, item, names))
    entry = find(combo, "list item", item)
    # The list closes again when its window is activated only after it
    # opened; then it is opened once more.
    for _ in range(5):
        do_action(combo, "ShowMenu")
        time.sleep(0.4)
        if showing(combo[0]):
            click(entry)
            break
    wait_for(item + " chosen", lambda: combo.name == item)


def start(program, data, env):
    app, tabulon = start_program([program, data], env)
    window = wait_for("the main window", lambda: find(tabulon, "frame", "Tabulon"))
    return app, tabulon, window


def check_help(window, root, expected=None):
    """Help > Contents opens the help page with the desktop's browser."""
    do_action(find(window, "menu item", "Contents"), "Press", "Click", "Toggle")
    page = wait_for("the help page to be opened",
                    lambda: next((p for p in opened_paths(root) if p.endswith(".html")), None))
    if expected is not None and os.path.realpath(page) != os.path.realpath(expected):
        raise Failure("the help opened is %s, not %s" % (page, expected))
    if not os.path.isfile(page) or "<title>Tabulon Help</title>" not in open(page).read():
        raise Failure("no help page at " + page)
    return page


def help_only(program, expected):
    root = tempfile.mkdtemp(prefix="tabulon-help-")
    launcher = app = None
    try:
        data = make_tree(root)
        env = environment(root)
        launcher = start_accessibility_bus()
        app, tabulon, window = start(program, data, env)
        page = check_help(window, root, expected)
        print("e2e: Help > Contents opened " + page)
        return 0
    finally:
        stop(app, launcher)
        shutil.rmtree(root, ignore_errors=True)


def export_through_the_dialogs(tabulon, window, root, data):
    """A page header typed, the comma-delimited type chosen from the list and
    full paths checked in the export options; a name typed without an
    extension gets the type's."""
    header = "  Data inventory"
    box = find(window, "check box", "Page header")
    do_action(box, "Toggle", "Press", "Check")
    wait_for("Page header checked", lambda: is_checked(box))
    do_action(find(window, "push button", "Export"), "Press")
    dialog = wait_for("the page header dialog",
                      lambda: find(tabulon, "dialog", "Page Header", prefix=True))
    text = wait_for("the page header box",
                    lambda: find(dialog, "text", "Page header text (maximum 100 characters)"))
    text.queryEditableText().setTextContents(header)
    do_action(find(dialog, "push button", "OK"), "Press")

    save = wait_for("the save dialog", lambda: find(tabulon, "dialog", "Export", prefix=True))
    wait_for("the save dialog to be active", lambda: is_active(save))
    types = wait_for("the file types", lambda: find(save, "combo box", "Text file", prefix=True))
    choose_in_combo(types, "Comma-delimited file (*.csv)")
    full_path = find(save, "check box", "Include full path with file names")
    if is_checked(full_path):
        raise Failure("full paths are checked on a first run")
    do_action(full_path, "Toggle", "Press", "Check")
    wait_for("full paths checked", lambda: is_checked(full_path))
    name_box = find(save, "text", "File name:")
    name_box.queryEditableText().setTextContents(os.path.join(root, "inventory"))
    do_action(find(save, "push button", "Save"), "Press")

    target = os.path.join(root, "inventory.csv")
    wait_for("the comma-delimited listing to be opened", lambda: target in opened_paths(root))
    with open(target, "rb") as listing:
        written = listing.read()
    lines = written.split(b"\r\n")
    if header.encode() not in lines:
        raise Failure("the listing lacks the page header line")
    for name in ("a.txt", "b.csv"):
        row = ('"%s","%s",' % (data, name)).encode()
        if not any(line.startswith(row) for line in lines):
            raise Failure("no row with the folder in a field of its own for " + name)
    return target, header, written


def run(program):
    root = tempfile.mkdtemp(prefix="tabulon-e2e-")
    launcher = app = None
    try:
        data = make_tree(root)
        env = environment(root)
        launcher = start_accessibility_bus()
        app, tabulon, window = start(program, data, env)

        # Two options a user checks.
        for caption in ("Short Name", "File Type"):
            box = wait_for(caption, lambda: find(window, "check box", caption))
            if is_checked(box):
                raise Failure(caption + " is checked on a first run")
            do_action(box, "Toggle", "Press", "Check")
            wait_for(caption + " checked", lambda: is_checked(box))

        do_action(find(window, "push button", "Export"), "Press")
        dialog = wait_for("the save dialog",
                          lambda: find(tabulon, "dialog", "Export", prefix=True))
        name_box = wait_for("the file name box", lambda: find(dialog, "text", "File name:"))
        target = os.path.join(root, "listing.txt")
        name_box.queryEditableText().setTextContents(target)
        do_action(find(dialog, "push button", "Save"), "Press")

        # The file is opened with the shell once it is complete.
        opened = os.path.join(root, "opened.log")
        wait_for("the listing to be opened",
                 lambda: os.path.exists(opened) and target in open(opened).read())
        with open(target, "rb") as listing:
            written = listing.read()
        first_line = written.split(b"\r\n", 1)[0].decode()
        if first_line != "Directory of: " + data + "/*.*":
            raise Failure("unexpected first line: " + first_line)
        for name in (b"a.txt", b"b.csv", b"c.txt", b"Total: 2 directories;  5 files;  3,840 bytes"):
            if name not in written:
                raise Failure("the listing lacks " + name.decode())

        check_help(window, root)
        csv_file, header, csv_written = export_through_the_dialogs(tabulon, window, root, data)

        # File > Exit saves the options; the command line then writes the
        # same listings from them.
        do_action(find(window, "menu item", "Exit"), "Press", "Click", "Toggle")
        if app.wait(timeout=STEP_TIMEOUT) != 0:
            raise Failure("the window ended with status %d" % app.returncode)
        app = None
        reference = os.path.join(root, "reference.txt")
        cli_env = dict(env, QT_QPA_PLATFORM="offscreen")
        subprocess.run([program, "--export", reference, data], env=cli_env, check=True,
                       timeout=STEP_TIMEOUT)
        with open(reference, "rb") as expected:
            if expected.read() != written:
                raise Failure("the window's listing differs from the command line's")
        reference = os.path.join(root, "reference.csv")
        subprocess.run([program, "--export", reference, "--page-header", header, data],
                       env=cli_env, check=True, timeout=STEP_TIMEOUT)
        with open(reference, "rb") as expected:
            if expected.read() != csv_written:
                raise Failure("the window's comma-delimited listing differs from the "
                              "command line's")
        print("e2e: checked two options, exported through the save dialog, opened the help, "
              "exported with a page header and full paths through the real dialogs; "
              "same bytes as tabulon --export")
        return 0
    finally:
        stop(app, launcher)
        shutil.rmtree(root, ignore_errors=True)


def main():
    args = sys.argv[1:]
    try:
        if len(args) == 3 and args[0] == "--help-page":
            return help_only(os.path.abspath(args[1]), os.path.abspath(args[2]))
        if len(args) == 1:
            return run(os.path.abspath(args[0]))
        print(__doc__, file=sys.stderr)
        return 2
    except Failure as failure:
        print("e2e: FAILED: %s" % failure, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
