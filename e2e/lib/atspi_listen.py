#!/usr/bin/python3
"""Prints the accessibility events of one program as JSON lines on stdout.

Usage: atspi_listen.py PROGRAM_NAME
Prints {"ready": true} once registered; then one line per event from an application whose
name is PROGRAM_NAME: type, the source's role and name, detail1/2, and the event's text (the
inserted text of a text change, a child's name for children-changed, the announcement).
"""

import json
import signal
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

EVENTS = [
    "object:property-change:accessible-name",
    "object:children-changed",
    "object:text-changed",
    "object:announcement",
]


def safe(read, default=""):
    try:
        value = read()
        return default if value is None else value
    except Exception:  # the object left the tree meanwhile
        return default


def describe(value):
    if isinstance(value, Atspi.Accessible):
        name = safe(value.get_name)
        role = safe(value.get_role_name)
        text = safe(lambda: Atspi.Text.get_text(value, 0, -1)) if not name else ""
        return {"role": role, "name": name, "text": text}
    if isinstance(value, (str, int, float, bool)):
        return value
    return None


def walk(node, depth=0):
    if depth > 60:
        return
    for i in range(safe(node.get_child_count, 0)):
        child = safe(lambda: node.get_child_at_index(i), None)
        if child is not None:
            safe(child.get_name)
            walk(child, depth + 1)


def main():
    program = sys.argv[1]

    def on_event(event):
        source = event.source
        app = safe(lambda: source.get_application())
        app_name = safe(lambda: app.get_name()) if app else ""
        if app_name != program:
            return
        print(
            json.dumps(
                {
                    "type": event.type,
                    "role": safe(source.get_role_name),
                    "name": safe(source.get_name),
                    "detail1": event.detail1,
                    "detail2": event.detail2,
                    "any": describe(event.any_data),
                }
            ),
            flush=True,
        )

    # A screen reader reads the whole tree when it starts; the web process builds its objects
    # then, and only objects that exist signal their changes.
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if safe(app.get_name) == program:
            walk(app)

    listener = Atspi.EventListener.new(on_event)
    for kind in EVENTS:
        listener.register(kind)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    print(json.dumps({"ready": True}), flush=True)
    loop.run()


if __name__ == "__main__":
    main()
