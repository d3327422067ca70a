#!/usr/bin/env bash
# Two levelrun joiners on one machine look for games in an internet lobby (tools/lobbyd on
# 127.0.0.1) that has none, both with the same reply port: the second takes a free port and
# asks too (lobbyd hears "game" requests from two addresses). SIGTERM then ends each at once.
set -u
levelrun=$1
lobbyd=$2
work=$(mktemp -d)
trap 'kill "${server:-0}" "${a:-0}" "${b:-0}" 2>/dev/null; rm -rf "$work"' EXIT
base=$((57000 + ($$ % 100) * 16))
export SARNHOLD_NET_PORT=$base
export SARNHOLD_NET_HOSTS=127.0.0.1
export SARNHOLD_LOBBY_SERVER=127.0.0.1
export SARNHOLD_LOBBY_PORT=$((base + 15))
export SARNHOLD_LOBBY_REPLY_PORT=$((base + 14))
export SARNHOLD_DEBUG=1
unset SARNHOLD_FIXED_FRAME_MS
"$lobbyd" --port "$SARNHOLD_LOBBY_PORT" --seconds 100 >"$work/lobbyd.out" 2>"$work/lobbyd.err" </dev/null &
server=$!
for _ in $(seq 100); do grep -q listening "$work/lobbyd.out" 2>/dev/null && break; sleep 0.05; done
"$levelrun" --net join --lobby 1 --level mpdemo.lfl --ticks 30 --name A >"$work/a.out" 2>"$work/a.err" </dev/null &
a=$!
sleep 1
"$levelrun" --net join --lobby 1 --level mpdemo.lfl --ticks 30 --name B >"$work/b.out" 2>"$work/b.err" </dev/null &
b=$!
status=0
# Both ask the lobby (up to 20 s on a loaded machine).
for _ in $(seq 200); do
  [ "$(grep "^lobby game" "$work/lobbyd.out" | awk '{print $NF}' | sort -u | wc -l)" -ge 2 ] && break
  sleep 0.1
done
asked=$(grep "^lobby game" "$work/lobbyd.out" | awk '{print $NF}' | sort -u | wc -l)
[ "$asked" -ge 2 ] || { echo "lobbyd heard 'game' requests from $asked joiners, not 2"; status=1; }
grep -q "reply port $SARNHOLD_LOBBY_REPLY_PORT is in use" "$work/b.err" ||
  { echo "B: no word of the port in use"; status=1; }
for p in "$a" "$b"; do kill -TERM "$p"; done
for name in a b; do
  pid=$a; [ "$name" = b ] && pid=$b
  ended=0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || { ended=1; break; }; sleep 0.1; done
  [ "$ended" = 1 ] || { echo "$name still runs 5 s after SIGTERM"; status=1; kill -KILL "$pid"; }
  wait "$pid" 2>/dev/null
done
for f in a b; do echo "== $f"; cat "$work/$f.out"; grep -v "^ReceiveMsgs" "$work/$f.err" | tail -n 8; done
echo "== lobbyd"; tail -n 5 "$work/lobbyd.out"
exit $status
