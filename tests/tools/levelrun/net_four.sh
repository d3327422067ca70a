#!/usr/bin/env bash
# A levelrun host and three joiners on 127.0.0.1 play the network demo level: each must be
# seated, start its tick 1 within 10 ms of the host's and end with status 0.
set -u
levelrun=$1
ticks=${2:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SARNHOLD_NET_PORT=$((63500 + ($$ % 100) * 16))
export SARNHOLD_NET_HOSTS=127.0.0.1
unset SARNHOLD_FIXED_FRAME_MS
pids=()
"$levelrun" --net host --players 4 --level mpdemo.lfl --ticks "$ticks" --name Host >"$work/host.out" 2>"$work/host.err" </dev/null &
pids+=($!)
for j in 1 2 3; do
  "$levelrun" --net join --level mpdemo.lfl --ticks "$ticks" --name "Joiner$j" >"$work/join$j.out" 2>"$work/join$j.err" </dev/null &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
for f in host join1 join2 join3; do
  echo "== $f"; cat "$work/$f.out"; tail -n 20 "$work/$f.err"
  if ! grep -q "^net seated [0-7] of 4$" "$work/$f.out"; then echo "$f: not seated as one of 4"; status=1; fi
done
slots=$(cat "$work"/*.out | sed -n 's/^net seated \([0-7]\) of 4$/\1/p' | sort | tr -d '\n')
if [ "$slots" != "0123" ]; then echo "slots $slots, 0123 expected"; status=1; fi
hoststart=$(sed -n 's/^net start \([0-9]*\)$/\1/p' "$work/host.out")
if [ -z "$hoststart" ]; then echo "host: no 'net start' line"; exit 1; fi
for j in 1 2 3; do
  start=$(sed -n 's/^net start \([0-9]*\)$/\1/p' "$work/join$j.out")
  if [ -z "$start" ]; then echo "join$j: no 'net start' line"; status=1; continue; fi
  diff=$((start - hoststart))
  if [ "${diff#-}" -gt 10 ]; then echo "join$j: tick 1 ${diff} ms from the host's"; status=1; fi
done
exit $status
