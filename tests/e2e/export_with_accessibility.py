#!/usr/bin/python3
"""Drives the real tabulon window as a person would, through the
accessibility bus: checks two options, presses Export, answers the save
dialog, and finds the listing in the file. Then closes the window and
compares the file with what "tabulon --export" writes with the options the
window saved.

Runs inside an X server and a private D-Bus session (see
export_with_accessibility.sh). Usage: export_with_accessibility.py TABULON
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

STAMP = 1072883100  # 2003-12-31 15:05 UTC
STEP_TIMEOUT = 20   # seconds for any one thing to happen


class Failure(Exception):
    pass


def wait_for(what, condition, timeout=STEP_TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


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
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
    })
    return env


def start_accessibility_bus():
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                start_new_session=True, stderr=subprocess.DEVNULL)

    def bus_up():
        reply = subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus",
                                "--print-reply", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                               capture_output=True, timeout=5)
        return reply.returncode == 0
    wait_for("the accessibility bus", bus_up)
    return launcher


def find(root, role, name, prefix=False):
    import pyatspi

    def matches(node):
        if node is None or node.getRoleName() != role:
            return False
        return node.name.startswith(name) if prefix else node.name == name
    return pyatspi.utils.findDescendant(root, matches, breadth_first=True)


def do_action(node, *names):
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index) in names:
            action.doAction(index)
            return
    raise Failure("%r has none of the actions %s" % (node.name, names))


def is_checked(node):
    import pyatspi
    return node.getState().contains(pyatspi.STATE_CHECKED)


def run(program):
    root = tempfile.mkdtemp(prefix="tabulon-e2e-")
    launcher = app = None
    try:
        data = make_tree(root)
        env = environment(root)
        launcher = start_accessibility_bus()
        import pyatspi  # after the bus is there

        app = subprocess.Popen([program, data], env=env)

        def application():
            for node in pyatspi.Registry.getDesktop(0):
                if node is not None and node.name == "Tabulon":
                    return node
            return None
        tabulon = wait_for("the window on the accessibility bus", application)
        window = wait_for("the main window", lambda: find(tabulon, "frame", "Tabulon"))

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

        # File > Exit saves the options; the command line then writes the
        # same listing from them.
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
        print("e2e: checked two options, exported through the save dialog, "
              "same bytes as tabulon --export")
        return 0
    finally:
        if app is not None:
            app.terminate()
            try:
                app.wait(timeout=5)
            except subprocess.TimeoutExpired:
                app.kill()
                app.wait()
        if launcher is not None:
            try:
                os.killpg(launcher.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            launcher.wait()
        shutil.rmtree(root, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        return run(os.path.abspath(sys.argv[1]))
    except Failure as failure:
        print("e2e: FAILED: %s" % failure, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
