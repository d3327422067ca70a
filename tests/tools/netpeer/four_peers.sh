#!/usr/bin/env bash
# Runs a netpeer host and three joiners on 127.0.0.1 with 5 % loss and checks what each says.
set -u
netpeer=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SARNHOLD_NET_PORT=$((30000 + ($$ % 1000) * 16))
export SARNHOLD_NET_HOSTS=127.0.0.1
export SARNHOLD_NETSIM="loss=5,seed=3"
messages=20
pids=()
"$netpeer" --host --players 4 --messages $messages >"$work/host.out" 2>"$work/host.err" &
pids+=($!)
for j in 1 2 3; do
  "$netpeer" --join --players 4 --messages $messages >"$work/join$j.out" 2>"$work/join$j.err" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
for f in host join1 join2 join3; do
  echo "== $f"; cat "$work/$f.out" "$work/$f.err"
  received=$(grep -c "^dp received $messages from " "$work/$f.out")
  if [ "$received" != 3 ]; then echo "$f: $received peers complete, 3 expected"; status=1; fi
done
for j in 1 2 3; do
  if [ "$(grep -c '^dp left ' "$work/join$j.out")" != 1 ]; then echo "join$j: no 'dp left' line"; status=1; fi
done
exit $status
