#!/usr/bin/python3
# A screen reader that takes its time over each key: it listens to every key the program's
# bridge reports and holds it for the number of seconds given before it lets it go on, as a
# busy reader does. It says "listening" once its listeners are in place.
import sys
import time

import pyatspi

delay = float(sys.argv[1])


def key(event):
    time.sleep(delay)  # the busy reader's own time over a key: what this reader stands for
    return False  # the key goes on to the program


def focus(event):
    pass


# An event listener of any kind makes the program's bridge report keys.
pyatspi.Registry.registerEventListener(focus, "focus:")
pyatspi.Registry.registerKeystrokeListener(
    key, kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT), mask=pyatspi.allModifiers(),
    synchronous=True, preemptive=False)
print("listening", flush=True)
pyatspi.Registry.start()
