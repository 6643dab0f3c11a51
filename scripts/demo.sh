#!/usr/bin/env bash
# Makes the demo course package that a first run of the player shows: a
# 720p video lesson with chapters and a low-complexity copy, a longer lesson
# in chapters to show resuming (small and quick to encode), an audio lesson
# with a cover picture, a text page with pictures, a page of files, an online
# exam (cleared with the course service), an exam that gates the last lesson
# (four questions, one with a picture; a failed try waits two minutes), and
# that lesson. Lessons are encoded with
# ffmpeg and packed with the orvi tool; pictures are drawn with ImageMagick.
# The lesson files are complete, so the course plays without any server.
#
#   scripts/demo.sh            # package in $DEMO_DIR (default below)
#
# Can be run again: files that exist are kept, course.json is rewritten.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
DEMO_DIR="${DEMO_DIR:-$HOME/.local/share/TesraPlayer-demo}"
ORVI="$BUILD_DIR/orvi"
CONVERT=/usr/bin/convert  # /usr/local/bin/convert may be a stand-in
FONT=/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
BOLD=/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf

for tool in "$ORVI" "$CONVERT" ffmpeg; do
  command -v "$tool" >/dev/null 2>&1 || { echo "demo: $tool is missing (build first: scripts/build.sh)" >&2; exit 1; }
done

# Identifiers of the demo: issuing record, course, items and questions.
LID=7e5a0000000000000000d001
CID=7e5a0000000000000000c001
VIDEO=7e5a0000000000000000a001
AUDIO=7e5a0000000000000000a002
TEXT=7e5a0000000000000000a003
FILES=7e5a0000000000000000a004
EXAM=7e5a0000000000000000a005
FINAL=7e5a0000000000000000a006
ONLINE=7e5a0000000000000000a007
LONG=7e5a0000000000000000a008

mkdir -p "$DEMO_DIR/data"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# made TARGET COMMAND...: runs COMMAND with its output path appended unless
# TARGET exists; writes to a temporary name first, so an interrupted run
# leaves nothing that a later run would take as done.
made() {
  local target="$1"; shift
  [ -s "$target" ] && return 0
  local part="$WORK/part.${target##*.}"
  rm -f "$part"
  "$@" "$part"
  mv "$part" "$target"
}

encode() { ffmpeg -hide_banner -loglevel error -y "$@"; }

# ---- lessons ----
AUDIO_CHORD="aevalsrc=0.12*sin(2*PI*220*t)+0.08*sin(2*PI*277.18*t)+0.06*sin(2*PI*329.63*t)*(0.6+0.4*sin(2*PI*0.25*t)):s=44100:c=stereo"
chapter() {  # drawtext for a chapter title shown from $2 to $3 seconds, in $4 pixels (64)
  echo "drawtext=fontfile=$BOLD:text='$1':fontsize=${4:-64}:fontcolor=white:x=(w-tw)/2:y=h/2-${4:-64}-16:enable='between(t,$2,$3)'"
}
clock() {  # drawtext for the running time, in $1 pixels
  echo "drawtext=fontfile=$FONT:text='%{pts\\:hms}':fontsize=$1:fontcolor=white@0.8:x=(w-tw)/2:y=h/2+$1/2+2"
}
CLOCK="$(clock 36)"
VIDEO_FILTER="$(chapter 'Chapter 1 - Opening' 0 12),$(chapter 'Chapter 2 - Colours' 12 24),$(chapter 'Chapter 3 - Closing' 24 36),$CLOCK"

