"""Asks the window whose title contains the given text to close, as a window
manager does: a WM_DELETE_WINDOW message. Used by the start-up test under Xvfb."""
import sys
import time

from Xlib import X, display, protocol


def find(window, title):
    try:
        name = window.get_wm_name()
    except Exception:
        name = None
    if name and title in name:
        return window
    for child in window.query_tree().children:
        found = find(child, title)
        if found:
            return found
    return None


def main():
    title = sys.argv[1]
    screen = display.Display()
    root = screen.screen().root
    deadline = time.time() + 30
    window = None
    while window is None and time.time() < deadline:
        window = find(root, title)
        if window is None:
            time.sleep(0.1)
    if window is None:
        print("no window titled", title)
        return 1
    protocols = screen.intern_atom("WM_PROTOCOLS")
    delete = screen.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    screen.flush()
    print("asked", window.get_wm_name(), "to close")
    return 0


if __name__ == "__main__":
    sys.exit(main())
