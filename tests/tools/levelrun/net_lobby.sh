#!/usr/bin/env bash
# Two levelrun players meet through an internet lobby on 127.0.0.1: the host registers its
# game with lobbyd, the joiner lists it from the lobby, joins it by its address and both start
# the level; the host closes its registration when it leaves. lobbyd must have printed a make,
# a game and a clos line, and every process must end with status 0.
set -u
levelrun=$1
lobbyd=$2
ticks=${3:-30}
work=$(mktemp -d)
trap 'kill "${server:-0}" 2>/dev/null; rm -rf "$work"' EXIT
base=$((61000 + ($$ % 100) * 16))
export SARNHOLD_NET_PORT=$base
export SARNHOLD_NET_HOSTS=127.0.0.1
export SARNHOLD_LOBBY_SERVER=127.0.0.1
export SARNHOLD_LOBBY_PORT=$((base + 15))
export SARNHOLD_LOBBY_REPLY_PORT=0
unset SARNHOLD_FIXED_FRAME_MS
"$lobbyd" --port "$SARNHOLD_LOBBY_PORT" --seconds 150 >"$work/lobbyd.out" 2>"$work/lobbyd.err" </dev/null &
server=$!
for _ in $(seq 100); do grep -q listening "$work/lobbyd.out" 2>/dev/null && break; sleep 0.05; done
"$levelrun" --net host --players 2 --lobby 1 --level mpdemo.lfl --ticks "$ticks" --name Host \
  >"$work/host.out" 2>"$work/host.err" </dev/null &
host=$!
"$levelrun" --net join --lobby 1 --level mpdemo.lfl --ticks "$ticks" --name Joiner \
  >"$work/join.out" 2>"$work/join.err" </dev/null &
join=$!
status=0
wait "$host" || { echo "host ended with status $?"; status=1; }
wait "$join" || { echo "joiner ended with status $?"; status=1; }
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
for f in host join; do
  echo "== $f"; cat "$work/$f.out"; tail -n 20 "$work/$f.err"
  grep -q "^net start [0-9]*$" "$work/$f.out" || { echo "$f: no 'net start' line"; status=1; }
done
echo "== lobbyd"; cat "$work/lobbyd.out"; cat "$work/lobbyd.err"
for kind in make game clos; do
  grep -q "^lobby $kind [0-9]* 0 from 127.0.0.1:" "$work/lobbyd.out" || { echo "lobbyd: no $kind line"; status=1; }
done
exit $status
