#pragma once
// levelrun's parts of a network level: the fixed driving pattern of --drive, the tick-stream log
// of --net-log, the remote tanks' positions at the --hash-at ticks, the host changes, and the
// leaving of a player at the end of its ticks.

#include <cstdint>
#include <string>

namespace levelrun {

// Steers the local tank through the input layer: forward from tick 10, a left and a right
// turn, the fire buttons pressed every 2 s, everything released from tick 450 on.
void DriveAt(int32_t tick);
// Writes DIR/sent.txt (each tick item of this machine's sent packets) and DIR/recv-SLOT.txt
// (the items decoded from each peer), one line per item: the code in decimal, the payload in
// hex; and DIR/recv-kinds.txt, one line per received message kind: the sender's slot, the
// kind and its name. The folder is made when it does not exist; false when it cannot be
// made or written.
bool StartNetLog(const std::string& dir);
void StopNetLog();
// "net tank SLOT X Z" for every active human slot still in the game with a tank.
void PrintNetTanks();
// "net host SLOT" when the host's slot differs from the one seen last (the first call only
// notes it).
void ReportHostChange();
// The local player leaves: a host announces that it stops being host, the quit instruction
// goes out, and the network runs on until the peers have it (at most 3 s).
void QuitNetworkLevel();

}  // namespace levelrun
