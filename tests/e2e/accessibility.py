"""Driving the tabulon window through the accessibility bus: the bus, the
program, finding its nodes and pressing them. Shared by the end-to-end test
and the screenshot scripts; pyatspi is imported only once the bus is up."""
import os
import signal
import subprocess
import time

STEP_TIMEOUT = 20  # seconds for any one thing to happen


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


def start_program(argv, env):
    """Starts the program with its accessibility on; returns the process and
    its application node."""
    import pyatspi
    env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    app = subprocess.Popen(argv, env=env)

    def application():
        for node in pyatspi.Registry.getDesktop(0):
            if node is not None and node.name == "Tabulon":
                return node
        return None
    return app, wait_for("the window on the accessibility bus", application)


def stop(app, launcher):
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


def find(root, role, name, prefix=False):
    import pyatspi

    def matches(node):
        if node is None or node.getRoleName() != role:
            return False
        return node.name.startswith(name) if prefix else node.name == name
    return pyatspi.utils.findDescendant(root, matches, breadth_first=True)


def act(node):
    """The node's first action: a button's press, a box's toggle."""
    node.queryAction().doAction(0)


def do_action(node, *names):
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index) in names:
            action.doAction(index)
            return
    raise Failure("%r has none of the actions %s" % (node.name, names))


def has_state(node, state):
    return node.getState().contains(state)


def is_checked(node):
    import pyatspi
    return has_state(node, pyatspi.STATE_CHECKED)


def is_active(node):
    import pyatspi
    return has_state(node, pyatspi.STATE_ACTIVE)


def showing(node):
    import pyatspi
    return has_state(node, pyatspi.STATE_SHOWING)


def centre(node):
    import pyatspi
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if box.width <= 0 or box.height <= 0:
        raise Failure("%r is not on the screen" % node.name)
    return box.x + box.width // 2, box.y + box.height // 2


def click(node):
    """A click of the mouse's first button in the middle of the node."""
    import pyatspi
    x, y = centre(node)
    pyatspi.Registry.generateMouseEvent(x, y, "b1c")
