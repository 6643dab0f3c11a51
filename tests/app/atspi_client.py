"""A screen reader's view of the running player, over AT-SPI.

Walks the accessibility tree of each screen and asserts names, roles and
states, then takes one path as a learner without a mouse would, through
AT-SPI actions alone: open the course, play a lesson, pause it, open the
exam, start it, answer every question, end it.

    /usr/bin/python3 atspi_client.py PID

Exits 0 when every check holds, 1 with the failed check otherwise.
"""
import re
import sys
import time

import dbus
import pyatspi

WAIT = 60  # s; generous, the machine may be busy building

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def children(node):
    try:
        return [c for c in node if c is not None]
    except Exception:  # an object gone while walking
        return []


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def states(node):
    return node.getState()


def role(node):
    return node.getRole()


def name(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def until(what, probe, wait=WAIT):
    """Asks probe until it answers something true, or gives up after wait
    (saying so when what is given)."""
    end = time.time() + wait
    while True:
        found = probe()
        if found or time.time() > end:
            if not found and what:
                print("     gave up waiting for " + what, flush=True)
            return found
        time.sleep(0.5)


def find(root, node_role, node_name=None, showing=False, wait=WAIT, quiet=False):
    def probe():
        for node in walk(root):
            try:
                if role(node) != node_role:
                    continue
                if node_name is not None and not (
                        name(node) == node_name if isinstance(node_name, str) else node_name(name(node))):
                    continue
                if showing and not states(node).contains(pyatspi.STATE_SHOWING):
                    continue
                return node
            except Exception:
                continue
        return None
    return until(None if quiet else "%s %r" % (node_role, node_name), probe, wait)


def act(node, *names):
    """Runs the node's first action among names ("Press", "Toggle")."""
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in names:
            return action.doAction(i)
    raise AssertionError("%r has none of the actions %r" % (name(node), names))


def named_controls(root, title):
    """Every focusable control that shows must have a name."""
    missing = []
    for node in walk(root):
        try:
            st = states(node)
            if st.contains(pyatspi.STATE_FOCUSABLE) and st.contains(pyatspi.STATE_SHOWING) \
                    and role(node) not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_SCROLL_PANE) and not name(node):
                path, up = [], node
                while up is not None and role(up) != pyatspi.ROLE_APPLICATION:
                    box = up.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    path.append("%s %r #%d at %d,%d %dx%d" % (up.getRoleName(), name(up), up.getIndexInParent(),
                                                           box.x, box.y, box.width, box.height))
                    up = up.parent
                missing.append(" < ".join(path[:6]))
        except Exception:
            continue
    check(not missing, "%s: every focusable control has a name %s" % (title, missing or ""))


def dump(root):
    """What shows now, for the log of a failed run."""
    for node in walk(root):
        try:
            if states(node).contains(pyatspi.STATE_SHOWING) and (name(node) or node.description):
                print("     | %s %r %r" % (node.getRoleName(), name(node), node.description))
        except Exception:
            continue


def playback_status():
    try:
        player = dbus.SessionBus().get_object("org.mpris.MediaPlayer2.TesraPlayer", "/org/mpris/MediaPlayer2")
        return str(player.Get("org.mpris.MediaPlayer2.Player", "PlaybackStatus",
                              dbus_interface="org.freedesktop.DBus.Properties"))
    except dbus.DBusException:
        return ""


def notice(app):
    node = find(app, pyatspi.ROLE_ALERT, wait=1, quiet=True)
    return name(node) if node else ""