source_video() {  # SECONDS SIZE FILTER OUT
  # The backdrop is drawn at a quarter of the size and scaled up: a smooth
  # gradient loses nothing, and drawing it at 720p took most of the run.
  local width="${2%x*}" height="${2#*x}"
  encode -f lavfi -i "gradients=s=$((width / 4))x$((height / 4)):r=25:d=$1:c0=0x39393b:c1=0xd3b105:c2=0x1f4e79:n=3:speed=0.015" \
    -f lavfi -i "$AUDIO_CHORD:d=$1" -vf "scale=$width:$height,$3" -map 0:v -map 1:a \
    -c:v libx264 -preset veryfast -crf 24 -pix_fmt yuv420p -g 50 -keyint_min 50 -sc_threshold 0 \
    -c:a aac -b:a 128k -ar 44100 -f matroska "$4"
}
low_video() {  # SOURCE OUT: the same lesson at 640x360, baseline profile
  encode -i "$1" -vf scale=640:360 -c:v libx264 -profile:v baseline -preset veryfast -crf 30 -pix_fmt yuv420p \
    -g 50 -keyint_min 50 -sc_threshold 0 -c:a aac -b:a 64k -ar 44100 -f matroska "$2"
}
pack() { "$ORVI" pack "$1" "$2" >/dev/null; }

echo "demo: making the course package in $DEMO_DIR"
if [ ! -s "$DEMO_DIR/$VIDEO.orvi" ] || [ ! -s "$DEMO_DIR/${VIDEO}L.orvi" ]; then
  echo "demo: encoding the 720p video lesson and its low-complexity copy"
  source_video 36 1280x720 "$VIDEO_FILTER" "$WORK/video.mkv"
  low_video "$WORK/video.mkv" "$WORK/video-low.mkv"
  made "$DEMO_DIR/$VIDEO.orvi" pack "$WORK/video.mkv"
  made "$DEMO_DIR/${VIDEO}L.orvi" pack "$WORK/video-low.mkv"
fi
# Long enough to leave and come back to (a lesson resumes unless it was
# left in its last 30 s), and cheap: 320x180 at 10 frames a second with a
# plain tone (the chord's expression costs seconds over 200 s).
LONG_SECONDS=200
LONG_FILTER="$(chapter 'Part 1 - Warming up' 0 50 20),$(chapter 'Part 2 - The middle' 50 100 20),$(chapter 'Part 3 - Going on' 100 150 20),$(chapter 'Part 4 - The end' 150 200 20),$(clock 16)"
if [ ! -s "$DEMO_DIR/$LONG.orvi" ]; then
  echo "demo: encoding the longer lesson"
  encode -f lavfi -i "gradients=s=320x180:r=10:d=$LONG_SECONDS:c0=0x1f4e79:c1=0x39393b:c2=0xd3b105:n=3:speed=0.01" \
    -f lavfi -i "sine=f=220:r=22050:d=$LONG_SECONDS" -vf "$LONG_FILTER" -af volume=0.3 -map 0:v -map 1:a \
    -c:v libx264 -preset ultrafast -crf 30 -pix_fmt yuv420p -g 20 -keyint_min 20 -sc_threshold 0 \
    -c:a aac -b:a 32k -ac 1 -f matroska "$WORK/long.mkv"
  made "$DEMO_DIR/$LONG.orvi" pack "$WORK/long.mkv"
fi
if [ ! -s "$DEMO_DIR/$AUDIO.orvi" ]; then
  echo "demo: encoding the audio lesson"
  encode -f lavfi -i "$AUDIO_CHORD:d=30" -c:a aac -b:a 128k -ar 44100 -f matroska "$WORK/audio.mkv"
  made "$DEMO_DIR/$AUDIO.orvi" pack "$WORK/audio.mkv"
fi
if [ ! -s "$DEMO_DIR/$FINAL.orvi" ]; then
  echo "demo: encoding the last lesson"
  source_video 12 640x360 "$(chapter 'Well done - the exam is passed' 0 12),$CLOCK" "$WORK/final.mkv"
  made "$DEMO_DIR/$FINAL.orvi" pack "$WORK/final.mkv"
fi

# ---- pictures and files ----
picture() {  # SIZE FROM TO TITLE SUBTITLE OUT
  "$CONVERT" -size "$1" "gradient:$2-$3" -gravity center \
    -font "$BOLD" -pointsize 54 -fill white -annotate +0-30 "$4" \
    -font "$FONT" -pointsize 26 -fill white -annotate +0+40 "$5" "png:$6"
}
made "$DEMO_DIR/data/cover.png" picture 640x640 '#d3b105' '#39393b' 'Tesra Demo' 'a course made at set-up'
made "$DEMO_DIR/data/audio-cover.png" picture 640x640 '#1f4e79' '#000000' 'Listening' 'an audio lesson'
made "$DEMO_DIR/data/photo.png" picture 600x340 '#8e8e90' '#222222' 'A picture' 'from the data folder'

