#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The game played as a screen reader user plays it, through AT-SPI on a real X
display. A listener on the accessibility bus keeps a log of what a screen reader
would speak: the name and description of the object that takes the focus, the
changes of the focused object's description, and notices as they show. Each
tile's press action slides it; real key presses (xdotool) open the menus (F10),
shrink the board to 2 by 2 in the chooser, shuffle it and play it whole by
arrow keys; after each slide the tile that moved has the focus and says what
moved and where the gap is, and the notice counts the slides made since the
shuffle. While the chooser is up, actions on the main window are refused, as
its clicks are. Escape hides the viewer.

Usage: accessibility_e2e.py PROGRAM DEFAULT_PICTURE. Run it inside its own
D-Bus session (dbus-run-session); it starts the accessibility bus itself.
Exits 77 (skipped) without an X display or without the AT-SPI libraries."""

import collections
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
SHUFFLE_QUIET = 2.0  # seconds without a slide: the shuffle of a 2 by 2 board has ended
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def pump():
    while GLib.MainContext.default().iteration(False):
        pass


def wait_for(condition, timeout=15.0):
    """Runs the event loop until condition() gives something true."""
    deadline = time.monotonic() + timeout
    while True:
        pump()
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


class Speech:
    """What a screen reader would speak, from the events on the bus, in order."""

    def __init__(self):
        self.said = []
        self.focus = None
        self.listener = Atspi.EventListener.new(self.heard)
        for kind in ("object:state-changed:focused", "object:property-change:accessible-description",
                     "object:state-changed:showing"):
            self.listener.register(kind)

    def heard(self, event):
        try:
            source = event.source
            if event.type.endswith("focused"):
                if event.detail1 == 1:
                    self.focus = source
                    self.said.append("%s. %s" % (source.get_name(), source.get_description()))
            elif event.type.endswith("accessible-description"):
                if source == self.focus:
                    self.said.append(source.get_description())
            elif event.detail1 == 1 and source.get_role() == Atspi.Role.NOTIFICATION:
                self.said.append(source.get_name())
        except GLib.Error:
            pass  # gone before it was read

    def since(self, mark):
        return self.said[mark:]


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def find(node, match, depth=7):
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


def named(node, role, name):
    return find(node, lambda n: n.get_role() == role and n.get_name() == name)


def tile(board, number):
    prefix = "Tile %d of " % number
    return find(board, lambda n: n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name().startswith(prefix))


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def press(node, only=True):
    """Runs the node's Press action; a tile offers no other."""
    action = node.get_action_iface()
    names = [action.get_action_name(i) for i in range(action.get_n_actions())]
    if only:
        check(names == ["Press"], "%s offers one action, Press (has %s)" % (node.get_name(), names))
    action.do_action(names.index("Press") if "Press" in names else 0)


def xdotool(*arguments):
    return subprocess.run(["xdotool"] + list(arguments), capture_output=True, text=True).stdout


def give_keyboard(title):
    """Gives the window the keyboard (with no window manager: straight to the window)."""
    window = xdotool("search", "--onlyvisible", "--name", "^%s$" % title).split()[0]

    def focused():
        xdotool("windowfocus", window)
        return xdotool("getwindowfocus").strip() == window

    check(wait_for(focused), "the window %r has the keyboard" % title)


def keys(*names):
    for name in names:
        xdotool("key", name)
        pump()
        time.sleep(0.1)


# --- The 2 by 2 board, from the tiles' descriptions --------------------------------------
# Cells are (column, row) from 1; the outside slot is (3, 2).
OUTSIDE = (3, 2)
CELLS = [(1, 1), (2, 1), (1, 2), (2, 2), OUTSIDE]
HOME = {1: (1, 1), 2: (2, 1), 3: (1, 2), 4: (2, 2)}
# A key slides the tile on the gap's opposite side: (key, words, where that tile is from the gap).
KEYS = [("Left", "left", (1, 0)), ("Right", "right", (-1, 0)), ("Up", "up", (0, 1)), ("Down", "down", (0, -1))]


