#!/usr/bin/env python3
"""Writes the seed corpora of the JSON and text harnesses into OUT/<target>/.

The course seeds are the shapes the tests and the demo course use (every
item kind, chapters, pictures, exams with rules and questions); the refresh,
exam and update seeds are the answers and entries of those fixtures. The
container seeds are made by scripts/fuzz.sh with ffmpeg and the orvi tool.

Usage: fuzz/seeds.py OUT
"""
import json
import os
import sys

OUT = sys.argv[1]
LID = "7e5a0000000000000000d001"
CID = "7e5a0000000000000000c001"


def ident(n):
    return "7e5a0000000000000000a%03x" % n


def question(n, picture=False):
    q = {"_id": "7e5a0000000000000000b%03x" % n, "desc": "Question %d <b>bold</b>" % n,
         "opts": ["right", "wrong", "also wrong", "never"]}
    if picture:
        q["img"] = "quiz-shapes.png"
    return q


EXAMS = [
    {"type": "exm", "stat": 1, "_id": ident(5), "name": "Online review", "desc": "Cleared first.",
     "exam": {"time": 3, "mark": 50, "wait": 30, "preq": 0, "online": 1},
     "items": [question(5), question(6)]},
    {"type": "exm", "stat": 1, "_id": ident(6), "name": "Checkpoint quiz",
     "exam": {"time": 5, "mark": 60, "wait": 2, "preq": 1, "online": 0},
     "items": [question(1), question(2, True), question(3), question(4)]},
    {"type": "exm", "stat": 1, "_id": "0123456789abcdef01234567", "name": "Passed before",
     "exam": {"time": 0, "mark": 0, "wait": 1500}, "items": []},
    {"type": "exm", "stat": 1, "_id": "not an id", "name": "Bad id",
     "exam": {"time": 1.5, "mark": "60", "wait": -3, "preq": True}, "items": [{"opts": []}, 7, None]},
]

DATA = [
    {"type": "seg", "stat": 1, "name": "Getting Started", "desc": "<i>first</i>"},
    {"type": "vid", "stat": 1, "_id": ident(1), "name": "Welcome video", "time": 36000,
     "size": [1234567, 345678], "cdn": [1, 1],
     "items": [{"name": "Opening", "time": 0}, {"name": "Colours", "time": 12}]},
    {"type": "aud", "stat": 1, "_id": ident(2), "name": "Listening", "time": 30000, "img": "audio-cover.png",
     "size": [45678, 0], "cdn": [2, 0], "items": []},
    {"type": "vid", "stat": 0, "_id": ident(9), "name": "Hidden", "size": [1, 1], "cdn": [1]},
    {"type": "vid", "stat": 1, "_id": ident(10), "name": "No servers", "size": [1, 1], "cdn": []},
    {"type": "seg", "stat": 1, "name": "Reading"},
    {"type": "txt", "stat": 1, "_id": ident(3), "name": "Stored", "time": 2, "imgs": ["diagram.png", "photo.png"],
     "text": "<p>A page</p><p><img src=\"/img/diagram.png\"></p>"},
    {"type": "dls", "stat": 1, "_id": ident(4), "name": "Files", "time": 1, "imgs": [],
     "text": "<ul><li><a href=\"file:///img/notes.txt\">notes.txt</a></li></ul>"},
    {"type": "zzz", "stat": 1, "name": "Unknown kind"},
] + EXAMS
INFO = {"name": "Tesra Demo Course", "img": "cover.png", "desc": "A short course."}


def write(target, name, data):
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


course = {"lid": LID, "cid": CID, "sync": 1, "info": INFO, "data": DATA}
write("course", "demo.json", json.dumps(course, ensure_ascii=False, indent=1))
write("course", "compact.json", compact(course))
write("course", "minimal.json", compact({"lid": LID, "cid": CID, "info": {"name": ""}, "data": []}))
write("course", "upper.json", compact({"lid": LID.upper(), "cid": CID, "info": {"name": "x", "img": ""},
                                       "data": [DATA[1]], "sync": 1e300}))

# Refresh answers: the first byte picks the status (0 -> 200).
newer = {"crs": {"info": INFO, "data": DATA}, "sync": 1700000000}
write("refresh", "newer", b"\x00" + compact(newer).encode())
write("refresh", "current-empty", b"\x00")
write("refresh", "current-object", b"\x00" + b'{"sync": 3}')
write("refresh", "partial", b"\x00" + compact({"crs": {"info": INFO}, "sync": 2}).encode())
write("refresh", "portal", b"\x00<html><body>Sign in</body></html>")
write("refresh", "refused", b"\x08")

for i, exam in enumerate(EXAMS):
    write("exam", "exam%d.json" % i, compact(exam))

for name, text in [("newer", "30-34"), ("unsupported", "34-35"), ("current", "33-33"),
                   ("spaces", " 12 - 40\n"), ("one", "34"), ("three", "1-2-3"), ("words", "a-b")]:
    write("update", name, text)
