#!/usr/bin/python3
# Responsiveness probe: asks the running player's media-control interface
# (answered on its GUI thread) for a property every 200 ms and reports how
# long the window went without answering.
#
#   /usr/bin/python3 bench/probe.py [--seconds N] [--interval 0.2] [--wait 30]
#                                   [--property PlaybackStatus] [--verbose]
#
# It runs on the session bus of its environment (DBUS_SESSION_BUS_ADDRESS: the
# player's own bus, e.g. both under one dbus-run-session), waits up to --wait
# seconds for the player to appear on it, and asks until --seconds pass, the
# player leaves the bus, or it gets SIGINT/SIGTERM; then it prints
#
#   probe: answers=M slow=N longest_gap_ms=G longest_answer_ms=A lost=L
#
# slow: answers that took more than the interval (a question still waiting
# at the end included); longest_gap_ms: the longest time between two
# answers, about the interval when the window always answers (a frozen
# window shows as one long gap, however many questions waited behind it);
# lost: questions that got an error instead of an answer (the player gone, a
# call timed out). Each call is blocking with a time-out of --timeout
# seconds, so a window frozen for a minute is measured as one answer of a
# minute, not as a failure. Needs python3-dbus (scripts/deps.sh).
import argparse
import signal
import sys
import threading
import time

import dbus

SERVICE = "org.mpris.MediaPlayer2.TesraPlayer"
PATH = "/org/mpris/MediaPlayer2"
INTERFACE = "org.mpris.MediaPlayer2.Player"



class Probe:
    """Asks on a thread of its own, so that a signal is answered (and the
    report printed) even while a question waits on a frozen window."""

    def __init__(self, bus, args):
        self.bus = bus
        self.args = args
        self.done = threading.Event()  # the player left, or the time is up
        self.lock = threading.Lock()   # guards the figures below
        self.answers = self.slow = self.lost = 0
        self.longest_gap = self.longest_answer = 0.0
        self.start = self.last_answer = time.monotonic()

    def run(self):
        args = self.args
        interval_ms = args.interval * 1000
        end = self.start + args.seconds if args.seconds > 0 else None
        due = self.start
        while not self.done.is_set() and (end is None or time.monotonic() < end):
            asked = time.monotonic()
            try:
                self.bus.call_blocking(args.service, PATH, "org.freedesktop.DBus.Properties", "Get", "ss",
                                       (INTERFACE, args.property), timeout=args.timeout)
            except dbus.DBusException as error:
                with self.lock:
                    self.lost += 1
                if not self.bus.name_has_owner(args.service):
                    break  # the player ended
                if args.verbose:
                    print(f"probe: {time.monotonic() - self.start:8.1f} s  error {error.get_dbus_name()}", flush=True)
            else:
                now = time.monotonic()
                took = (now - asked) * 1000
                with self.lock:
                    self.answers += 1
                    self.longest_answer = max(self.longest_answer, took)
                    self.longest_gap = max(self.longest_gap, (now - self.last_answer) * 1000)
                    self.last_answer = now
                    if took > interval_ms:
                        self.slow += 1
                if took > interval_ms and args.verbose:
                    print(f"probe: {now - self.start:8.1f} s  answer took {took:.0f} ms", flush=True)
            due += args.interval
            pause = due - time.monotonic()
            if pause > 0:
                self.done.wait(pause)
            else:
                due = time.monotonic()  # behind: the next question goes at once
        self.done.set()

    def report(self):
        with self.lock:
            # A question still waiting counts: the window has not answered since.
            waiting = (time.monotonic() - self.last_answer) * 1000 if not self.done.is_set() else 0
            gap = max(self.longest_gap, waiting)
            slow = self.slow + (1 if waiting > self.args.interval * 1000 + 50 else 0)
            print(f"probe: answers={self.answers} slow={slow} longest_gap_ms={gap:.0f} "
                  f"longest_answer_ms={self.longest_answer:.0f} lost={self.lost}", flush=True)


def main():
    parser = argparse.ArgumentParser(description="How long the player's window goes without answering")
    parser.add_argument("--seconds", type=float, default=0, help="run this long (0: until the player goes or a signal)")
    parser.add_argument("--interval", type=float, default=0.2, help="seconds between questions")
    parser.add_argument("--timeout", type=float, default=600, help="seconds one answer may take")
    parser.add_argument("--wait", type=float, default=30, help="seconds to wait for the player to appear")
    parser.add_argument("--service", default=SERVICE)
    parser.add_argument("--property", default="PlaybackStatus")
    parser.add_argument("--verbose", action="store_true", help="print every slow answer as it comes")
    args = parser.parse_args()

    stop = threading.Event()
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    bus = dbus.SessionBus()

    appear = time.monotonic() + args.wait
    while not bus.name_has_owner(args.service):
        if stop.is_set() or time.monotonic() > appear:
            print(f"probe: {args.service} is not on the bus", file=sys.stderr)
            return 2
        stop.wait(0.1)

    probe = Probe(bus, args)
    asking = threading.Thread(target=probe.run, daemon=True)
    asking.start()
    while not stop.is_set() and not probe.done.is_set():
        stop.wait(0.1)
    probe.report()
    return 0


if __name__ == "__main__":
    sys.exit(main())