def main(pid):
    desktop = pyatspi.Registry.getDesktop(0)

    def the_app():
        for app in children(desktop):
            try:
                if app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None
    app = until("the player on the accessibility bus", the_app)
    if not app:
        return 1

    # 1. The start screen: the window, its title bar and the course list.
    frame = find(app, pyatspi.ROLE_FRAME, "TesraPlayer")
    check(frame is not None, "the window is a frame named TesraPlayer")
    for button in ("Always on Top", "Minimize", "Maximize", "Full Screen", "Exit",
                   "Search", "Add Course", "Scheduled Downloads", "Settings"):
        node = find(app, pyatspi.ROLE_PUSH_BUTTON, button, wait=5)
        check(node is not None and states(node).contains(pyatspi.STATE_FOCUSABLE),
              "start: a focusable push button %r" % button)
    course = find(app, pyatspi.ROLE_LIST_ITEM, "Tesra Demo Course")
    check(course is not None and "short course" in course.description
          and states(course).contains(pyatspi.STATE_FOCUSABLE),
          "start: the course is a focusable list item with its description")
    named_controls(app, "start")
    if not course:
        return 1

    # 2. The course page: section heads, opened by their action, and items
    # with kind, length and lock.
    act(course, "Press")
    for section in ("Getting Started", "Checkpoint"):
        head = find(app, pyatspi.ROLE_PUSH_BUTTON, section)
        if check(head is not None, "course page: the section head %r is a push button" % section):
            act(head, "Press")
    lesson = find(app, pyatspi.ROLE_LIST_ITEM, "1. Welcome video")
    check(lesson is not None and lesson.description == "Video lesson, 0:36",
          "course page: the lesson reads 'Video lesson, 0:36' (%r)" % (lesson.description if lesson else None))
    final = find(app, pyatspi.ROLE_LIST_ITEM, lambda n: n.endswith("Last lesson"))
    check(final is not None and "Locked" in final.description,
          "course page: the gated lesson says it is locked (%r)" % (final.description if final else None))
    named_controls(app, "course page")
    if not lesson:
        return 1

    # 3. A lesson plays and is announced; its controls speak; it pauses.
    act(lesson, "Press")
    check(until("the lesson's notice", lambda: notice(app) == "Lesson started: Welcome video") is True,
          "lesson: 'Lesson started: Welcome video' is announced (%r)" % notice(app))
    check(until("playing", lambda: playback_status() == "Playing") is True, "lesson: it plays")
    seek = find(app, pyatspi.ROLE_SLIDER, "Position")
    if check(seek is not None, "lesson: the seek bar is a slider named Position"):
        value = seek.queryValue()
        check(value.maximumValue == 36 and value.minimumValue == 0,
              "lesson: the seek bar's range is 0..36 s (%s..%s)" % (value.minimumValue, value.maximumValue))
    for slider in ("Volume", "Playback rate"):
        check(find(app, pyatspi.ROLE_SLIDER, slider, wait=5) is not None, "lesson: a slider named %r" % slider)
    play = find(app, pyatspi.ROLE_PUSH_BUTTON, "Play/Pause")
    if check(play is not None, "lesson: a Play/Pause button"):
        act(play, "Press")
        check(until("paused", lambda: playback_status() == "Paused") is True, "lesson: the button paused it")
        if seek:
            held = seek.queryValue().currentValue
            time.sleep(2)
            check(seek.queryValue().currentValue == held, "lesson: the position holds while paused")

    # 4. The exam: start, every option named and chosen by its action, the
    # time left in words, the result announced.
    quiz = find(app, pyatspi.ROLE_LIST_ITEM, lambda n: n.endswith("Checkpoint quiz"))
    check(quiz is not None and quiz.description.startswith("Exam"), "exam: the quiz item reads as an exam")
    if not quiz:
        return 1
    act(quiz, "Press")
    start = find(app, pyatspi.ROLE_PUSH_BUTTON, "Start exam", showing=True)
    if not check(start is not None, "exam: a Start exam button"):
        dump(app)
        return 1
    act(start, "Press")
    correct = ["یک فایل orvi", "سه دایره", "در پوشهٔ data", "کلید فاصله (Space)"]
    for option in correct:
        radio = find(app, pyatspi.ROLE_RADIO_BUTTON, option, showing=True)
        if not check(radio is not None, "exam: an option named %r" % option):
            continue
        act(radio, "Toggle", "Press")
        check(until("checked", lambda: states(radio).contains(pyatspi.STATE_CHECKED)) is True,
              "exam: %r is chosen" % option)
    others = [n for n in walk(app) if role(n) == pyatspi.ROLE_RADIO_BUTTON
              and states(n).contains(pyatspi.STATE_SHOWING) and name(n) not in correct]
    check(len(others) == 12 and not any(states(n).contains(pyatspi.STATE_CHECKED) for n in others),
          "exam: the twelve other options are named and not chosen")
    named_controls(app, "exam")
    end = find(app, pyatspi.ROLE_PUSH_BUTTON, "End exam", showing=True)
    if check(end is not None, "exam: an End exam button"):
        check(re.match(r"^[45] min [0-9]+ s left$", end.description) is not None,
              "exam: the time left reads in words (%r)" % end.description)
        act(end, "Press")
        check(until("the result", lambda: "questions answered correctly" in notice(app)) is True,
              "exam: the result is announced (%r)" % notice(app))
        check(notice(app).startswith("› 4 of 4"), "exam: every answer counted (%r)" % notice(app))

    # 5. The download list and the settings page: every control named.
    for page, button in (("downloads", "Scheduled Downloads"), ("settings", "Settings")):
        back = find(app, pyatspi.ROLE_PUSH_BUTTON, "Back to Courses", showing=True, wait=5)
        if back:
            act(back, "Press")
        node = find(app, pyatspi.ROLE_PUSH_BUTTON, button, showing=True)
        if check(node is not None, "%s: its button shows" % page):
            act(node, "Press")
            time.sleep(2)
            named_controls(app, page)

    if failures:
        dump(app)
    print("%d failed" % len(failures), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1])))
