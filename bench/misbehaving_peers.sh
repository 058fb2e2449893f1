#!/bin/bash
# What TERRIX costs and says against peers that misbehave, each case for
# SECONDS of real time in the menu with the ports' back ends running: peak
# memory (kB), CPU (user and system seconds), the lines written on standard
# error, and how many ports took a receiver.
#
#   bench/misbehaving_peers.sh TERRIX [SECONDS]
#
# The peers are socat on loopback ports and a pseudo-terminal of this
# machine; /usr/bin/time measures TERRIX alone.
set -eu
terrix=$(realpath "$1")
seconds=${2:-30}
command -v socat >/dev/null || { echo "socat is not installed" >&2; exit 2; }
work=$(mktemp -d)
peer=
trap '[ -n "$peer" ] && kill "$peer" 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$(dirname "$0")/../data/demo" "$work/demo"
printf '\\[%d]6' $((seconds * 182 / 10)) >"$work/keys.txt"
printf '#!/bin/sh\nexec yes '"'"'$ABCDEFGH,1,2,3'"'"'\n' >"$work/flood.sh"
cat >"$work/receiver.sh" <<'END'
#!/bin/sh
while :; do
  printf '$GPRMC,093802,A,5213.1439,N,02100.6511,E,000.0,226.0,160305,004.2,E,D*15\r\n'
  printf '$GPGGA,093802,5213.1439,N,02100.6511,E,2,10,0.9,137.2,M,36.2,M,,*43\r\n'
  sleep 1
done
END
chmod +x "$work/flood.sh" "$work/receiver.sh"
head -c 2000 "$(dirname "$0")/../tests/data/nmea/garmin-geko201.log" >"$work/receiver.nmea"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
start_peer() {
  socat "$@" 2>/dev/null &
  peer=$!
  sleep 0.5
}
stop_peer() {
  kill "$peer" 2>/dev/null || true
  wait "$peer" 2>/dev/null || true
  peer=
}
# One case: its name, then the environment of the run.
run() {
  local name=$1
  shift
  (cd "$work/demo" && env TERRIX_VIDEO=headless TERRIX_KEYS="$work/keys.txt" "$@" \
    /usr/bin/time -o "$work/time" -f "%M %U %S" "$terrix" /N >/dev/null 2>"$work/stderr") || true
  read -r rss user system <"$work/time"
  printf '%-40s %12s %8.2f %6s %6s\n' "$name" "$rss" "$(awk "BEGIN { print $user + $system }")" \
    "$(wc -l <"$work/stderr")" "$(grep -c ' is .* baud$\| is gpsd at ' "$work/stderr" || true)"
}

printf '%-40s %12s %8s %6s %6s\n' case peak_kB cpu_s stderr taken
port=$(free_port)
start_peer TCP-LISTEN:"$port",bind=127.0.0.1,reuseaddr,fork EXEC:"$work/flood.sh"
run "auto, a flood on the gpsd port" TERRIX_COM1=auto TERRIX_AUTO_GPSD=127.0.0.1:"$port" TERRIX_AUTO_DEVICES=/nonexistent
run "gpsd:, the same flood" TERRIX_COM1=gpsd:127.0.0.1:"$port"
stop_peer
port=$(free_port)
start_peer TCP-LISTEN:"$port",bind=127.0.0.1,reuseaddr,fork EXEC:/bin/true
run "tcp:, a peer that hangs up at once" TERRIX_COM1=tcp:127.0.0.1:"$port"
stop_peer
run "a regular file named as the device" TERRIX_COM1="$work/receiver.nmea"
start_peer PTY,link="$work/gps0",raw,echo=0 EXEC:"$work/receiver.sh"
run "two ports auto, one receiver" TERRIX_COM1=auto TERRIX_COM2=auto TERRIX_AUTO_GPSD=none TERRIX_AUTO_DEVICES="$work/gps0"
stop_peer
