#!/usr/bin/python3
# Walks the real program with the real screen reader Orca and checks what Orca says against what
# the window shows, taken from the result model (through the expected-results tool) and the
# window's layout. Run by tst_orca.sh inside a private D-Bus session on an X server of its own;
# the program's path is the first argument, the directory for Orca's log the second, the
# expected-results tool the third.
import os
import re
import subprocess
import sys
import threading
import time
import tty

import pyatspi
from gi.repository import Atspi

# A megabyte put into a field takes its time with the reader listening.
Atspi.set_timeout(120000, 120000)

program, work, expected_results = sys.argv[1], sys.argv[2], sys.argv[3]
log_path = os.path.join(work, "orca.log")
failures = []


def check(ok, what):
    print(("PASS: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures.append(what)


# --- The window's values, from the result model ---------------------------------------------

# The result fields by the names a reader hears.
RESULT_NAMES = {
    "eVertical": "Vertical total", "eHorizontal": "Horizontal total", "eTotal": "Total",
    "eVerSens": "Vertical per sensor", "eHorSens": "Horizontal per sensor",
    "eTotSens": "Total per sensor", "eCalFac": "Calibration factor",
}


def results(entry, exit, tension, weight):
    lines = subprocess.run([expected_results, str(entry), str(exit), str(tension), str(weight)],
                           check=True, capture_output=True, text=True).stdout.splitlines()
    fields = dict(line.split("=", 1) for line in lines)
    return {RESULT_NAMES[field]: text for field, text in fields.items() if field in RESULT_NAMES}


# The Tab stops in their order, each with the name a reader hears and the text it shows. The
# exit angle's field holds a magnitude behind the minus sign that the window shows before it.
UNIT = "N"
tab_stops = [
    ("Entry", "0"), ("Exit, minus", "90"), ("Web Tension", "100"), ("Web tension unit", UNIT),
    ("Weight", "100"), ("Weight unit", UNIT), ("Vertical force unit", UNIT),
    ("Horizontal force unit", UNIT), ("Total force unit", UNIT),
]

# The texts of the Help windows whose lines the rules give word for word.
angle_lines = [
    "All angles in degrees",
    "X-axis = 0 degrees",
    "Angle positive is counter clockwise",
    "Exit angle defaults to negative values. Sign automatically inserted. "
    "Only absolute value is entered.",
]
terms_lines = [
    "Terms of use:",
    "This software is delivered as is with no warranty.",
    "The use of this software is solely on the risk of the user.",
    "The use of this software for calculation of web tension and calibration factors or "
    "selection of sensors are at the users OWN RISK.",
    "Morvaten Electric AS assumes no responsibility for any loss or damage resulting from the "
    "use of this software.",
    "In order to reduce the risk please send the input data and the results to Morvaten "
    "Electric A/S for review and confirmation.",
    "If you do not accept these terms please delete this software immediately.",
]


# --- What Orca says -------------------------------------------------------------------------

# An utterance: a line "SPEECH OUTPUT: '...'" with the voice it was said in ({...} or [{...}],
# as Orca's versions write it) at its end; an utterance of several lines goes on in lines that
# Orca indents by 18 blanks.
MARKER = "SPEECH OUTPUT: '"
VOICE = re.compile(r"'\s*\[?\{[^{}]*\}\]?\s*$")


def utterances_in(text):
    said, record = [], None
    for line in text.split("\n"):
        line = line.rstrip("\r")
        if record is not None and line.startswith(" " * 18):
            record.append(line[18:])
            continue
        if record is not None:
            said.append(record)
            record = None
        if MARKER in line:
            record = [line.split(MARKER, 1)[1]]
            if VOICE.search(record[0]):  # said in one line: what follows is another record's
                said.append(record)
                record = None
    if record is not None:
        said.append(record)
    out = []
    for lines in said:
        utterance = VOICE.sub("'", "\n".join(lines))
        out.append(utterance[:-1] if utterance.endswith("'") else utterance)
    return out


# Orca writes its log through a buffer that it flushes only when full, so a file would show an
# utterance long after it was made. On a terminal the buffer goes out line by line: Orca's log
# goes to a pseudo-terminal, whose other end is read here and copied to orca.log.
log_master, log_slave = os.openpty()
tty.setraw(log_slave)
log_text = []
log_lock = threading.Lock()


def read_log():
    with open(log_path, "w", encoding="utf-8", errors="replace") as copy:
        while True:
            try:
                chunk = os.read(log_master, 65536)
            except OSError:
                return
            if not chunk:
                return
            text = chunk.decode("utf-8", errors="replace")
            copy.write(text)
            copy.flush()
            with log_lock:
                log_text.append(text)


def whole_log():
    with log_lock:
        joined = "".join(log_text)
        log_text[:] = [joined]
        return joined


def utterances_since(mark):
    text = whole_log()
    return utterances_in(text[mark:]), len(text)


def log_length():
    return len(whole_log())


# The longest that any one wait may take: it ends as soon as what it waits for is said, and
# only a stuck run waits this long.
LIMIT = float(os.environ.get("WTC_WAIT_LIMIT", "120"))

# Orca says nothing when it has said all it will of an event, so a step's speech is taken as
# over once Orca has been silent for SETTLE seconds after the words the step waits for.
SETTLE = 1.0

# Where the log stood when the last step's speech had settled, and when Orca last spoke then.
calm = {"mark": None, "since": 0.0}


def quiet(settle=SETTLE, limit=LIMIT):
    """Waits until Orca has said nothing new for a while, so that no step hears the last one.
    A step whose speech settled, with nothing said since, has waited for that already."""
    start = time.monotonic()
    since = start
    if calm["mark"] is not None and not utterances_since(calm["mark"])[0]:
        since = calm["since"]
    calm["mark"] = None
    count = len(utterances_since(0)[0])
    while time.monotonic() - start < limit and time.monotonic() - since < settle:
        time.sleep(0.1)  # how often to look again
        now = len(utterances_since(0)[0])
        if now != count:
            count, since = now, time.monotonic()


def say(*keys, until=None, settle=SETTLE, limit=LIMIT):
    """Sends the keys, each once, and gathers what Orca says: until it has said the text
    `until` (or anything at all), and then until it has been silent for a while."""
    quiet()
    mark = log_length()
    for key in keys:
        subprocess.run(["xdotool", "key", "--delay", "80", key], check=True)
        time.sleep(0.15)  # a person's pace between two keys
    return gather(mark, until, settle, limit)


def gather(mark, until=None, settle=SETTLE, limit=LIMIT):
    start = time.monotonic()
    seen, since = [], time.monotonic()
    done = False
    while time.monotonic() - start < limit:
        time.sleep(0.1)  # how often to look again
        now, _ = utterances_since(mark)
        if len(now) != len(seen):
            seen, since = now, time.monotonic()
        if not done and now and (until is None or until in " ".join(now)):
            done, since = True, time.monotonic()
        if done and time.monotonic() - since > settle:
            calm.update(mark=log_length(), since=since)
            break
    else:
        print("  (waited %d s in vain for Orca to say %s; it said: %s)"
              % (limit, repr(until) if until else "anything", " | ".join(seen)), flush=True)
    return seen


NUMBER = re.compile(r"(?<![\w.])-?\d+(?:\.\d+)?(?![\w])")


def heard(spoken, *texts):
    """Whether each text is said whole, as a word of its own, in one of the utterances."""
    joined = " | ".join(spoken)
    for text in texts:
        pattern = r"(?<![\w.-])" + re.escape(text) + r"(?![\w])"
        if not re.search(pattern, joined):
            return False
    return True


def times_heard(spoken, text):
    """In how many utterances the text is said as a word of its own."""
    return sum(heard([u], text) for u in spoken)


def once_in_turn(spoken, text):
    """What is wrong with a move of the focus that should say the new control's value once and
    nothing of the control it leaves, or None."""
    if times_heard(spoken, text) != 1:
        return "%s said %d times" % (text, times_heard(spoken, text))
    left = [u for u in spoken if "unselected" in u.lower() or "selection deleted" in u.lower()]
    if left:
        return "said of the field left: %s" % " | ".join(left)
    return None


def numbers_shown(spoken, shown):
    """The numbers said that the window does not show (a value cut short is one of them)."""
    said = NUMBER.findall(" ".join(spoken))
    return [n for n in said if n not in shown]


def accessible(name, role):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        found = pyatspi.findDescendant(
            app, lambda x: x is not None and x.name == name and x.getRoleName() == role)
        if found:
            return found
    return None


def showing(name, role):
    found = accessible(name, role)
    return bool(found) and found.getState().contains(pyatspi.STATE_SHOWING)


def click(name, role, until=None, right_end=False, limit=LIMIT):
    target = accessible(name, role)
    if not target:
        return None
    box = target.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    if right_end:  # a scroll bar's right arrow
        x = box.x + box.width - box.height // 2
    quiet()
    mark = log_length()
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
    if until is None:
        # A click that only moves the focus. Orca may say nothing of it: when the caret's move
        # in the field reaches it before the focus event, it takes the field as focused already.
        # Over once Orca has taken up the focus event; then its speech, if any, settles.
        # Orca 43 logs the event as "[text | Entry] (1,", Orca 48 as "for [text: 'Entry'] in
        # webtension (Qt 6.8.2) (1,".
        event = re.compile(r"Dequeued object:state-changed:focused (for )?\[%s( \| |: ')%s'?\]"
                           r"( in [^\n]*?)? \(1," % (re.escape(role), re.escape(name)))
        start = time.monotonic()
        while not event.search(whole_log()[mark:]):
            if time.monotonic() - start > limit:
                print("  (waited %d s in vain for Orca to take up the focus on %s)"
                      % (limit, name), flush=True)
                break
            time.sleep(0.1)  # how often to look again
        quiet()
        return []
    return gather(mark, until, limit=limit)


def click_bar_arrow(bar, step):
    """A click on a bar's right arrow: all Orca says, what of that it says of the bar, and
    whether it says no number beside that."""
    spoken = click(bar, "scroll bar", until="degrees", right_end=True)
    report(step, spoken)
    said = [u for u in spoken or [] if bar + ", " in u]
    alone = spoken is not None and not [u for u in spoken if u not in said and NUMBER.search(u)]
    return spoken, said, alone


def read_line_by_line(title, lines):
    """Flat review, a line up at a time from the Ok button, reads each line of the window's text
    as a line of its own."""
    heard_lines = []
    for _ in range(30):
        spoken = say("KP_Home")
        line = " ".join(" ".join(spoken).split())
        heard_lines.append(line)
        if line.startswith(" ".join(lines[0].split())) or (
                len(heard_lines) > 2 and line == heard_lines[-2]):
            break
    report(title + " in flat review, upwards", heard_lines)
    # A line of the screen: a text's row, and a picture beside it (the logo) where there is one;
    # a line too long for a row is read a row at a time.
    for line in (" ".join(l.split()) for l in lines):
        check(any(h == line or h.startswith(line + " ") or (len(h) > 10 and line.startswith(h))
                  for h in heard_lines),
              "%s in flat review reads the line %r as a line of its own" % (title, line))
    merged = [h for h in heard_lines if sum(" ".join(l.split()) in h for l in lines) > 1]
    check(not merged, "%s in flat review runs no two lines into one: %s" % (title, merged))


def focus_taken_silently(mark):
    """Whether Orca's log since the mark shows why a window's focused control went unsaid:
    Orca 48 reads the keys from the X server beside the program, and one it takes only after the
    program has opened a window for it makes it find the window and its focused control itself,
    say the window and move to the control without a word; the program's focus event for the
    control then changes nothing Orca has, and is passed over."""
    text = whole_log()[mark:]
    silent = re.search(r"Changing locus of focus from \[dialog: '[^']*'\] to (\[[\w ]+: '[^']*'\])"
                       r"\. Notify: False", text)
    if not silent:
        return False
    passed_over = re.compile(r"Request to set locus of focus to " + re.escape(silent.group(1))
                             + r" event_manager\._process_object_event.*\n"
                             r".*\n.*Setting locus of focus to existing locus of focus")
    if not passed_over.search(text, silent.end()):
        return False
    print("  NOTE: Orca took the key after the window had opened, moved to its %s without "
          "saying so, and passed over the program's focus event for it" % silent.group(1),
          flush=True)
    return True


def report(step, spoken):
    print("  %s: %s" % (step, " | ".join(spoken)), flush=True)


# --- The walk -------------------------------------------------------------------------------

def main():
    threading.Thread(target=read_log, daemon=True).start()
    orca = subprocess.Popen(["orca", "--debug-file=" + os.ttyname(log_slave)],
                            stdout=open(os.path.join(work, "orca.out"), "w"),
                            stderr=subprocess.STDOUT)
    # Orca has started once it says so ("Screen reader on."), the last of its start: its
    # listeners are in place by then, and what comes before its event loop runs waits on its bus.
    # On a loaded machine that takes its time.
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline and orca.poll() is None and not utterances_since(0)[0]:
        time.sleep(0.1)  # how often to look again
    if not utterances_since(0)[0]:
        print("FAIL: Orca did not start; the end of its log and output:")
        print("\n".join(whole_log().splitlines()[-30:]))
        orca.kill()
        with open(os.path.join(work, "orca.out"), errors="replace") as out:
            print(out.read()[-3000:])
        return 1

    mark = log_length()
    app = subprocess.Popen([program], stdout=open(os.path.join(work, "program.out"), "w"),
                           stderr=subprocess.STDOUT)
    try:
        return walk(mark)
    finally:
        app.terminate()
        app.wait(10)
        orca.terminate()
        try:
            orca.wait(10)
        except subprocess.TimeoutExpired:
            orca.kill()


def walk(mark):
    start = gather(mark, "Entry", settle=2)
    report("start-up", start)
    shown = {"0", "90", "100"} | set(results(0, 90, 100, 100).values())
    check(heard(start, "Morvaten Web Tension Calculator"), "start-up names the window")
    check(heard(start, "Entry", "0"), "start-up reads the entry angle 0 in its field")
    check(not numbers_shown(start, shown), "start-up says no number the window does not show: "
          + " ".join(numbers_shown(start, shown)))

    # Flat review, a line up from the entry angle's field, reads the bar above it by its name
    # and its angle.
    spoken = say("KP_Home", until="degrees")
    report("flat review, the line above Entry", spoken)
    check(any("Entry angle, 0 degrees" in s for s in spoken),
          "flat review reads the entry angle bar: Entry angle, 0 degrees")

    # Tab through every stop and back again.
    for name, text in tab_stops[1:] + tab_stops[:1]:
        spoken = say("Tab", until=name)
        report("Tab to " + name, spoken)
        check(heard(spoken, name, text), "Tab to %s reads %s" % (name, text))
        wrong = once_in_turn(spoken, text)
        check(not wrong, "Tab to %s says its value once and nothing of the field left: %s"
              % (name, wrong or "so"))
        check(not numbers_shown(spoken, shown), "Tab to %s says no other number: %s"
              % (name, " ".join(numbers_shown(spoken, shown))))
    backwards = list(reversed(tab_stops))
    for name, text in backwards:
        spoken = say("shift+Tab", until=name)
        report("Shift+Tab to " + name, spoken)
        check(heard(spoken, name, text), "Shift+Tab to %s reads %s" % (name, text))
        wrong = once_in_turn(spoken, text)
        check(not wrong, "Shift+Tab to %s says its value once and nothing of the field left: %s"
              % (name, wrong or "so"))
        check(not numbers_shown(spoken, shown), "Shift+Tab to %s says no other number: %s"
              % (name, " ".join(numbers_shown(spoken, shown))))

    # An edited angle: 30 over the selected 0, and Enter moves on to the exit angle.
    spoken = say("3", "0", "Return", until="Exit")
    report("30 and Enter in Entry", spoken)
    check(heard(spoken, "Exit, minus", "90"), "Enter after 30 moves on to the exit angle, minus 90")
    # Where Am I says the exit angle with its sign, and its value once.
    spoken = say("KP_Enter", until="Exit")
    report("Where Am I on Exit", spoken)
    check(heard(spoken, "Exit, minus", "90") and times_heard(spoken, "90") == 1,
          "Where Am I on the exit angle says Exit, minus and 90 once")
    after = results(30, 90, 100, 100)
    shown |= {"30", "3"} | set(after.values())

    # A result field focused by a click: its whole text.
    # Orca names the field when it sees the focus move before the click ends, and says only
    # its line when it sees the click first; the text is whole either way.
    for name in ("Total", "Calibration factor", "Vertical per sensor"):
        spoken = click(name, "text", after[name])
        report("click on " + name, spoken)
        check(spoken is not None and heard(spoken, after[name]),
              "a click on %s reads %s" % (name, after[name]))
        check(spoken is not None and not numbers_shown(spoken, shown),
              "the click on %s says no other number: %s"
              % (name, " ".join(numbers_shown(spoken or [], shown))))

    # A unit box opened from the keyboard names its item.
    click("Web Tension", "text")
    spoken = say("Tab", until="Web tension unit")
    report("Tab to Web tension unit", spoken)
    check(heard(spoken, "Web tension unit", UNIT), "Tab to Web tension unit reads N")
    spoken = say("KP_Enter", until="Web tension unit")
    report("Where Am I on Web tension unit", spoken)
    check(heard(spoken, "Web tension unit") and times_heard(spoken, UNIT) == 1,
          "Where Am I on Web tension unit says N once")
    spoken = say("alt+Down", until=UNIT)
    report("Web tension unit opened", spoken)
    check(heard(spoken, UNIT), "the opened unit list names its item N")
    say("Escape")

    # The error box: an empty web tension is not a number.
    spoken = say("shift+Tab", until="Web Tension")
    report("back on Web Tension", spoken)
    spoken = say("BackSpace", "Tab", until="OK", settle=1.5)
    report("Web Tension emptied and left", spoken)
    message = "'' is not a valid floating point value."
    check(heard(spoken, "Morvaten Web Tension Calculator"), "the error box says its caption")
    check(any(message in s for s in spoken), "the error box says its message: " + message)
    check(heard(spoken, "OK"), "the error box's OK button has the focus")
    # The focus goes back where it was when the box opened, the unit box after the field.
    spoken = say("Return", until="Web tension unit")
    report("error box closed", spoken)
    check(heard(spoken, "Web tension unit"), "the focus is back on the unit box")
    say("shift+Tab", until="Web Tension")
    say("1", "0", "0")

    # Each Help window reads its title and its text when it opens.
    for keys, title, lines in [(("alt+h", "e"), "Angle Entry", angle_lines),
                               (("alt+h", "a"), "About", None),
                               (("alt+h", "t"), "Terms", terms_lines)]:
        # The menu's access key and then its item's, each once: the menu says its first item,
        # and the window its button (Orca 43 says "Ok push button", Orca 48 "Ok button").
        menu = say(keys[0], until="Angle explanation")
        report("Help menu opened", menu)
        check(heard(menu, "Angle explanation"), "%s opens the Help menu" % keys[0])
        opened = log_length()
        spoken = say(keys[1], until="Ok ", settle=1.5)
        report(title + " opened", spoken)
        joined = " ".join(" ".join(spoken).split())
        check(heard(spoken, title), "%s says its title" % title)
        on_ok = heard(spoken, "Ok")
        if not on_ok and focus_taken_silently(opened):
            # Orca's own race, after the program's focus event for Ok came as it should: the
            # reader's question for where the focus is, Where Am I, must then say Ok.
            where = say("KP_Enter", until="Ok")
            report(title + ", where am I", where)
            on_ok = heard(where, "Ok")
        check(on_ok, "%s has the focus on Ok" % title)
        if lines is None:
            memo = accessible("About", "text") or accessible("About text", "text")
            if memo:
                text = memo.queryText()
                lines = [l for l in text.getText(0, text.characterCount).split("\n") if l.strip()]
            else:
                lines = ["(the About text was not found)"]
        for line in lines:
            check(" ".join(line.split()) in joined, "%s reads the line %r" % (title, line))
        if title == "Angle Entry":
            check("counter-clockwise" in joined and "+45 degrees." in joined,
                  "Angle Entry describes the entry diagram, to its full stop")
            check("-135 degrees." in joined, "Angle Entry describes the exit diagram")
        if title != "About":
            read_line_by_line(title, lines)
        spoken = say("Return", until="Web Tension")
        report(title + " closed", spoken)

    # A click on an angle bar's arrow moves it a degree and leaves the focus in the field; Orca
    # says the bar's new angle, once, as the bar reads in flat review.
    click("Entry", "text")
    for angle in ("31", "32", "33"):
        spoken, said, alone = click_bar_arrow("Entry angle",
                                              "a click on the entry bar's right arrow")
        shown.add(angle)
        check(len(said) == 1 and heard(said, "Entry angle, %s degrees" % angle),
              "the click says the new angle once: Entry angle, %s degrees" % angle)
        check(spoken is not None and not numbers_shown(spoken, shown),
              "the bar's click says no other number: %s"
              % " ".join(numbers_shown(spoken or [], shown)))
        check(alone, "the click's angle is not said again as the focused field's new text")
    bar = accessible("Entry angle", "scroll bar").queryText()
    check(bar.getText(0, bar.characterCount) == "Entry angle, 33 degrees",
          "after three clicks the entry bar reads Entry angle, 33 degrees")
    entry = accessible("Entry", "text")
    check(entry is not None and entry.getState().contains(pyatspi.STATE_FOCUSED),
          "the clicks leave the focus in the entry angle's field")

    # The exit bar says its angle with the minus sign shown before the exit field, and with that
    # field focused, once.
    click("Exit, minus", "text")
    after = results(33, 91, 100, 100)
    shown |= {"91"} | set(after.values())
    _, said, alone = click_bar_arrow("Exit angle", "a click on the exit bar's right arrow")
    check(len(said) == 1 and heard(said, "Exit angle, minus 91 degrees"),
          "the exit bar's click says the new angle once: Exit angle, minus 91 degrees")
    check(alone, "the exit bar's angle is not said again as the exit field's new text")

    # With a result field focused, the click says the angle, not the field's new number.
    click("Total", "text")
    after = results(34, 91, 100, 100)
    shown |= {"34"} | set(after.values())
    _, said, alone = click_bar_arrow("Entry angle", "a click on the entry bar with Total focused")
    check(len(said) == 1 and heard(said, "Entry angle, 34 degrees"),
          "with Total focused the click says the new angle once: Entry angle, 34 degrees")
    check(alone, "with Total focused the click says no other number")

    # Flat review, a line up from the entry angle's field, then its click on the bar (Orca
    # clicks where the line's first character is): the bar moves and Orca says where to.
    click("Entry", "text")
    spoken = say("KP_Home", until="degrees")
    report("flat review on the entry bar", spoken)
    spoken = say("KP_Divide", until="Entry angle, ")
    report("flat review's click on the entry bar", spoken)
    field = accessible("Entry", "text").queryText()
    now = field.getText(0, field.characterCount)
    shown |= {now} | set(results(int(now), 91, 100, 100).values())
    check(now != "34", "flat review's click moves the entry bar (the field shows %s)" % now)
    said = [u for u in spoken if "Entry angle, " in u]
    # Orca clicks a second time when it thinks its first click missed; each click is one move,
    # told once, and the last says where the bar stands.
    check(1 <= len(said) <= 2 and heard(said[-1:], "Entry angle, %s degrees" % now),
          "flat review's click says the new angle, once a click: Entry angle, %s degrees" % now)
    say("Escape")

    # A rejected key is not announced: nothing is said but Orca's own echo of the key.
    click("Weight", "text")
    spoken = say("x", until="x", settle=2)
    report("x typed in the weight", spoken)
    check(all(s.strip().lower() in ("x", "") for s in spoken),
          "a rejected key is heard only as Orca's echo of it")

    # A megabyte that is not a number, put into the weight as a reader can: the box says the
    # caption and the message, and both the program and Orca go on.
    field = accessible("Weight", "text")
    huge = "x" * (1 << 20)
    started = time.monotonic()
    field.queryEditableText().setTextContents(huge)
    print("  the megabyte set in %.1f s" % (time.monotonic() - started), flush=True)
    started = time.monotonic()
    spoken = say("Tab", until="OK", settle=2)
    took = time.monotonic() - started
    report("a megabyte left in the weight (%.1f s)" % took,
           [u if len(u) < 200 else u[:60] + "...(%d characters)" % len(u) for u in spoken])
    check(heard(spoken, "Morvaten Web Tension Calculator"), "the megabyte's box says its caption")
    # Said by its start and its end, so that the listener hears what is wrong: no more than
    # 4 096 characters, an ellipsis for the rest of the x's.
    ending = "x' is not a valid floating point value."
    check(any(u.startswith("'xxxx") and "x\u2026x" in u and u.endswith(ending) and len(u) <= 4096
              for u in spoken),
          "the megabyte's box says the message's start, an ellipsis and its end: ..." + ending)
    check(heard(spoken, "OK"), "the megabyte's box reaches its OK button")
    spoken = say("Return", until="Weight unit")
    report("the megabyte's box closed", spoken)
    check(heard(spoken, "Weight unit"), "the megabyte's box closes and the focus goes on")

    print("%d failed" % len(failures))
    return 1 if failures else 0


sys.exit(main())
