#!/usr/bin/env python3
"""The live display fed as receivers and sources of today feed it, timed on the real clock.

    python3 bench/live_receiver_runs.py TERRIX [--transport pty|tcp] [--rate 1|10] [--framing crlf|lf|ubx]
                                        [--backlog BYTES] [--burst BYTES] [--talkers N] [--seconds S]

Runs TERRIX headless on the demo Baltic map (1E TRIP, 1A, 2B for S seconds), connects COM1 to a new
pseudo-terminal (TERRIX_COM1=pty) or to a TCP server of this script, and six seconds after the start
(when the display runs) feeds it: a GPS-only receiver at --rate epochs a second from 12:00:00, with its
lines ended in CR LF, LF alone, or with a u-blox binary frame before each RMC and GGA; after a backlog
of BYTES from 01:00:00 on; or only a burst of BYTES followed by silence; or a flood of RMC sentences of
N talkers. Prints the fixes shown on row 25, the last one, the seconds of 12:xx missing from the log's
RMC, TERRIX's CPU time (user + system), and for a backlog when its last byte was written and when row
25 first showed a position of 12:xx, both counted from the start of the feed. bench/live_receiver_runs.md
holds the figures before and after the scheduler's overload rule, the line ends and the reads of a
flooding pseudo-terminal.
"""
import argparse, os, re, shutil, socket, subprocess, sys, tempfile, threading, time, functools


def checksum(body):
    return "%02X" % functools.reduce(lambda a, c: a ^ ord(c), body, 0)


def sentence(body, end):
    return "$" + body + "*" + checksum(body) + end

