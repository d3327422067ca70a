// A fatal exit while SDL's audio thread is mixing: the output is stopped before anything of the
// process is torn down, and the process ends with its status, never by a signal.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/os/fatal.h"
#include "platform/sound/dsound.h"
#include "platform/sound/mixer.h"

namespace {

constexpr int kOutputStillRunning = 99;
constexpr int kSetUpFailed = 98;

void CheckOutputStopped() {
  // The exit handlers (the game's clean-up among them) run only once the thread is gone.
  if (snd::OutputIsSdl()) _exit(kOutputStillRunning);
}

// The child: a looping buffer playing through SDL audio, then a fatal exit.
[[noreturn]] void PlayAndDie() {
  std::atexit(CheckOutputStopped);
  snd::DeviceConfig config = snd::DefaultDeviceConfig();
  config.output = snd::OutputKind::kSdl;
  snd::SetDeviceConfig(config);
  snd::Device* device = nullptr;
  if (snd::DirectSoundCreate(nullptr, &device, nullptr) != snd::DS_OK) _exit(kSetUpFailed);
  device->SetCooperativeLevel(nullptr, snd::DSSCL_EXCLUSIVE);
  if (!snd::OutputIsSdl()) _exit(kSetUpFailed);
  snd::WaveFormat format{snd::WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  snd::BufferDesc desc;
  desc.flags = snd::DSBCAPS_STATIC | snd::DSBCAPS_CTRLVOLUME;
  desc.bufferBytes = 4096;
  desc.format = &format;
  snd::Buffer* buffer = nullptr;
  if (device->CreateSoundBuffer(&desc, &buffer, nullptr) != snd::DS_OK) _exit(kSetUpFailed);
  buffer->Play(0, 0, snd::DSBPLAY_LOOPING);
  // Give the thread time to be inside its callback now and then.
  usleep(static_cast<useconds_t>(getpid() % 7) * 1000);
  FatalExit(0x305, "a fatal condition with the sound playing");
}

TEST(FirstRunFatalExit, StopsTheAudioThreadFirstAndEndsWithItsStatus) {
  constexpr int kRuns = 24;
  std::vector<pid_t> children;
  for (int i = 0; i < kRuns; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Keep the child's fatal line out of the test's log.
      freopen("/dev/null", "w", stderr);
      PlayAndDie();
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 5);  // the code's low 8 bits
  }
}

TEST(FirstRunFatalExit, ThreadStopStepsRunNewestFirstAndOnce) {
  static std::vector<int> order;
  order.clear();
  os::AddThreadStopStep([] { order.push_back(1); });
  os::AddThreadStopStep([] { order.push_back(2); });
  const os::ThreadStopStep removed = [] { order.push_back(3); };
  os::AddThreadStopStep(removed);
  os::RemoveThreadStopStep(removed);
  os::RunThreadStopSteps();
  os::RunThreadStopSteps();
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

}  // namespace
