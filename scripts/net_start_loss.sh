#!/usr/bin/env bash
# Network games under loss: PLAYERS levelrun processes on 127.0.0.1 play the network demo level,
# GAMES times (PARALLEL games at once, each on ports of its own), every datagram lost with the
# given percentage. Each tank drives the fixed pattern (standing still from tick 450). A game
# passes when every peer is seated, starts, ends with status 0, begins its tick 1 within
# START_MS of the host's, and every peer sees every tank within BOUND units of where the
# others see it at tick AT (AT may list several ticks: the spread is shown at each, the last
# one is judged).
#
#   scripts/net_start_loss.sh LEVELRUN [PLAYERS=8] [GAMES=10] [LOSS=20] [PARALLEL=2]
#   (run in the game folder, build/game; BOUND, START_MS, AT and TICKS from the environment)
set -u
levelrun=${1:?usage: net_start_loss.sh LEVELRUN [PLAYERS] [GAMES] [LOSS] [PARALLEL]}
players=${2:-8}
games=${3:-10}
loss=${4:-20}
parallel=${5:-2}
[ "$parallel" -ge 1 ] && [ "$parallel" -le 10 ] || { echo "PARALLEL is 1 to 10"; exit 2; }
bound=${BOUND:-32}
startMs=${START_MS:-32}  # one tick: the clocks are measured under loss on a loaded machine
# The bound is stated for a tank that has stood still a while: 18 s (tick 1010) with 8 players
# under 20 % loss, where a lost datagram may hold a peer's stream back for seconds; 10 s (tick
# 760) are enough with 4.
at=${AT:-1010}
ticks=${TICKS:-1040}
hashAt=()
for t in $at; do hashAt+=(--hash-at "$t"); done
if [ "$(printf '%s\n' $at | sort -n -u | tr '\n' ' ')" != "$(printf '%s\n' $at | tr '\n' ' ')" ]; then
  echo "AT lists its ticks in rising order"; exit 2
fi
work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "work in $work" || trap 'rm -rf "$work"' EXIT
unset SARNHOLD_FIXED_FRAME_MS
. "$(dirname "$0")/levelrun_peers.sh"

# One game in folder $1 on the port base $2 with the impairment seed $3; its verdict in $1/verdict.
play() {
  local dir=$1 port=$2 seed=$3 status=0 f
  (
    export SARNHOLD_NET_PORT=$port SARNHOLD_NET_HOSTS=127.0.0.1 SARNHOLD_NETSIM="loss=$loss,seed=$seed"
    run_levelrun_peers "$levelrun" "$dir" "$players" "--ticks $ticks ${hashAt[*]} --drive" "--ticks $ticks ${hashAt[*]} --drive"
  )
  status=$?
  local why=()
  [ $status -eq 0 ] || why+=("a levelrun ended with a failure")
  for ((j = 0; j < players; ++j)); do
    f=$dir/p$j
    grep -q "^net seated [0-7] of $players$" "$f.out" || why+=("p$j not seated")
    grep -q '^net start ' "$f.out" || why+=("p$j did not start ($(grep -h -m1 -i 'abort' "$f.out" "$f.err" | head -n1))")
  done
  local host
  host=$(sed -n 's/^net start \([0-9]*\)$/\1/p' "$dir/p0.out")
  for ((j = 1; j < players; ++j)); do
    local start
    start=$(sed -n 's/^net start \([0-9]*\)$/\1/p' "$dir/p$j.out")
    [ -n "$host" ] && [ -n "$start" ] || continue
    local d=$((start - host))
    [ "${d#-}" -le "$startMs" ] || why+=("p$j tick 1 ${d} ms from the host's")
  done
  # Every tank as each peer sees it at each tick of AT: the largest spread over the peers and
  # the tanks; the last tick's is judged.
  local spread t shown=() i=0
  for t in $at; do
    i=$((i + 1))
    spread=$(spreadAt "$dir" "$i")
    shown+=("tick $t: $spread")
  done
  echo "${shown[*]}" >"$dir/spreads"
  case $spread in
    *missing*) why+=("not every peer saw every tank at tick $t ($spread)") ;;
    *) awk -v w="${spread%% *}" -v b="$bound" 'BEGIN { exit !(w <= b) }' || why+=("tanks $spread units apart at tick $t") ;;
  esac
  if [ ${#why[@]} -eq 0 ]; then echo "ok (${shown[*]})" >"$dir/verdict"; else
    printf '%s; ' "${why[@]}" "${shown[*]}" >"$dir/verdict"; fi
}

# The largest spread of any tank over the peers' views at the $2-th tick of AT (each peer prints
# its "at" lines in that order) in the game of folder $1.
spreadAt() {
  local f
  for f in "$1"/p*.out; do awk -v k="$2" '$1 == "at" && $2 == "tick" { on = (++seen == k) } on' "$f"; done |
    awk '$1 == "net" && $2 == "tank" {
      s = $3; x = $4; z = $5; n[s]++
      if (!(s in lx) || x < lx[s]) lx[s] = x; if (!(s in hx) || x > hx[s]) hx[s] = x
      if (!(s in lz) || z < lz[s]) lz[s] = z; if (!(s in hz) || z > hz[s]) hz[s] = z }
    END { worst = 0; for (s in n) { d = hx[s] - lx[s]; if (hz[s] - lz[s] > d) d = hz[s] - lz[s]
        if (d > worst) worst = d; if (n[s] != '"$players"') short = short " " s }
      printf "%.1f%s\n", worst, short == "" ? "" : " missing:" short }'
}

# Ports 26000-32559 (below the ephemeral ports, clear of the other network tests' ranges): ten
# games of 16 ports each from a base of the pid's.
base=$((26000 + ($$ % 41) * 160))
echo "$players players, $games games, $loss % loss, ports from $base"
failed=0
for ((g = 0; g < games; g += parallel)); do
  for ((k = g; k < g + parallel && k < games; ++k)); do
    play "$work/game$k" $((base + (k % 10) * 16)) $(($$ * 31 + k)) &
  done
  wait
  for ((k = g; k < g + parallel && k < games; ++k)); do
    verdict=$(cat "$work/game$k/verdict")
    echo "game $k: $verdict"
    case $verdict in ok*) ;; *)
      failed=$((failed + 1))
      for f in "$work/game$k"/p*.err; do echo "-- ${f##*/}"; tail -n 5 "$f"; done ;;
    esac
  done
done
echo "$((games - failed)) of $games games passed"
[ $failed -eq 0 ]