diagram() {
  "$CONVERT" -size 600x260 xc:'#ffffff' -stroke '#333333' -strokewidth 3 -fill '#d3b105' \
    -draw "roundrectangle 20,90 190,170 12,12" -draw "roundrectangle 215,90 385,170 12,12" \
    -draw "roundrectangle 410,90 580,170 12,12" -draw "line 190,130 215,130" -draw "line 385,130 410,130" \
    -stroke none -fill '#222222' -font "$BOLD" -pointsize 22 \
    -annotate +52+138 'course.json' -annotate +262+138 'lessons' -annotate +462+138 'data/' \
    -font "$FONT" -pointsize 18 -annotate +150+60 'What a course package holds' "png:$1"
}
made "$DEMO_DIR/data/diagram.png" diagram
shapes() {
  "$CONVERT" -size 420x180 xc:'#ffffff' -fill '#d3b105' -stroke '#333333' -strokewidth 3 \
    -draw "circle 80,90 80,40" -draw "circle 210,90 210,40" -draw "circle 340,90 340,40" "png:$1"
}
made "$DEMO_DIR/data/quiz-shapes.png" shapes

notes() {
  printf '%s\n' "Notes of the Tesra demo course" "" \
    "A course package is a folder with course.json, its lesson files and a data/ folder." \
    "Right-click a lesson to put it on the download list or to delete its file." > "$1"
}
made "$DEMO_DIR/data/notes.txt" notes
table() { printf '%s\n' "lesson,kind,seconds" "Welcome video,video,36" "A longer lesson,video,200" "Listening,audio,30" "Last lesson,video,12" > "$1"; }
made "$DEMO_DIR/data/lessons.csv" table

# ---- course.json ----
size() { stat -c %s "$1"; }
export DEMO_DIR LID CID VIDEO AUDIO TEXT FILES EXAM FINAL ONLINE LONG LONG_SECONDS
export VIDEO_SIZE="$(size "$DEMO_DIR/$VIDEO.orvi")" VIDEO_LOW_SIZE="$(size "$DEMO_DIR/${VIDEO}L.orvi")"
export AUDIO_SIZE="$(size "$DEMO_DIR/$AUDIO.orvi")" FINAL_SIZE="$(size "$DEMO_DIR/$FINAL.orvi")"
export LONG_SIZE="$(size "$DEMO_DIR/$LONG.orvi")"
python3 - <<'PY'
import json, os
e = os.environ
def q(n):
    return "7e5a0000000000000000b00%d" % n