def epoch(i, rate, hour=12, framing="crlf"):
    sec = hour * 3600 + i // rate
    t = "%02d%02d%02d.%02d" % (sec // 3600 % 24, sec // 60 % 60, sec % 60, (i % rate) * 100 // rate)
    k = i // rate
    lat = 55.0 + 0.001 * (k % 600); lon = 15.0 + 0.002 * (k % 600)
    la = "%02d%07.4f,N" % (int(lat), (lat - int(lat)) * 60); lo = "%03d%07.4f,E" % (int(lon), (lon - int(lon)) * 60)
    end = "\n" if framing == "lf" else "\r\n"
    ubx = b"\xb5\x62\x01\x07\x5c\x00\x24\x00\x00\x0d\x00\x11\x7f".decode("latin-1") if framing == "ubx" else ""
    out = ubx + sentence("GPRMC,%s,A,%s,%s,012.0,078.0,030127,,,A" % (t, la, lo), end)
    out += ubx + sentence("GPGGA,%s,%s,%s,1,08,1.3,012.0,M,40.0,M,," % (t, la, lo), end)
    out += sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1", end)
    for p in (1, 2, 3):
        out += sentence("GPGSV,3,%d,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00" % p, end)
    return out.encode("latin-1")

def talkers_flood(n):
    out = []
    for i in range(n):
        talker = chr(65 + i // 26 % 26) + chr(65 + i % 26) if i < 676 else "%c%c" % (48 + i // 75 % 75, 48 + i % 75)
        out.append(sentence("%sRMC,120000.00,A,5500.0000,N,01500.0000,E,012.0,078.0,030127,,,A" % talker, "\r\n"))
    return "".join(out).encode("latin-1")

def main():
    a = argparse.ArgumentParser()
    a.add_argument("terrix"); a.add_argument("--transport", default="pty"); a.add_argument("--rate", type=int, default=1)
    a.add_argument("--framing", default="crlf"); a.add_argument("--backlog", type=int, default=0)
    a.add_argument("--burst", type=int, default=0); a.add_argument("--talkers", type=int, default=0)
    a.add_argument("--seconds", type=int, default=30)
    o = a.parse_args()
    d = tempfile.mkdtemp(prefix="terrix-live.")
    demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "demo")
    for f in ("BALTIC.CGA", "BALTIC.RES"): shutil.copy(os.path.join(demo, f), d)
    with open(d + "/keys.txt", "w") as k: k.write("1ETRIP\\r0\\r1AA2B\\[%d]\\e6" % (o.seconds * 18.2))
    env = dict(os.environ, TERRIX_VIDEO="headless", TERRIX_KEYS="keys.txt", TERRIX_TRACE="trace.txt")
    server = None
    if o.transport == "tcp":
        server = socket.socket(); server.bind(("127.0.0.1", 0)); server.listen(1)
        env["TERRIX_COM1"] = "tcp:127.0.0.1:%d" % server.getsockname()[1]
    else:
        env["TERRIX_COM1"] = "pty"
    err = open(d + "/err.txt", "w")
    t0 = time.monotonic()
    p = subprocess.Popen(["/usr/bin/time", "-f", "%U %S %e", "-o", d + "/time.txt", os.path.abspath(o.terrix), "/N"],
                         cwd=d, env=env,
                         stdout=subprocess.DEVNULL, stderr=err)
    if server:
        conn, _ = server.accept(); write = conn.sendall
    else:
        pts = None
        while not pts:
            if p.poll() is not None: sys.exit("TERRIX ended before it named its pseudo-terminal: " + d)
            time.sleep(0.05); m = re.search(r"/dev/pts/\d+", open(d + "/err.txt").read()); pts = m and m.group(0)
        fd = os.open(pts, os.O_WRONLY | os.O_NOCTTY)
        def write(b):
            view = memoryview(b)
            while view: n = os.write(fd, view); view = view[n:]
    marks = {}
    backlog = b""
    if o.backlog:
        parts = []; size = 0; i = 0
        while size < o.backlog: e = epoch(i, 1, 1); parts.append(e); size += len(e); i += 1
        backlog = b"".join(parts)
    def feed():
        try:
            time.sleep(6)  # the menu's few seconds: the display runs from here on
            marks["start"] = time.monotonic() - t0
            if o.talkers:
                block = talkers_flood(o.talkers)
                while p.poll() is None and time.monotonic() - t0 < o.seconds + 4: write(block)
                return
            if o.burst:
                burst = b"".join(epoch(i, 1) for i in range(o.burst // 402 + 1))
                write(burst); marks["burst_end"] = time.monotonic() - t0
                marks["newest"] = 12 * 3600 + o.burst // 402
                return
            if o.backlog:
                write(backlog); marks["backlog_end"] = time.monotonic() - t0
            start = time.monotonic(); i = 0
            while p.poll() is None and time.monotonic() - t0 < o.seconds + 5:
                delay = start + i / o.rate - time.monotonic()
                if delay > 0: time.sleep(delay)
                write(epoch(i, o.rate, 12, o.framing)); i += 1
                marks["live_sent"] = i
        except (BrokenPipeError, OSError):
            pass
    th = threading.Thread(target=feed, daemon=True); th.start()
    p.wait(); th.join(timeout=2)
    trace = open(d + "/trace.txt", errors="replace").read().splitlines()
    fixes = []
    for line in trace:
        m = re.match(r"(\d+) text 25 1 .*UTC: (\d\d)(\d\d)(\d\d)", line)
        if m: fixes.append((int(m.group(1)) / 18.2065, int(m.group(2)) * 3600 + int(m.group(3)) * 60 + int(m.group(4))))
    msgs = sum(1 for l in trace if re.search(r" text 25 1 (INCOMPLETE|CORRUPTED)", l))
    log = open(d + "/TRIP.LOG", errors="replace").read().splitlines() if os.path.exists(d + "/TRIP.LOG") else []
    secs = sorted({int(l[7:9]) * 3600 + int(l[9:11]) * 60 + int(l[11:13]) for l in log if l.startswith("$GPRMC,12")})
    missing = [s for s in range(secs[0], secs[-1] + 1) if s not in secs] if secs else []
    cpu = open(d + "/time.txt").read().split()
    res = {"fixes": len(fixes), "broken_msgs": msgs, "rmc_seconds_logged": len(secs),
           "seconds_missing_in_log": len(missing), "cpu_user_sys": "%s+%s s of %s s" % tuple(cpu[:3])}
    if fixes: res["last_fix"] = "%02d%02d%02d" % (fixes[-1][1] // 3600, fixes[-1][1] // 60 % 60, fixes[-1][1] % 60)
    if log:
        last = [l for l in log if l.startswith("$GPRMC")]
        if last: res["last_rmc_logged"] = last[-1][7:13]
    if "backlog_end" in marks:
        live = [f for f in fixes if f[1] >= 12 * 3600]
        res["backlog_written_after"] = round(marks["backlog_end"] - marks["start"], 1)
        res["current_after"] = round(live[0][0] - marks["start"], 1) if live else None
    print(" ".join("%s=%s" % kv for kv in res.items()), "dir=" + d)
main()
