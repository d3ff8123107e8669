# SPDX-License-Identifier: GPL-3.0-or-later
"""atspi_check.py: run by atspi.sh inside the window's session. Finds the running hranovo over
AT-SPI, checks the names, roles and descriptions of its banner and map and the banner's text,
then presses Right (with xdotool) and checks that the screen reader is told the banner's new
text. Prints one line and exits 0 when all holds."""

import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def find_application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(i)
        if application is not None and application.get_name() == name:
            return application
    return None


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def text_of(node):
    text = node.get_text_iface()
    if text is None:
        fail(node.get_name() + " has no text interface")
    return text.get_text(0, text.get_character_count())


def main():
    application = None
    for _ in range(300):  # up to 30 s
        application = find_application("hranovo")
        if application is not None and application.get_child_count() > 0:
            break
        GLib.usleep(100_000)
    if application is None:
        fail("hranovo is not on the AT-SPI desktop")

    nodes = {node.get_name(): node for node in descendants(application)}
    banner = nodes.get("Stav")
    map_ = nodes.get("Mapa")
    if banner is None or map_ is None:
        fail("no banner and map among " + ", ".join(sorted(nodes)))
    if banner.get_role() != Atspi.Role.STATUS_BAR:
        fail("the banner's role is " + banner.get_role_name())
    if map_.get_role() != Atspi.Role.IMAGE:
        fail("the map's role is " + map_.get_role_name())
    if "Backspace" not in map_.get_description() or not banner.get_description():
        fail("descriptions: " + repr((banner.get_description(), map_.get_description())))
    if not map_.get_state_set().contains(Atspi.StateType.FOCUSED):
        fail("the map does not have the focus")
    title = text_of(banner)
    if title != "Tvorba hranic republik pomocí lokátorů":
        fail("the banner reads " + repr(title))

    told = []

    def on_change(event):
        if event.source is not None and event.source.get_name() == "Stav":
            told.append(event.any_data)

    listener = Atspi.EventListener.new(on_change)
    listener.register("object:text-changed:insert")
    loop = GLib.MainLoop()

    def press():
        subprocess.run(["xdotool", "key", "Right"], check=True)
        return False

    def wait():
        if told or waited[0] >= 50:
            loop.quit()
            return False
        waited[0] += 1
        return True

    waited = [0]
    GLib.timeout_add(300, press)
    GLib.timeout_add(100, wait)
    loop.run()
    line = "(JN99JM)   > JN99JM <    (2)  :-)"
    if line not in told:
        fail("the screen reader was told " + repr(told) + ", not " + repr(line))
    if text_of(banner) != line:
        fail("the banner reads " + repr(text_of(banner)) + " after Right")
    print("ok: over AT-SPI the banner (status bar) and the map (image) are named and described,"
          " and the banner's new text is told: " + line)


main()
