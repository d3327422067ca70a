// The release of a session object after a session: the local player destroyed, the session
// closed when this machine opened it, the object released, on a thread of its own so that the
// front end does not wait for the leave notices. The thread touches only the object handed to
// it and the shared marks (atomics); no session is opened while it runs.

#include <atomic>
#include <chrono>

#include "net/session_machine.h"
#include "platform/os/debug.h"

namespace net {

struct DirectPlayReleaser::Shared {
  std::atomic<bool> running{false};
  std::atomic<bool> started{false};
};

namespace {

constexpr int kStartWaitMs = 6000;

void ReleaseObject(dp::DirectPlay* object, bool open, int32_t localId) {
  if (localId != -1) object->DestroyPlayer(static_cast<dp::DPID>(localId));
  if (open) object->Close();
  delete object;
}

}  // namespace

DirectPlayReleaser::~DirectPlayReleaser() {
  if (thread_ && thread_->joinable()) thread_->join();
}

bool DirectPlayReleaser::Ready() const { return !shared_ || !shared_->running.load(); }

void DirectPlayReleaser::Release(std::unique_ptr<dp::DirectPlay> object, bool open, int32_t localId) {
  if (!object) return;
  if (!onThread_) {
    ReleaseObject(object.release(), open, localId);
    return;
  }
  if (thread_ && thread_->joinable()) thread_->join();  // a previous release (long finished)
  shared_ = std::make_shared<Shared>();
  shared_->running = true;
  dp::DirectPlay* raw = object.release();
  DebugPrintf("Creating Thread %d %p\n", open ? 1 : 0, static_cast<void*>(raw));
  thread_ = std::make_unique<std::thread>([shared = shared_, raw, open, localId] {
    shared->started = true;
    ReleaseObject(raw, open, localId);
    shared->running = false;
  });
  DebugPrintf("Created Thread\n");
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
  while (!shared_->started.load() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!shared_->started.load()) shared_->running = false;
  DebugPrintf("Release thread started: %d\n", shared_->started.load() ? 1 : 0);
}

}  // namespace net
