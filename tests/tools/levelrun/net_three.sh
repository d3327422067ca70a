#!/usr/bin/env bash
# Three levelrun processes on 127.0.0.1 under 5 % loss play the network demo level, each driving
# its tank on the fixed pattern: the host leaves at tick 400, the others play to 700. Every one
# must end with status 0; each peer's decoded tick items must be the start of what that peer
# sent, shots among them; both others must see slot 1 become host, agree on the tanks'
# positions at tick 660 within 32 units, and have received the script's billboard, roster rows
# and gate. The tanks coast to a stand from tick 450 to about 490; a reliable entry lost n times
# in a row holds its peer's stream back n seconds (four send passes a loss), so the tick of the
# comparison leaves five seconds of standing still.
set -u
levelrun=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A port range of its own (20000-25599), below the ephemeral ports and clear of the other
# network tests' ranges.
export SARNHOLD_NET_PORT=$((20000 + ($$ % 350) * 16))
export SARNHOLD_NET_HOSTS=127.0.0.1
export SARNHOLD_NETSIM="loss=5,seed=$$"
unset SARNHOLD_FIXED_FRAME_MS
echo "ports from $SARNHOLD_NET_PORT, $SARNHOLD_NETSIM"
# The log folders are left for levelrun to make.
pids=()
"$levelrun" --net host --players 3 --level mpdemo.lfl --ticks 400 --name Host --drive --net-log "$work/host" \
  >"$work/host.out" 2>"$work/host.err" </dev/null &
pids+=($!)
for j in 1 2; do
  "$levelrun" --net join --level mpdemo.lfl --ticks 700 --hash-at 660 --name "Joiner$j" --drive \
    --net-log "$work/join$j" >"$work/join$j.out" 2>"$work/join$j.err" </dev/null &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || { echo "a levelrun ended with a failure"; status=1; }
done
declare -A dirOf
for f in host join1 join2; do
  echo "== $f"; cat "$work/$f.out"; tail -n 20 "$work/$f.err"
  slot=$(sed -n 's/^net seated \([0-7]\) of 3$/\1/p' "$work/$f.out")
  if [ -z "$slot" ]; then echo "$f: not seated as one of 3"; status=1; continue; fi
  dirOf[$slot]=$f
done
for f in host join1 join2; do
  for recv in "$work/$f"/recv-[0-7].txt; do
    [ -e "$recv" ] || continue
    slot=${recv##*recv-}; slot=${slot%.txt}
    peer=${dirOf[$slot]:-}
    if [ -z "$peer" ]; then echo "$f: items from slot $slot, which nobody holds"; status=1; continue; fi
    n=$(wc -l <"$recv")
    if ! head -n "$n" "$work/$peer/sent.txt" | cmp -s - "$recv"; then
      echo "$f: the items from slot $slot are not the start of what $peer sent"; status=1
    fi
    # Fire commands (codes 2 to 4) are among them.
    if ! grep -q '^[234] ' "$recv"; then echo "$f: no shots from slot $slot"; status=1; fi
  done
done
for f in join1 join2; do
  if ! grep -q '^net host 1$' "$work/$f.out"; then echo "$f: slot 1 did not become host"; status=1; fi
  for kind in 4 9 36; do
    if ! grep -q "^0 $kind " "$work/$f/recv-kinds.txt"; then echo "$f: no message kind $kind from the host"; status=1; fi
  done
done
tanks1=$(sed -n 's/^net tank //p' "$work/join1.out")
tanks2=$(sed -n 's/^net tank //p' "$work/join2.out")
if [ -z "$tanks1" ] || [ -z "$tanks2" ]; then echo "no 'net tank' lines at tick 660"; status=1; fi
while read -r slot x z; do
  [ -n "$slot" ] || continue
  other=$(echo "$tanks2" | awk -v s="$slot" '$1 == s { print $2, $3 }')
  if [ -z "$other" ]; then echo "join2: no tank of slot $slot"; status=1; continue; fi
  if ! awk -v x="$x" -v z="$z" -v o="$other" 'BEGIN { split(o, p, " "); dx = x - p[1]; dz = z - p[2];
        exit !(dx <= 32 && dx >= -32 && dz <= 32 && dz >= -32) }'; then
    echo "slot $slot: ($x, $z) and ($other) are more than 32 units apart"; status=1
  fi
done <<<"$tanks1"
exit $status
