#!/usr/bin/env python3
"""The live display's CPU and wake-ups against gpsd's on the same feed.

One feeder writes the same bytes at the same moments into two pseudo-terminals:
TERRIX (headless, the demo map BALTIC.CGA in 2B, the receiver on COM1) reads
one, `gpsd -b -n -N` (read-only, polling its device without a client, in the
foreground) the other. Each second it writes one epoch of a 1 Hz GPS-only
receiver (RMC, GGA, GSA, three GSV: about 400 bytes) at once, as a USB
receiver hands them over, the positions of the demo trip BALTIC.LOG.

After a settling time (start-up, the menu keys, the map's first paint) both
processes are measured over the same interval: CPU time from the scheduler's
own account of every thread (/proc/PID/task/TID/schedstat, nanoseconds, not
the 10 ms steps of utime), and wake-ups as the voluntary context switches of
every thread (each one a sleep that something ended).

    bench/display_against_gpsd.py TERRIX_BINARY [SECONDS] [ROUNDS]

Each round starts both programs afresh; the rounds' figures and their
medians are printed. TERRIX_BENCH_WRAPPER="perf record -g -o FILE --" runs
TERRIX under a profiler (the figures are then the profiler's and TERRIX's). Needs gpsd (Debian's gpsd package) on PATH or in /usr/sbin.
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import tty

SETTLE = 6.0  # seconds before the measured interval


def checksum(body):
    value = 0
    for c in body.encode():
        value ^= c
    return "%02X" % value


def sentence(body):
    return "$" + body + "*" + checksum(body)


def trip_positions(log_path):
    """(latitude field, N/S, longitude field, E/W) of the log's $GPRMC lines."""
    positions = []
    with open(log_path, "rb") as log:
        for raw in log:
            line = raw.decode("ascii", "replace").strip()
            if not line.startswith("$GPRMC,"):
                continue
            fields = line.split("*")[0].split(",")
            positions.append((fields[3], fields[4], fields[5], fields[6]))
    return positions


def epoch(second, position):
    """One second of a GPS-only receiver, each sentence ending in CR LF."""
    lat, ns, lon, ew = position
    hh, rest = divmod(12 * 3600 + second, 3600)
    mm, ss = divmod(rest, 60)
    utc = "%02d%02d%02d.00" % (hh % 24, mm, ss)
    lines = [
        sentence("GPRMC,%s,A,%s,%s,%s,%s,012.0,078.0,221226,," % (utc, lat, ns, lon, ew)),
        sentence("GPGGA,%s,%s,%s,%s,%s,1,08,0.9,545.4,M,46.9,M,," % (utc, lat, ns, lon, ew)),
        sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
    ]
    for part in (1, 2, 3):
        lines.append(sentence("GPGSV,3,%d,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00" % part))
    return ("\r\n".join(lines) + "\r\n").encode()


def cable():
    """A pseudo-terminal: (the feed's end, the device's end held open, its name)."""
    feed, device = os.openpty()
    # Raw before anyone opens it, so that nothing is echoed back or translated
    # while the reader is still starting.
    tty.setraw(device)
    os.set_blocking(feed, False)
    return feed, device, os.ttyname(device)


def threads_of(pid):
    try:
        return os.listdir("/proc/%d/task" % pid)
    except OSError:
        return []


