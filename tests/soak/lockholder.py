#!/usr/bin/env python3
"""Holds locks on a SQLite library the way a backup or sync tool would.

    lockholder.py DB STOPFILE SEED

Until STOPFILE exists: waits 0.5-4 s, then takes a read lock (a read
transaction left open) or a write lock (BEGIN IMMEDIATE) for 0.2-3 s and lets
it go. Prints one line per hold, so the soak can count them.
"""
import os
import random
import sqlite3
import sys
import time

db, stop, seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
rng = random.Random(seed)
holds = {"read": 0, "write": 0}
while not os.path.exists(stop):
    time.sleep(rng.uniform(0.5, 4.0))
    if os.path.exists(stop) or not os.path.exists(db):
        continue
    kind = rng.choice(("read", "write"))
    try:
        # isolation_level None: the transaction statements below are ours.
        conn = sqlite3.connect(db, timeout=0.5, isolation_level=None)
        if kind == "read":
            conn.execute("BEGIN")
            conn.execute("SELECT count(*) FROM sqlite_master").fetchone()
        else:
            conn.execute("BEGIN IMMEDIATE")
        time.sleep(rng.uniform(0.2, 3.0))
        conn.execute("ROLLBACK")
        conn.close()
        holds[kind] += 1
        print(f"lockholder: held a {kind} lock", flush=True)
    except sqlite3.Error as e:
        print(f"lockholder: {kind} lock not taken: {e}", flush=True)
print(f"lockholder: {holds['read']} read and {holds['write']} write locks held", flush=True)
