#!/usr/bin/python3
"""Builds the player's fonts from Debian's font packages.

fn.ttf / fb.ttf: family "ovfont", Regular and Bold. Latin comes from Noto Sans,
Arabic script (Persian and Kurdish letters included) from Noto Sans Arabic UI.
The Bold face also carries five icon glyphs at U+E000..U+E004 used by the exam
screen: passed, prerequisite, mark, duration, retake.
ft.ttf: Roboto Thin, unchanged.

Both source families are under the SIL Open Font License 1.1 (Noto) and the
Apache License 2.0 (Roboto); their copyright and licence name records are kept.
"""
import math
import os
import shutil
import sys
import tempfile

from fontTools import subset
from fontTools.merge import Merger
from fontTools.pens.ttGlyphPen import TTGlyphPen

NOTO = "/usr/share/fonts/truetype/noto"
ROBOTO_THIN = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Thin.ttf"
LATIN = ("U+0000-024F,U+0300-036F,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,"
         "U+2100-214F,U+2190-21FF,U+2200-22FF,U+25A0-25FF")
ARABIC = "U+0600-06FF,U+0750-077F,U+08A0-08FF,U+FB50-FDFF,U+FE70-FEFF,U+200C-200F"


def dehint_subset(src, unicodes, dst):
    # The merger cannot combine fpgm/prep/cvt programs, so hinting is dropped.
    o = subset.Options()
    o.hinting = False
    o.layout_features = ["*"]
    o.name_IDs = ["*"]
    o.name_languages = ["*"]
    o.glyph_names = True
    o.notdef_outline = True
    o.drop_tables += ["DSIG"]
    f = subset.load_font(src, o)
    s = subset.Subsetter(o)
    s.populate(unicodes=subset.parse_unicodes(unicodes))
    s.subset(f)
    subset.save_font(f, dst, o)


def rename(font, style):
    name = font["name"]
    full = "ovfont" if style == "Regular" else "ovfont Bold"
    for rec in list(name.names):
        if rec.nameID in (16, 17, 21, 22):
            name.removeNames(nameID=rec.nameID)
    for nid, value in ((1, "ovfont"), (2, style), (3, "ovfont-" + style),
                       (4, full), (6, "ovfont-" + style)):
        name.removeNames(nameID=nid)
        name.setName(value, nid, 3, 1, 0x409)
        name.setName(value, nid, 1, 0, 0)
    os2 = font["OS/2"]
    if style == "Bold":
        os2.usWeightClass = 700
        os2.fsSelection = (os2.fsSelection & ~((1 << 6) | 1)) | (1 << 5)
        font["head"].macStyle |= 1
    else:
        os2.usWeightClass = 400
        os2.fsSelection = (os2.fsSelection & ~((1 << 5) | 1)) | (1 << 6)
        font["head"].macStyle &= ~1


# Icon outlines on a square of side a (the cap height). TrueType wants outer
# contours clockwise (in y-up coordinates) and holes counter-clockwise.
def poly(pen, pts):
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()


def ring(pen, cx, cy, r, w, start=0.0, sweep=360.0, steps=48):
    """A ring (or an arc of one when sweep < 360) of line width w."""
    ro, ri = r, r - w
    if sweep >= 360:
        outer = [(round(cx + ro * math.cos(-2 * math.pi * i / steps)),
                  round(cy + ro * math.sin(-2 * math.pi * i / steps))) for i in range(steps)]
        inner = [(round(cx + ri * math.cos(2 * math.pi * i / steps)),
                  round(cy + ri * math.sin(2 * math.pi * i / steps))) for i in range(steps)]
        poly(pen, outer)
        poly(pen, inner)
        return
    a0, a1 = math.radians(start), math.radians(start + sweep)
    n = max(4, int(steps * sweep / 360))
    pts = []
    for i in range(n + 1):   # outer edge, going backwards (clockwise)
        t = a1 - (a1 - a0) * i / n
        pts.append((round(cx + ro * math.cos(t)), round(cy + ro * math.sin(t))))
    for i in range(n + 1):   # inner edge, forwards
        t = a0 + (a1 - a0) * i / n
        pts.append((round(cx + ri * math.cos(t)), round(cy + ri * math.sin(t))))
    poly(pen, pts)


