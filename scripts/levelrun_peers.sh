# Sourced by the scripts and tests that play a network level with several levelrun processes.
#
# run_levelrun_peers LEVELRUN DIR PLAYERS HOSTARGS JOINARGS
#   starts one host (--net host --players PLAYERS HOSTARGS) and PLAYERS - 1 joiners
#   (--net join JOINARGS --name JoinerN) on the network demo level, writes each one's output to
#   DIR/pN.out and DIR/pN.err (p0 the host), waits for all and answers 1 when any failed.
#   HOSTARGS and JOINARGS are split at spaces. The environment (SARNHOLD_NET_PORT and the
#   others) is the caller's.
run_levelrun_peers() {
  local levelrun=$1 dir=$2 players=$3 hostArgs=$4 joinArgs=$5 pids=() status=0 j pid
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  "$levelrun" --net host --players "$players" --level mpdemo.lfl --name Host $hostArgs \
    >"$dir/p0.out" 2>"$dir/p0.err" </dev/null &
  pids+=($!)
  for ((j = 1; j < players; ++j)); do
    # shellcheck disable=SC2086
    "$levelrun" --net join --level mpdemo.lfl --name "Joiner$j" $joinArgs >"$dir/p$j.out" 2>"$dir/p$j.err" </dev/null &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  return $status
}
