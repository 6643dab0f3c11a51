# Records the sound server's monitor of the null sink (parec, raw s16le mono
# 48 kHz, started and ended here) and prints the CLOCK_MONOTONIC time in ms of
# the start of every beep: the first loud sample after at least half a
# second of quiet. Each sample is timed from the arrival of the block that
# carried it, less the samples that followed it in the block.
import os
import subprocess
import sys
import time

import numpy as np

RATE = 48000
seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 30
end = time.monotonic() + seconds
quiet_since = None  # time of the last loud sample, or None at the start
parec = subprocess.Popen(["parec", "-d", "nullsink.monitor", "--raw", "--format=s16le", "--rate=48000",
                          "--channels=1", "--latency-msec=5"], stdout=subprocess.PIPE)
fd = parec.stdout.fileno()
rest = b""
while time.monotonic() < end:
    block = os.read(fd, 4096)
    arrived = time.monotonic() * 1000
    if not block:
        break
    block = rest + block
    usable = len(block) - len(block) % 2
    rest = block[usable:]
    samples = np.frombuffer(block[:usable], dtype="<i2").astype(np.int32)
    loud = np.nonzero(np.abs(samples) > 1500)[0]
    for index in loud:
        t = arrived - (len(samples) - 1 - index) * 1000.0 / RATE
        if quiet_since is None or t - quiet_since > 500:
            print(f"{t:.3f}", flush=True)
        quiet_since = t
parec.terminate()
parec.wait()