course = {
  "lid": e["LID"], "cid": e["CID"], "sync": 1,
  "info": {"name": "Tesra Demo Course", "img": "cover.png",
           "desc": "A short course made on this machine: video with chapters, audio, reading, files and an exam."},
  "data": [
    {"type": "seg", "stat": 1, "name": "Getting Started",
     "desc": "A video lesson in chapters (with a low-complexity copy for weak computers), a longer lesson that "
             "goes on where it was left, and an audio lesson."},
    {"type": "vid", "stat": 1, "_id": e["VIDEO"], "name": "Welcome video", "time": 36000,
     "desc": "Three chapters; hover over the seek bar to see their names.",
     "size": [int(e["VIDEO_SIZE"]), int(e["VIDEO_LOW_SIZE"])], "cdn": [1, 1],
     "items": [{"name": "Opening", "time": 0}, {"name": "Colours", "time": 12}, {"name": "Closing", "time": 24}]},
    {"type": "vid", "stat": 1, "_id": e["LONG"], "name": "A longer lesson", "time": int(e["LONG_SECONDS"]) * 1000,
     "desc": "Three minutes and more in four parts: close it after a minute, open it again, and it goes on from there.",
     "size": [int(e["LONG_SIZE"]), 0], "cdn": [1, 0],
     "items": [{"name": "Warming up", "time": 0}, {"name": "The middle", "time": 50},
               {"name": "Going on", "time": 100}, {"name": "The end", "time": 150}]},
    {"type": "aud", "stat": 1, "_id": e["AUDIO"], "name": "Listening", "time": 30000, "img": "audio-cover.png",
     "desc": "An audio lesson shows its cover picture while it plays.",
     "size": [int(e["AUDIO_SIZE"]), 0], "cdn": [1, 0], "items": []},
    {"type": "seg", "stat": 1, "name": "Reading", "desc": ""},
    {"type": "txt", "stat": 1, "_id": e["TEXT"], "name": "How a course is stored", "time": 2,
     "imgs": ["diagram.png", "photo.png"],
     "text": "<p>A course lives in one folder: its <b>course.json</b>, one file per lesson and a "
             "<b>data</b> folder with its pictures.</p><p><img src=\"/img/diagram.png\"></p>"
             "<p>Pictures of a page come from that data folder too:</p><p><img src=\"/img/photo.png\"></p>"},
    {"type": "dls", "stat": 1, "_id": e["FILES"], "name": "Files of the course", "time": 1, "imgs": [],
     "text": "<p>Files that come with the course:</p><ul>"
             "<li><a href=\"file:///img/notes.txt\">notes.txt</a> - notes on the course</li>"
             "<li><a href=\"file:///img/lessons.csv\">lessons.csv</a> - the lessons as a table</li></ul>"},
    {"type": "seg", "stat": 1, "name": "Checkpoint",
     "desc": "Pass the quiz to open the <b>last lesson</b>; the online review needs the course service."},
    {"type": "exm", "stat": 1, "_id": e["ONLINE"], "name": "Online review",
     "desc": "Cleared with the course service before it starts (scripts/testservice.sh); its results are reported.",
     "exam": {"time": 3, "mark": 50, "wait": 30, "preq": 0, "online": 1},
     "items": [
       {"_id": q(5), "desc": "سرعت پخش تا چند برابر بالا می‌رود؟",
        "opts": ["چهار برابر", "دو برابر", "هشت برابر", "شانزده برابر"]},
       {"_id": q(6), "desc": "فهرست دانلود فایل‌ها را چه زمانی می‌گیرد؟",
        "opts": ["در بازهٔ زمانی شبانه", "فقط هنگام پخش", "هرگز", "هنگام بستن برنامه"]}]},
    {"type": "exm", "stat": 1, "_id": e["EXAM"], "name": "Checkpoint quiz",
     "desc": "Four questions; 60% passes; a failed try waits two minutes.",
     "exam": {"time": 5, "mark": 60, "wait": 2, "preq": 1, "online": 0},
     "items": [
       {"_id": q(1), "desc": "فایل هر درس در کدام قالب ذخیره می‌شود؟",
        "opts": ["یک فایل orvi", "یک فایل zip", "یک صفحهٔ وب", "یک ردیف پایگاه داده"]},
       {"_id": q(2), "desc": "در این تصویر چند دایره دیده می‌شود؟", "img": "quiz-shapes.png",
        "opts": ["سه دایره", "دو دایره", "چهار دایره", "هیچ دایره‌ای"]},
       {"_id": q(3), "desc": "تصاویر یک دوره کجا نگه داشته می‌شوند؟",
        "opts": ["در پوشهٔ data", "در پایگاه داده", "روی میز کار", "هیچ‌جا"]},
       {"_id": q(4), "desc": "کدام کلید پخش را نگه می‌دارد یا ادامه می‌دهد؟",
        "opts": ["کلید فاصله (Space)", "کلید Enter", "کلید Escape", "کلید Tab"]}]},
    {"type": "vid", "stat": 1, "_id": e["FINAL"], "name": "Last lesson", "time": 12000,
     "desc": "Opens once the checkpoint quiz is passed.",
     "size": [int(e["FINAL_SIZE"]), 0], "cdn": [1, 0], "items": []},
  ],
}
path = os.path.join(e["DEMO_DIR"], "course.json")
with open(path + ".part", "w", encoding="utf-8") as f:
    json.dump(course, f, ensure_ascii=False, indent=1)
os.replace(path + ".part", path)
PY
echo "demo: $DEMO_DIR is ready"