def place(description):
    """The cell a stable description names, or None for a description that tells a slide."""
    if description.startswith("Outside the board"):
        return OUTSIDE
    if description.startswith("Row "):
        words = description.replace(",", "").split()
        return (int(words[3]), int(words[1]))
    return None


def gap_words(gap):
    return "gap outside the board" if gap == OUTSIDE else "gap at row %d, column %d" % (gap[1], gap[0])


def solution(where):
    """The shortest run of keys (at least one) that makes the board whole, with what each
    slide will tell: breadth first over the few positions of a 2 by 2 board."""
    start = tuple(where[n] for n in (1, 2, 3, 4))
    whole = tuple(HOME[n] for n in (1, 2, 3, 4))
    reached = set()  # positions reached by one slide or more
    queue = collections.deque([(start, [])])
    while queue:
        position, path = queue.popleft()
        gap = next(c for c in CELLS if c not in position)
        for key, words, (dx, dy) in KEYS:
            source = (gap[0] + dx, gap[1] + dy)
            if source not in position:
                continue
            moved = position.index(source)
            after = tuple(gap if i == moved else p for i, p in enumerate(position))
            steps = path + [(key, "Tile %d moved %s; %s" % (moved + 1, words, gap_words(source)))]
            if after == whole:
                return steps
            if after not in reached:
                reached.add(after)
                queue.append((after, steps))
    return None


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
    try:
        Atspi.init()
        speech = Speech()
        board = wait_for(lambda: frame("Parquo"), 30)
        if not board:
            check(False, "the main window reaches the accessibility bus")
            return
        last = wait_for(lambda: tile(board, 20))
        notice = wait_for(lambda: find(board, lambda n: n.get_role() == Atspi.Role.NOTIFICATION))
        check(bool(last and notice), "the tiles and the notice are on the bus")
        if not (last and notice):
            return
        check(last.get_description() == "Outside the board; can move left",
              "tile 20 stands outside the board and can move (%r)" % last.get_description())
        check(tile(board, 19).get_description() == "Row 4, column 4 of the board; can move right",
              "tile 19 beside the gap can move")
        check(tile(board, 1).get_description() == "Row 1, column 1 of the board", "tile 1 cannot")
        check(not showing(notice), "no notice at the start")

        # The press action of the outside tile brings it home: the picture is whole, but
        # no shuffle mixed it, so no notice.
        mark = len(speech.said)
        press(last)
        told = "Tile 20 moved left; gap outside the board"
        check(wait_for(lambda: last.get_description() == told),
              "tile 20 tells its slide (%r)" % last.get_description())
        check(wait_for(lambda: told in " | ".join(speech.since(mark))),
              "and a screen reader speaks it (%s)" % speech.since(mark))
        time.sleep(0.3)  # a quiet spell, in which no notice may come
        pump()
        check(not showing(notice), "no notice for a picture that no shuffle mixed")
        press(last)  # out again
        check(wait_for(lambda: last.get_description() == "Tile 20 moved right; gap at row 4, column 5"),
              "tile 20 is outside again")

        # The keyboard: the tile that moved last has the focus and speaks.
        give_keyboard("Parquo")
        check(wait_for(lambda: last.get_state_set().contains(Atspi.StateType.FOCUSED)),
              "tile 20, which moved last, has the focus")
        check(wait_for(lambda: any(s.startswith("Tile 20 of 20") for s in speech.said)),
              "its name was spoken as it took the focus (%s)" % speech.said)

        # F10 opens the File menu, its first entry highlighted; Enter chooses a picture.
        keys("F10")
        file_menu = wait_for(lambda: named(board, Atspi.Role.POPUP_MENU, "File"))
        check(bool(file_menu) and wait_for(lambda: showing(named(file_menu, Atspi.Role.MENU_ITEM, "Shuffle"))),
              "F10 opens the File menu")
        keys("Return")
        chooser = wait_for(lambda: frame("Choose a picture file:"))
        check(bool(chooser), "Enter on its first entry opens the chooser")
        if not chooser:
            return
        drive = wait_for(lambda: find(chooser, lambda n: n.get_role() == Atspi.Role.COMBO_BOX))
        labels = [target.get_name() for relation in drive.get_relation_set()
                  if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY
                  for target in [relation.get_target(i) for i in range(relation.get_n_targets())]]
        check(labels == ["Drive"], "the drive list is labelled Drive (%s)" % labels)
        # While the chooser is up, the main window takes no action, as it takes no click.
        nineteen = tile(board, 19)
        before = nineteen.get_description()
        try:
            nineteen.get_action_iface().do_action(0)
            refusal = None
        except GLib.Error as error:
            refusal = error.message
        check(refusal is not None, "a tile's action is refused while the chooser is up (%s)" % refusal)
        time.sleep(0.2)  # a quiet spell, in which the refused action may not slide it
        pump()
        check(nineteen.get_description() == before, "and the tile stays (%r)" % nineteen.get_description())
        for name in ("Width", "Height"):
            bar = wait_for(lambda: named(chooser, Atspi.Role.SCROLL_BAR, name))
            bar.get_value_iface().set_current_value(2)
        check(wait_for(lambda: named(chooser, Atspi.Role.LABEL, "Height: 2")), "the board is set to 2 by 2")
        press(named(chooser, Atspi.Role.PUSH_BUTTON, "Cancel"), only=False)  # takes the new size all the same
        check(wait_for(lambda: not showing(chooser)), "Cancel hides the chooser")
        tiles = {n: wait_for(lambda: tile(board, n)) for n in (1, 2, 3, 4)}
        check(wait_for(lambda: tiles[1].get_name().startswith("Tile 1 of 4")), "the board is 2 by 2")

        # Shuffle by keys; it ends when no slide has come for a while.
        give_keyboard("Parquo")
        descriptions = lambda: [tiles[n].get_description() for n in (1, 2, 3, 4)]
        before = descriptions()
        keys("F10", "Down", "Down", "Return")
        check(wait_for(lambda: descriptions() != before, 5), "Shuffle runs")
        quiet_since, seen = time.monotonic(), descriptions()
        while time.monotonic() - quiet_since < SHUFFLE_QUIET:
            pump()
            time.sleep(0.05)
            now = descriptions()
            if now != seen:
                quiet_since, seen = time.monotonic(), now
        where = {n: place(d) for n, d in zip((1, 2, 3, 4), seen)}
        check(all(where.values()), "after the shuffle every tile says where it stands (%s)" % seen)

        # Whole again by arrow keys: each slide is spoken by the tile that moved, then the notice.
        moves = solution(where)
        check(bool(moves), "a way back from %s" % where)
        mark = len(speech.said)
        for key, told in moves or []:
            keys(key)
            check(wait_for(lambda: any(told in s for s in speech.since(mark))), "%s: %r is spoken" % (key, told))
        expected = "Solved in %d move%s" % (len(moves), "" if len(moves) == 1 else "s")
        check(wait_for(lambda: showing(notice)), "the notice shows")
        check(notice.get_name() == expected, "the notice says %r (%r)" % (expected, notice.get_name()))
        spoken = speech.since(mark)
        check(wait_for(lambda: expected in speech.since(mark)), "it is spoken")
        told = [t for _, t in moves or []]
        heard = [t for t in told if any(t in s for s in spoken)]
        check(heard == told, "every slide was spoken, in order")
        print("Spoken while playing:\n  " + "\n  ".join(speech.since(mark)))

        # The viewer, opened through its menu entry's action: its picture is an image;
        # Escape hides it.
        view = find(board, lambda n: n.get_role() == Atspi.Role.MENU_ITEM and n.get_name() == "View Picture")
        view.get_action_iface().do_action(0)
        viewer = wait_for(lambda: frame("View Picture"))
        check(bool(viewer), "View Picture opens the viewer")
        if viewer:
            check(bool(named(viewer, Atspi.Role.IMAGE, "The whole picture")), "the viewer's picture is an image")
            check(wait_for(lambda: not showing(notice)), "the command took the notice away")
            give_keyboard("View Picture")
            keys("Escape")
            check(wait_for(lambda: not showing(viewer)), "Escape hides the viewer")
    finally:
        parquo.kill()
        parquo.wait()
        os.killpg(bus.pid, 9)
        bus.wait()
        shutil.rmtree(root, ignore_errors=True)


main()
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
