#!/bin/sh
# Peak memory (resident set, /usr/bin/time) and time of `terrix-tool mklog` on
# GPX tracks of growing length: made here, a phone's track of one point a
# second, about 95 bytes a point. mklog streams the points, so its memory is
# to stay flat as the input grows: at most 200 MB for a 1 GB GPX.
#
#   bench/mklog_memory.sh TERRIX_TOOL [POINTS ...]   (default 100000 1000000 10500000: 10 MB, 100 MB, 1 GB)
set -eu
tool=$1
shift
[ $# -gt 0 ] || set -- 100000 1000000 10500000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%12s %12s %10s %10s %s\n' points "input MB" "peak MiB" seconds status
for points in "$@"; do
  awk -v n="$points" 'BEGIN {
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    print "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>"
    for (i = 0; i < n; i++) {
      d = int(i / 86400); s = i % 86400
      printf "<trkpt lat=\"%.6f\" lon=\"%.6f\"><ele>%.1f</ele><time>2026-%02d-%02dT%02d:%02d:%02dZ</time></trkpt>\n",
             55 + (i % 100000) * 1e-5, 12 + (i % 7) * 1e-5, 5 + (i % 50) * 0.1, 1 + int(d / 28), 1 + d % 28,
             int(s / 3600), int(s / 60) % 60, s % 60
    }
    print "</trkseg></trk></gpx>"
  }' >"$work/track.gpx"
  status=0
  /usr/bin/time -f "%M %e" -o "$work/time" "$tool" mklog "$work/track.gpx" "$work/T.LOG" >/dev/null 2>"$work/err" || status=$?
  set -- $(tail -1 "$work/time")
  printf '%12d %12.1f %10.1f %10.2f %d\n' "$points" "$(($(wc -c <"$work/track.gpx")))e-6" "$(awk -v k="$1" 'BEGIN { print k / 1024 }')" "$2" "$status"
  rm -f "$work/track.gpx" "$work/T.LOG"
done
