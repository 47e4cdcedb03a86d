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
import signal
import subprocess
import sys
import time


def wait_for(what, condition, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    raise SystemExit("screenshots: timed out waiting for " + what)


def main():
    program, folder, out = sys.argv[1:4]
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                start_new_session=True, stderr=subprocess.DEVNULL)
    app = None
    try:
        wait_for("the accessibility bus", lambda: subprocess.run(
            ["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], capture_output=True).returncode == 0)
        import pyatspi
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        app = subprocess.Popen([program, folder], env=env)

        def application():
            for node in pyatspi.Registry.getDesktop(0):
                if node is not None and node.name == "Tabulon":
                    return node
            return None
        tabulon = wait_for("the window", application)

        def find(root, role, name, prefix=False):
            return pyatspi.utils.findDescendant(
                root, lambda n: n is not None and n.getRoleName() == role and
                (n.name.startswith(name) if prefix else n.name == name), breadth_first=True)

        def act(node):
            node.queryAction().doAction(0)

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
    finally:
        if app is not None:
            app.terminate()
            app.wait()
        os.killpg(launcher.pid, signal.SIGTERM)
        launcher.wait()


if __name__ == "__main__":
    main()