def wakeups_by_thread(pid):
    """{thread id: voluntary context switches}."""
    counts = {}
    for tid in threads_of(pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        counts[tid] = int(line.split()[1])
        except OSError:
            pass
    return counts


def cpu_and_wakeups(pid):
    """(CPU nanoseconds, voluntary context switches), summed over the threads."""
    cpu = 0
    wakeups = 0
    for tid in threads_of(pid):
        base = "/proc/%d/task/%s/" % (pid, tid)
        try:
            with open(base + "schedstat") as f:
                cpu += int(f.read().split()[0])
            with open(base + "status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        wakeups += int(line.split()[1])
        except OSError:
            pass
    return cpu, wakeups


def write_all(fd, data):
    done = 0
    deadline = time.monotonic() + 1.0
    while done < len(data) and time.monotonic() < deadline:
        try:
            done += os.write(fd, data[done:])
        except BlockingIOError:
            time.sleep(0.001)


def drain(fd):
    try:
        while os.read(fd, 65536):
            pass
    except (BlockingIOError, OSError):
        pass


def one_round(terrix, demo, seconds, work):
    positions = trip_positions(os.path.join(demo, "BALTIC.LOG"))
    folder = os.path.join(work, "c")
    os.makedirs(folder, exist_ok=True)
    for name in ("BALTIC.CGA", "BALTIC.RES"):
        shutil.copy(os.path.join(demo, name), folder)
    keys = os.path.join(work, "keys.txt")
    ticks = int((SETTLE + seconds + 5) * 18.2)
    with open(keys, "w") as f:
        f.write("1AA2B\\[%d]\\e6" % ticks)

    terrix_feed, terrix_device, terrix_name = cable()
    gpsd_feed, gpsd_device, gpsd_name = cable()
    env = dict(os.environ, TERRIX_VIDEO="headless", TERRIX_CLOCK="real", TERRIX_KEYS=keys,
               TERRIX_COM1=terrix_name)
    for name in ("TERRIX_TRACE", "TERRIX_SCREENSHOT", "TERRIX_SNAPSHOTS", "TERRIX_SCREENTEXT"):
        env.pop(name, None)
    gpsd_binary = shutil.which("gpsd") or "/usr/sbin/gpsd"
    socket = os.path.join(work, "gpsd.sock")
    port = str(20000 + os.getpid() % 20000)
    procs = [
        subprocess.Popen(os.environ.get("TERRIX_BENCH_WRAPPER", "").split() + [terrix, "/N"], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL),
        subprocess.Popen([gpsd_binary, "-b", "-n", "-N", "-s", "4800", "-F", socket, "-S", port, gpsd_name],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL),
    ]
    start = time.monotonic()
    marks = {}
    try:
        second = 0
        while True:
            at = start + second
            now = time.monotonic()
            if at > now:
                time.sleep(at - now)
            if second == int(SETTLE):
                marks["start"] = (time.monotonic(), [cpu_and_wakeups(p.pid) for p in procs])
                threads_before = wakeups_by_thread(procs[0].pid)
            if second == int(SETTLE + seconds):
                marks["end"] = (time.monotonic(), [cpu_and_wakeups(p.pid) for p in procs])
                threads_after = wakeups_by_thread(procs[0].pid)
                break
            data = epoch(second, positions[second % len(positions)])
            write_all(terrix_feed, data)
            write_all(gpsd_feed, data)
            # Nothing writes back but a misbehaving reader: keep the feed ends clear.
            drain(terrix_feed)
            drain(gpsd_feed)
            second += 1
        alive = [p.poll() is None for p in procs]
    finally:
        for p in procs:
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
        for p in procs:
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        for fd in (terrix_feed, terrix_device, gpsd_feed, gpsd_device):
            os.close(fd)
    if not all(alive):
        raise RuntimeError("a program ended before the measurement did (terrix, gpsd alive: %s)" % alive)
    (t0, before), (t1, after) = marks["start"], marks["end"]
    wall = t1 - t0
    figures = []
    for (cpu0, wake0), (cpu1, wake1) in zip(before, after):
        figures.append((100.0 * (cpu1 - cpu0) / 1e9 / wall, (wake1 - wake0) / wall))
    # The program's own thread first (its id is the process's), then the others.
    by_thread = sorted(((tid != str(procs[0].pid), tid, (threads_after.get(tid, 0) - threads_before.get(tid, 0)) / wall)
                        for tid in threads_after), key=lambda t: (t[0], t[1]))
    print("  terrix wake-ups a second by thread (the program's first): %s"
          % ", ".join("%.1f" % rate for _, _, rate in by_thread))
    return figures


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    terrix = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "demo")
    if not (shutil.which("gpsd") or os.path.exists("/usr/sbin/gpsd")):
        print("gpsd is not installed (Debian's gpsd package)", file=sys.stderr)
        return 2
    results = []
    for r in range(rounds):
        with tempfile.TemporaryDirectory(prefix="terrix-gpsd-bench") as work:
            (tc, tw), (gc, gw) = one_round(terrix, demo, seconds, work)
        results.append((tc, tw, gc, gw))
        print("round %d: terrix %.4f%% of a core, %.1f wake-ups/s; gpsd %.4f%% of a core, %.1f wake-ups/s; "
              "terrix/gpsd CPU %.2f" % (r + 1, tc, tw, gc, gw, tc / gc if gc > 0 else float("inf")), flush=True)
    med = [statistics.median(column) for column in zip(*results)]
    ratios = [tc / gc for tc, _, gc, _ in results if gc > 0]
    print("median of %d rounds of %.0f s (1 Hz GPS only, ~400 B/s, same bytes at the same moments):" % (rounds, seconds))
    print("  terrix  %.4f%% of one core, %.1f wake-ups a second" % (med[0], med[1]))
    print("  gpsd    %.4f%% of one core, %.1f wake-ups a second" % (med[2], med[3]))
    if ratios:
        print("  terrix/gpsd CPU: median %.2f (rounds %s)" % (statistics.median(ratios),
                                                          ", ".join("%.2f" % x for x in ratios)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
