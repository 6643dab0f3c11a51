#!/usr/bin/env bash
# Makes a folder of ordinary media files, the kind a learner keeps of a
# class: videos in several formats in numbered and nested subfolders, an
# audio recording, notes in Markdown, a page of HTML, slides and a cover
# picture. The course list's + button (or `addcourse FOLDER`) imports it.
#
#   scripts/demofolder.sh [FOLDER]   # default $DEMO_FOLDER or ~/Videos/TesraPlayer demo class
#
# Can be run again: files that exist are kept.
set -euo pipefail
FOLDER="${1:-${DEMO_FOLDER:-$HOME/Videos/TesraPlayer demo class}}"
CONVERT=/usr/bin/convert  # /usr/local/bin/convert may be a stand-in
FONT=/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
for tool in "$CONVERT" ffmpeg; do
  command -v "$tool" >/dev/null 2>&1 || { echo "demofolder: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
mkdir -p "$FOLDER/Week 1" "$FOLDER/Week 2/Extra" "$FOLDER/پیوست"

# clip FILE SECONDS HUE TEXT [ffmpeg output options...]
clip() {
  local file="$1" seconds="$2" hue="$3" text="$4"
  shift 4
  [ -s "$file" ] && return 0
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=$seconds,hue=h=$hue" \
    -f lavfi -i "sine=frequency=330:sample_rate=48000:duration=$seconds" \
    -vf "drawtext=fontfile=$FONT:text='$text':fontsize=40:fontcolor=white:box=1:boxcolor=black@0.6:x=(w-tw)/2:y=h-80" \
    -shortest "$@" "$file.part.${file##*.}"
  mv "$file.part.${file##*.}" "$file"
}

clip "$FOLDER/01 - Welcome.mp4" 8 0 "Welcome" -c:v libx264 -pix_fmt yuv420p -c:a aac -metadata title="Welcome to the class"
clip "$FOLDER/Week 1/1. Limits.webm" 10 60 "Limits" -c:v libvpx-vp9 -b:v 500k -deadline realtime -cpu-used 8 -c:a libopus
if [ ! -s "$FOLDER/Week 1/2_Derivatives.mkv" ]; then
  meta="$(mktemp)"
  printf ';FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=4000\ntitle=The idea\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=4000\nEND=12000\ntitle=Worked example\n' >"$meta"
  clip "$FOLDER/Week 1/2_Derivatives.tmp.mkv" 12 120 "Derivatives" -c:v libx265 -preset ultrafast -x265-params log-level=error -c:a libvorbis
  ffmpeg -v error -y -i "$FOLDER/Week 1/2_Derivatives.tmp.mkv" -i "$meta" -map 0 -map_chapters 1 -c copy "$FOLDER/Week 1/2_Derivatives.mkv"
  rm -f "$FOLDER/Week 1/2_Derivatives.tmp.mkv" "$meta"
fi
clip "$FOLDER/Week 2/2 Intro.mp4" 6 180 "Week 2" -c:v libx264 -pix_fmt yuv420p -c:a aac
clip "$FOLDER/Week 2/Extra/Bonus.mov" 5 240 "Bonus" -c:v mpeg4 -q:v 5 -c:a libmp3lame
[ -s "$FOLDER/Week 2/10 Summary.mp3" ] ||
  ffmpeg -v error -y -f lavfi -i "sine=frequency=220:sample_rate=44100:duration=9" -c:a libmp3lame -metadata title="Summary of the class" "$FOLDER/Week 2/10 Summary.mp3"
clip "$FOLDER/پیوست/درس ۱.mp4" 5 300 "Appendix" -c:v libx264 -pix_fmt yuv420p -c:a aac

[ -s "$FOLDER/Notes.md" ] || cat >"$FOLDER/Notes.md" <<'MD'
# Notes of the class

Read these before **Week 1**.

- Limits come first
- Then derivatives, with a worked example
MD
[ -s "$FOLDER/Week 2/Reading.html" ] ||
  printf '<html><body><h2>Reading list</h2><p>Chapter 3 of the book, and the <i>summary</i> recording.</p></body></html>\n' >"$FOLDER/Week 2/Reading.html"
# A one-page PDF, written by hand (ImageMagick's policy may refuse PDF).
[ -s "$FOLDER/Week 1/Slides.pdf" ] || python3 - "$FOLDER/Week 1/Slides.pdf" <<'PY'
import sys
text = b"BT /F1 36 Tf 60 180 Td (Week 1 slides) Tj ET"
objs = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 640 360] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n" % len(text) + text + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
out, offsets = bytearray(b"%PDF-1.4\n"), []
for i, body in enumerate(objs, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
open(sys.argv[1], "wb").write(out)
PY
[ -s "$FOLDER/Week 1/exercise.py" ] || printf 'def limit(f, x, h=1e-6):\n    return (f(x + h) + f(x - h)) / 2\n' >"$FOLDER/Week 1/exercise.py"
[ -s "$FOLDER/cover.jpg" ] || "$CONVERT" -size 800x450 gradient:'#1d3557-#e63946' -fill white -font "$FONT" \
  -pointsize 56 -gravity center -annotate +0+0 'Demo class' "$FOLDER/cover.jpg"
echo "demofolder: $FOLDER"
