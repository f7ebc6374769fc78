#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The board played as a screen reader user plays it, through AT-SPI on a real
X display: each tile's press action slides it, its description follows where
it stands, arrow keys (real presses, xdotool) play too, and the notice of a
whole picture is shown to the accessibility bus with the player's count, which
the viewer's counters confirm.

Usage: accessibility_e2e.py PROGRAM DEFAULT_PICTURE. Run it inside its own
D-Bus session (dbus-run-session); it starts the accessibility bus itself.
Exits 77 (skipped) without an X display or without the AT-SPI libraries."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
if not os.environ.get("DISPLAY"):
    print("no X display (DISPLAY is not set)")
    sys.exit(SKIP)
try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, Gio, GLib
except (ImportError, ValueError) as error:
    print("no AT-SPI for Python:", error)
    sys.exit(SKIP)

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def wait_for(condition, timeout=15.0):
    """Runs the event loop until condition() gives something true."""
    deadline = time.monotonic() + timeout
    while True:
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            value = condition()
        except GLib.Error:
            value = None  # a node went away while it was read
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.02)


def accessibility_bus():
    """The accessibility bus's address once a connection to it works, else None. Not before
    the launcher holds its name, and without starting another one: the address on the
    display (the root window's AT_SPI_BUS) may still be a stale one from an earlier run
    until the launcher has its bus up."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    owned = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), GLib.VariantType("(b)"),
                              Gio.DBusCallFlags.NONE, -1, None)
    if not owned.unpack()[0]:
        return None
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                              GLib.VariantType("(s)"), Gio.DBusCallFlags.NO_AUTO_START, -1, None)
    address = reply.unpack()[0]
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    Gio.DBusConnection.new_for_address_sync(address, flags, None, None).close_sync(None)
    return address


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def find(node, match, depth=6):
    if match(node):
        return node
    if depth == 0:
        return None
    for child in children(node):
        found = find(child, match, depth - 1)
        if found:
            return found
    return None


def application():
    desktop = Atspi.get_desktop(0)
    return next((a for a in children(desktop) if a.get_name() == "Parquo"), None)


def frame(title):
    app = application()
    if not app:
        return None
    return next((f for f in children(app) if f.get_role() == Atspi.Role.FRAME and f.get_name() == title), None)


def tile(board, number):
    prefix = "Tile %d of " % number
    return find(board, lambda n: n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name().startswith(prefix))


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def press(node):
    action = node.get_action_iface()
    names = [action.get_action_name(i) for i in range(action.get_n_actions())]
    check(names == ["Press"], "%s offers one action, Press (has %s)" % (node.get_name(), names))
    action.do_action(0)


def main():
    program, picture = sys.argv[1], sys.argv[2]
    root = tempfile.mkdtemp(prefix="parquo-atspi-")
    folder = os.path.join(root, "program")
    os.makedirs(folder)
    for name in ("parquo", "parquo-picture-helper"):
        source = os.path.join(os.path.dirname(program), name)
        if os.path.exists(source):
            shutil.copy2(source, folder)
    shutil.copy(picture, os.path.join(folder, "leopard.jpg"))
    runtime = os.path.join(root, "runtime")
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, HOME=root, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", ASAN_OPTIONS="detect_leaks=0")
    # In a session of its own: the bus daemon it starts goes with it.
    bus = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=env, start_new_session=True)
    # Up before this test and the program look for it: a fixed pause may be too short.
    if not wait_for(accessibility_bus, 30):
        check(False, "the accessibility bus comes up")
    parquo = subprocess.Popen([os.path.join(folder, "parquo")], env=env, cwd=root)
    events = []
    try:
        Atspi.init()
        listener = Atspi.EventListener.new(lambda e: events.append((e.type, e.source, e.detail1)))
        for kind in ("object:state-changed:showing", "object:property-change:accessible-description"):
            listener.register(kind)

        board = wait_for(lambda: frame("Parquo"), 30)
        if not board:
            check(False, "the main window reaches the accessibility bus")
            return
        last = wait_for(lambda: tile(board, 20))
        notice = wait_for(lambda: find(board, lambda n: n.get_role() == Atspi.Role.NOTIFICATION))
        check(bool(last and notice), "the tiles and the notice are on the bus")
        if not (last and notice):
            return
        check(last.get_description() == "Outside the board", "tile 20 stands outside the board")
        check(not showing(notice), "no notice at the start")

        # The press action of the outside tile brings it home: the picture is whole.
        press(last)
        check(wait_for(lambda: last.get_description() == "Row 4, column 5 of the board"),
              "tile 20's description follows it home (%r)" % last.get_description())
        check(any(t.endswith("accessible-description") and s == last for t, s, _ in events),
              "the change of description is announced")
        check(wait_for(lambda: showing(notice)), "the notice shows")
        check(notice.get_name() == "Solved in 1 move", "the notice says %r" % notice.get_name())
        check(any(t.endswith("showing") and s == notice and d == 1 for t, s, d in events),
              "its showing is announced")

        press(last)  # out again: the notice goes
        check(wait_for(lambda: not showing(notice)), "the next slide takes the notice away")
        check(wait_for(lambda: last.get_description() == "Outside the board"), "tile 20 is outside again")

        # Real arrow keys on the main window: Right, Left, Left.
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Parquo$"], capture_output=True,
                                text=True).stdout.split()[0]
        def focused():
            subprocess.run(["xdotool", "windowfocus", window])
            now = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True)
            return now.stdout.strip() == window

        check(wait_for(focused), "the main window has the keyboard")
        subprocess.run(["xdotool", "mousemove", "--window", window, "60", "60"])
        nineteen = tile(board, 19)
        subprocess.run(["xdotool", "key", "Right"])
        check(wait_for(lambda: nineteen.get_description() == "Row 4, column 5 of the board"),
              "Right slides tile 19 to the right (%r)" % nineteen.get_description())
        subprocess.run(["xdotool", "key", "Left"])
        check(wait_for(lambda: nineteen.get_description() == "Row 4, column 4 of the board"),
              "Left slides it back")
        subprocess.run(["xdotool", "key", "Left"])
        check(wait_for(lambda: showing(notice)), "Left brings tile 20 home and the notice shows")
        said = notice.get_name()

        # The viewer, opened through its menu entry's action, counts the moves the notice names.
        view = find(board, lambda n: n.get_role() == Atspi.Role.MENU_ITEM and n.get_name() == "View Picture")
        view.get_action_iface().do_action(0)
        viewer = wait_for(lambda: frame("View Picture"))
        check(bool(viewer), "View Picture opens the viewer")
        if viewer:
            labels = [n.get_name() for n in children(viewer.get_child_at_index(0))
                      if n.get_role() == Atspi.Role.LABEL]
            player = next((l for l in labels if l.startswith("Player: ")), "")
            count = int(player.split(": ")[1]) if player else -1
            check(count > 0, "the viewer counts the player's moves (%s)" % labels)
            check(said == "Solved in %d move%s" % (count, "" if count == 1 else "s"),
                  "the notice %r names the player's count %d" % (said, count))
            check("Computer: 0" in labels, "no move counted to the computer")
        check(wait_for(lambda: not showing(notice)), "the command took the notice away")
    finally:
        parquo.kill()
        parquo.wait()
        os.killpg(bus.pid, 9)
        bus.wait()
        shutil.rmtree(root, ignore_errors=True)


main()
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
