"""Contrast of the player's text and icons, measured from screenshots.

Run through scripts/contrast.sh (which starts the player and the
accessibility bus):  contrast.py PID OUTPUT_DIR

Goes through the screens (course list, course page, a paused lesson with its
controls, a started exam, the download list, the settings page), takes a
screenshot of each into OUTPUT_DIR, and for every text and icon that shows
(found over AT-SPI with its place on the screen) measures the contrast of
its ink against its background: the background is the most common colour
of its box, the ink the colour that stands out most from it (the 90th
percentile of the pixels that differ). Text needs 4.5:1, icons 3:1. Prints
a table and exits 1 when anything is short.
"""
import os
import subprocess
import sys
import time

import numpy
import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
from atspi_client import act, children, find, name, role, states, until, walk  # noqa: E402

TEXT = {pyatspi.ROLE_LABEL: "text", pyatspi.ROLE_PUSH_BUTTON: "button", pyatspi.ROLE_RADIO_BUTTON: "text",
        pyatspi.ROLE_CHECK_BOX: "text", pyatspi.ROLE_COMBO_BOX: "text", pyatspi.ROLE_IMAGE: "icon",
        pyatspi.ROLE_TEXT: "text"}
NEED = {"text": 4.5, "icon": 3.0}
SCALE = float(os.environ.get("QT_SCALE_FACTOR") or 1)


def luminance(rgb):
    c = rgb / 255.0
    c = numpy.where(c <= 0.03928, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    return c[..., 0] * 0.2126 + c[..., 1] * 0.7152 + c[..., 2] * 0.0722


def ratio(a, b):
    hi, lo = numpy.maximum(a, b), numpy.minimum(a, b)
    return (hi + 0.05) / (lo + 0.05)


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True)
    ppm = subprocess.run(["/usr/bin/convert", path, "ppm:-"], check=True, capture_output=True).stdout
    # P6 header: magic, width, height, maximum, then the bytes.
    parts = ppm.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    return numpy.frombuffer(parts[4][:width * height * 3], dtype=numpy.uint8).reshape(height, width, 3)


def measure(pixels, box):
    x, y, w, h = box
    # A box's own 1-2 px border (a field's frame) is not its ink.
    if w > 12 and h > 12:
        x, y, w, h = x + 2, y + 2, w - 4, h - 4
    crop = pixels[max(y, 0):y + h, max(x, 0):x + w].reshape(-1, 3).astype(numpy.int64)
    if len(crop) < 16:
        return None
    keys = crop[:, 0] << 16 | crop[:, 1] << 8 | crop[:, 2]
    values, counts = numpy.unique(keys, return_counts=True)
    top = values[counts.argmax()]
    background = numpy.array([top >> 16 & 255, top >> 8 & 255, top & 255], dtype=numpy.float64)
    lum = luminance(crop.astype(numpy.float64))
    bg = luminance(background)
    ratios = ratio(lum, bg)
    ink = ratios > 1.15
    if ink.sum() < 4:
        return None  # nothing drawn on it: a frame or an empty box
    value = float(numpy.percentile(ratios[ink], 90))
    ink_pixel = crop[ink][numpy.abs(ratios[ink] - value).argmin()]
    return background.astype(int), ink_pixel, value


def hexa(rgb):
    return "#%02x%02x%02x" % tuple(int(v) for v in rgb)


def table(app, screen, out, rows):
    time.sleep(2)
    pixels = screenshot(os.path.join(out, screen + ".png"))
    seen = set()
    for node in walk(app):
        try:
            kind = TEXT.get(role(node))
            st = states(node)
            if not kind or not st.contains(pyatspi.STATE_SHOWING) or not st.contains(pyatspi.STATE_SENSITIVE):
                continue
            label = " ".join(name(node).replace("\u200e", "").replace("\u200f", "").split())
            if not label and (kind != "icon" or not node.description):
                continue  # unnamed: decorative, or a box that holds named ones
            if role(node) in (pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX) and node.getNChildren() == 0 \
                    and node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width < 40:
                kind = "icon"  # the indicator alone; its text is a label beside it
            if kind == "button":
                # A button of words is text; one that is named by its tip alone is an icon.
                kind = "text" if any(role(c) == pyatspi.ROLE_LABEL for c in children(node)) or \
                    label != node.description else "icon"
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            # Qt gives places in its own scaled pixels; the screenshot has the screen's.
            key = tuple(int(round(v * SCALE)) for v in (box.x, box.y, box.width, box.height))
            if key in seen or box.width <= 0 or box.height <= 0:
                continue
            seen.add(key)
            found = measure(pixels, key)
            if found:
                bg, fg, value = found
                rows.append((screen, kind, label[:38], hexa(fg), hexa(bg), value, NEED[kind]))
        except Exception:
            continue


def main(pid, out):
    os.makedirs(out, exist_ok=True)
    desktop = pyatspi.Registry.getDesktop(0)
    app = until("the player", lambda: next((a for a in children(desktop) if a.get_process_id() == pid), None))
    if not app:
        return 1
    rows = []
    find(app, pyatspi.ROLE_LIST_ITEM, "Tesra Demo Course")
    table(app, "1-courses", out, rows)
    act(find(app, pyatspi.ROLE_LIST_ITEM, "Tesra Demo Course"), "Press")
    for section in ("Getting Started", "Checkpoint"):
        act(find(app, pyatspi.ROLE_PUSH_BUTTON, section), "Press")
    table(app, "2-course", out, rows)
    act(find(app, pyatspi.ROLE_LIST_ITEM, "1. Welcome video"), "Press")
    play = find(app, pyatspi.ROLE_PUSH_BUTTON, "Play/Pause")
    time.sleep(3)
    act(play, "Press")
    # The pointer over the picture brings the controls up.
    frame = find(app, pyatspi.ROLE_FRAME, "TesraPlayer").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for dx in (0, 5):
        subprocess.run(["xdotool", "mousemove", str(int((frame.x + frame.width // 4 + dx) * SCALE)),
                        str(int((frame.y + frame.height // 2) * SCALE))])
        time.sleep(0.3)
    table(app, "3-lesson", out, rows)
    act(find(app, pyatspi.ROLE_LIST_ITEM, lambda n: n.endswith("Checkpoint quiz")), "Press")
    act(find(app, pyatspi.ROLE_PUSH_BUTTON, "Start exam", showing=True), "Press")
    find(app, pyatspi.ROLE_RADIO_BUTTON, showing=True)
    table(app, "4-exam", out, rows)
    act(find(app, pyatspi.ROLE_PUSH_BUTTON, "End exam", showing=True), "Press")
    for screen, button in (("5-downloads", "Scheduled Downloads"), ("6-settings", "Settings")):
        back = find(app, pyatspi.ROLE_PUSH_BUTTON, "Back to Courses", showing=True, wait=5, quiet=True)
        if back:
            act(back, "Press")
        act(find(app, pyatspi.ROLE_PUSH_BUTTON, button, showing=True), "Press")
        table(app, screen, out, rows)

    short = [r for r in rows if r[5] < r[6]]
    print("| screen | kind | name | ink | background | contrast | needed | |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- |")
    for screen, kind, label, fg, bg, value, need in rows:
        print("| %s | %s | %s | %s | %s | %.2f | %.1f | %s |" % (
            screen, kind, label.replace("|", "/"), fg, bg, value, need, "ok" if value >= need else "SHORT"))
    print("%d measured, %d short; screenshots in %s" % (len(rows), len(short), out))
    return 1 if short else 0


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1]), sys.argv[2]))