def icon_passed(pen, a):      # a check mark in a ring
    w = a // 9
    ring(pen, a / 2, a / 2, a / 2, w)
    poly(pen, [(a * .22, a * .52), (a * .30, a * .60), (a * .43, a * .47),
               (a * .72, a * .76), (a * .80, a * .68), (a * .43, a * .31)])


def icon_prerequisite(pen, a):  # a padlock
    w = a // 9
    poly(pen, [(a * .15, 0), (a * .15, a * .55), (a * .85, a * .55), (a * .85, 0)])
    ring(pen, a / 2, a * .55, a * .28, w, start=0, sweep=180)


def icon_mark(pen, a):        # a flag on a pole
    w = a // 9
    poly(pen, [(a * .15, 0), (a * .15, a), (a * .15 + w, a), (a * .15 + w, 0)])
    poly(pen, [(a * .15 + w, a * .45), (a * .15 + w, a), (a * .85, a * .82), (a * .55, a * .72),
               (a * .85, a * .58)])


def icon_duration(pen, a):    # a clock
    w = a // 9
    ring(pen, a / 2, a / 2, a / 2, w)
    poly(pen, [(a * .45, a * .45), (a * .45, a * .80), (a * .55, a * .80), (a * .55, a * .55),
               (a * .75, a * .55), (a * .75, a * .45)])


def icon_retake(pen, a):      # a circular arrow
    w = a // 9
    ring(pen, a / 2, a / 2, a / 2, w, start=60, sweep=270)
    tip = (a / 2 + (a / 2) * math.cos(math.radians(60)), a / 2 + (a / 2) * math.sin(math.radians(60)))
    poly(pen, [(tip[0] - a * .25, tip[1] + a * .02), (tip[0] + a * .12, tip[1] + a * .22),
               (tip[0] + a * .02, tip[1] - a * .22)])


ICONS = [icon_passed, icon_prerequisite, icon_mark, icon_duration, icon_retake]


def add_icons(font):
    names = ["uniE%03X" % i for i in range(len(ICONS))]
    order = list(font.getGlyphOrder()) + names
    font.setGlyphOrder(order)
    font["glyf"].setGlyphOrder(order)
    a = font["OS/2"].sCapHeight or 714
    for name, draw in zip(names, ICONS):
        pen = TTGlyphPen(None)
        draw(pen, a)
        g = pen.glyph()
        font["glyf"][name] = g
        g.recalcBounds(font["glyf"])
        font["hmtx"][name] = (a + 100, 0)
    for t in font["cmap"].tables:
        if t.isUnicode():
            for i, name in enumerate(names):
                t.cmap[0xE000 + i] = name
    font["maxp"].numGlyphs = len(order)


def build(style, out, tmp):
    latin = os.path.join(tmp, "latin-%s.ttf" % style)
    arabic = os.path.join(tmp, "arabic-%s.ttf" % style)
    dehint_subset(os.path.join(NOTO, "NotoSans-%s.ttf" % style), LATIN, latin)
    dehint_subset(os.path.join(NOTO, "NotoSansArabicUI-%s.ttf" % style), ARABIC, arabic)
    font = Merger().merge([latin, arabic])  # the first font wins shared code points
    rename(font, style)
    if style == "Bold":
        add_icons(font)
    for t in ("hdmx", "LTSH", "VDMX"):
        if t in font:
            del font[t]
    font.save(out)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: build_fonts.py OUTPUT_DIR")
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        build("Regular", os.path.join(tmp, "fn.ttf"), tmp)
        build("Bold", os.path.join(tmp, "fb.ttf"), tmp)
        shutil.copyfile(ROBOTO_THIN, os.path.join(tmp, "ft.ttf"))
        for f in ("fn.ttf", "fb.ttf", "ft.ttf"):
            shutil.move(os.path.join(tmp, f), os.path.join(outdir, f))


if __name__ == "__main__":
    main()
