#!/usr/bin/env bash
# Runs four netpeer --stream processes on 127.0.0.1 with 20 % loss and checks that each saw the
# numbered messages of its three peers arrive in order.
set -u
netpeer=$1
count=${2:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Clear of the port ranges the session tests and the other netpeer test take.
export SARNHOLD_NET_PORT=$((52000 + ($$ % 500) * 16))
export SARNHOLD_NET_HOSTS=127.0.0.1
export SARNHOLD_NETSIM="loss=20,seed=4"
pids=()
"$netpeer" --host --players 4 --stream "$count" </dev/null >"$work/host.out" 2>"$work/host.err" &
pids+=($!)
for j in 1 2 3; do
  "$netpeer" --join --players 4 --stream "$count" </dev/null >"$work/join$j.out" 2>"$work/join$j.err" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
for f in host join1 join2 join3; do
  echo "== $f"; cat "$work/$f.out" "$work/$f.err"
  lines=$(grep -c "^net stream [0-7] $count in order$" "$work/$f.out")
  if [ "$lines" != 3 ]; then echo "$f: $lines peers in order, 3 expected"; status=1; fi
done
exit $status
