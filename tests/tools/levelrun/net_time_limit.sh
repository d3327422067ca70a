#!/usr/bin/env bash
# Four levelrun players on 127.0.0.1 play the network demo level with the host's time limit set
# to MINUTES (2 by default) in the set-up, where the level file says 60 s: every player's
# mission must end "The time is up." at that time (the script looks every 32 ticks), not at
# the level file's minute.
set -u
levelrun=$1
minutes=${2:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ports 32600-32759: below the ephemeral ports, clear of the other network tests' ranges.
export SARNHOLD_NET_PORT=$((32600 + ($$ % 10) * 16))
export SARNHOLD_NET_HOSTS=127.0.0.1
unset SARNHOLD_FIXED_FRAME_MS SARNHOLD_NETSIM
limit=$((minutes * 60 * 1000 / 32))  # the tick at which the limit is reached
ticks=$((limit + 400))
pids=()
"$levelrun" --net host --players 4 --level mpdemo.lfl --ticks "$ticks" --time-min "$minutes" --name Host \
  >"$work/host.out" 2>"$work/host.err" </dev/null &
pids+=($!)
for j in 1 2 3; do
  "$levelrun" --net join --level mpdemo.lfl --ticks "$ticks" --name "Joiner$j" >"$work/join$j.out" 2>"$work/join$j.err" </dev/null &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || { echo "a levelrun ended with a failure"; status=1; }
done
for f in host join1 join2 join3; do
  echo "== $f"; grep -v '^net tank' "$work/$f.out"; tail -n 5 "$work/$f.err"
  line=$(grep '^mission tick ' "$work/$f.out")
  tick=$(echo "$line" | sed -n 's/^mission tick \([0-9]*\) victory 0 The time is up\.$/\1/p')
  if [ -z "$tick" ]; then echo "$f: the mission did not end with the time ($line)"; status=1; continue; fi
  # The script runs every 32 ticks; the end follows its 5-tick delay.
  if [ "$tick" -lt "$limit" ] || [ "$tick" -gt $((limit + 32 + 40)) ]; then
    echo "$f: the time was up at tick $tick, $limit expected"; status=1
  fi
done
exit $status
