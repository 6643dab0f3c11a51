"""The tables of bench/smooth.sh from the logs of its plays.

    smoothtable.py WORK ROUNDS "SOUND SET-UPS"

Each play left WORK/<player>-<lesson>-<sound>-<round>.screen (screen
updates: ms and the brightness of the centre), .beeps (ms at which the
sound server played each beep) and .cost (CPU cores, peak RSS kB).
"""
import os
import statistics
import sys

work, rounds, sounds = sys.argv[1], int(sys.argv[2]), sys.argv[3].split()
PLAYERS = ["app-painter", "app-opengl", "bench-painter", "bench-opengl", "mpv-x11", "mpv-gpu"]
PEER = {"painter": "mpv-x11", "opengl": "mpv-gpu"}
MEMORY_LIMIT = {"painter": 1.0, "opengl": 1.1}


def screen(label):
    # A player may put one picture on screen in several pieces (mpv's x11
    # output does): reports less than 5 ms after the one before belong to
    # the same update, whose time is its first report's and whose
    # brightness is its last one's.
    try:
        rows = [l.split() for l in open(f"{work}/{label}.screen") if l.strip()]
    except FileNotFoundError:
        return []
    updates, last = [], None
    for t, b in ((float(t), int(b)) for t, b in rows):
        if last is not None and t - last < 5 and updates:
            updates[-1] = (updates[-1][0], b)
        else:
            updates.append((t, b))
        last = t
    return updates


def cadence(label):
    updates = screen(label)
    if len(updates) < 3:
        return None, None
    # From half a second in to a second before the end of the watch.
    start, end = updates[0][0] + 500, updates[-1][0] - 1000
    times = [t for t, _ in updates if start <= t < end]
    gaps = [b - a for a, b in zip(times, times[1:])]
    if not gaps or end <= start:
        return None, None
    dev = sorted(abs(g - 40) for g in gaps)
    return dev[int(0.95 * (len(dev) - 1))], len(times) / ((end - start) / 1000)


def sync(label):
    updates = screen(label)
    flashes = [t for (t, b), (_, prev) in zip(updates[1:], updates) if b > 128 and prev <= 128]
    try:
        beeps = [float(l) for l in open(f"{work}/{label}.beeps") if l.strip()]
    except FileNotFoundError:
        return None, 0
    offsets = []
    for f in flashes:
        if beeps:
            nearest = min(beeps, key=lambda b: abs(b - f))
            if abs(nearest - f) < 1000:
                offsets.append(f - nearest)
    return (statistics.median(offsets) if offsets else None), len(offsets)


def cost(label):
    try:
        cpu, rss = open(f"{work}/{label}.cost").read().split()
        return float(cpu), int(rss) / 1024
    except (FileNotFoundError, ValueError):
        return None, None


def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(v, f="%.1f"):
    return "-" if v is None else f % v


def verdict(ok):
    return "met" if ok else "NOT met"


def over_rounds(fn, who, lesson, sound, part):
    return med([fn(f"{who}-{lesson}-{sound}-{r}")[part] for r in range(1, rounds + 1)])


print(f"rounds: {rounds}; medians over rounds")
for sound in sounds:
    have = [p for p in PLAYERS if any(f.startswith(p + "-") and f"-{sound}-" in f and f.endswith(".screen")
                                      for f in os.listdir(work))]
    if not have:
        print(f"\n== {sound}: no plays")
        continue
    print(f"\n== {sound}")
    print("%-30s" % "" + "".join("%15s" % p for p in have))
    for lesson in ["1280x720", "1920x1080"]:
        rows = [("p95 |interval-40| ms", cadence, 0, "%.1f"), ("pictures/s", cadence, 1, "%.1f"),
                ("CPU cores", cost, 0, "%.3f"), ("peak RSS MB", cost, 1, "%.1f")]
        for name, fn, part, f in rows:
            values = [over_rounds(fn, p, lesson, sound, part) for p in have]
            if any(v is not None for v in values):
                print("%-30s" % f"{lesson} {name}" + "".join("%15s" % fmt(v, f) for v in values))
    s = [over_rounds(sync, p, "flash", sound, 0) for p in have]
    n = [sum(sync(f"{p}-flash-{sound}-{r}")[1] for r in range(1, rounds + 1)) for p in have]
    print("%-30s" % "sync: flash - beep, median ms" + "".join("%15s" % fmt(v) for v in s))
    print("%-30s" % "sync: flashes paired" + "".join("%15d" % v for v in n))

    for p in ["app-painter", "app-opengl", "bench-painter", "bench-opengl"]:
        if p not in have:
            continue
        surface = p.split("-")[1]
        peer = PEER[surface]
        lines = []
        p95, fps = over_rounds(cadence, p, "1280x720", sound, 0), over_rounds(cadence, p, "1280x720", sound, 1)
        if p95 is not None:
            lines.append(f"cadence 720p: p95 {fmt(p95)} ms (< 8: {verdict(p95 < 8)}), "
                         f"{fmt(fps)} pictures/s (>= 24.5: {verdict(fps is not None and fps >= 24.5)})")
        if peer in have:
            ours_s, theirs_s = s[have.index(p)], s[have.index(peer)]
            if ours_s is not None and theirs_s is not None:
                lines.append(f"sync: {ours_s:.1f} ms vs {peer} {theirs_s:.1f} ms "
                             f"(within 20: {verdict(abs(ours_s - theirs_s) <= 20)})")
            for lesson in ["1280x720", "1920x1080"]:
                o, t = over_rounds(cost, p, lesson, sound, 0), over_rounds(cost, peer, lesson, sound, 0)
                if o is not None and t is not None:
                    lines.append(f"CPU {lesson}: {o:.3f} vs {peer} {t:.3f} ({o / t:.2f}x; <= 1: {verdict(o <= t)})")
            o, t = over_rounds(cost, p, "1280x720", sound, 1), over_rounds(cost, peer, "1280x720", sound, 1)
            if o is not None and t is not None:
                limit = MEMORY_LIMIT[surface]
                lines.append(f"peak RSS 720p: {o:.1f} MB vs {peer} {t:.1f} MB "
                             f"({o / t:.2f}x; <= {limit}x: {verdict(o <= limit * t)})")
        print(p + ":")
        for line in lines:
            print("  " + line)
