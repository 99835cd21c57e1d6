// The shield's state under an interrupt that comes while another thread holds and releases
// steps as fast as it can: whatever the two threads' steps interleave to, the interrupt is
// never lost. Put off, the holder's next release fails; taken at once, its next hold does.
#include "platform/interrupt_state.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/threads.h"

namespace ldporter::platform {
namespace {

// How a holder that holds and releases in a loop stopped.
enum class Stopped { kAtHold, kAtRelease, kNever };

// A holder that steps until the shield refuses it; `steps` counts the steps released. Once
// `taken` says the interrupt has been taken, the very next hold or release must fail: a
// whole step begun after that means the interrupt was lost, however late the interrupting
// thread ran.
Stopped HoldAndReleaseUntilRefused(std::atomic<int>& state, std::atomic<int>& steps, const std::atomic<bool>& taken) {
  for (;;) {
    const bool interrupted = taken.load();
    if (!HoldSteps(state)) return Stopped::kAtHold;
    if (!ReleaseSteps(state)) return Stopped::kAtRelease;
    if (interrupted) return Stopped::kNever;
    steps.fetch_add(1);
  }
}

TEST(InterruptStateTest, AnInterruptAmidHoldsAndReleasesOnOtherThreadsIsNeverLost) {
  constexpr int kTrials = 500;
  int putOff = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    std::atomic<int> state{kOpen};
    std::atomic<int> steps{0};
    std::atomic<bool> interruptTaken{false};
    Stopped stopped = Stopped::kNever;
    InterruptTaken taken = InterruptTaken::kEndNow;
    {
      const Thread holder([&] { stopped = HoldAndReleaseUntilRefused(state, steps, interruptTaken); });
      // Each trial comes after another number of the holder's steps.
      while (steps.load() < trial % 64 + 1) {
      }
      taken = TakeInterrupt(state);
      interruptTaken = true;
    }
    ASSERT_NE(stopped, Stopped::kNever) << "trial " << trial << ": the interrupt was lost";
    const Stopped expected = taken == InterruptTaken::kPutOff ? Stopped::kAtRelease : Stopped::kAtHold;
    ASSERT_EQ(stopped, expected) << "trial " << trial;
    putOff += taken == InterruptTaken::kPutOff ? 1 : 0;
  }
  // Both ways were met, or the trials did not test the race.
  EXPECT_GT(putOff, 0);
  EXPECT_LT(putOff, kTrials);
}

TEST(InterruptStateTest, InterruptsAfterTheFirstArePutOffWhileTheOperationEnds) {
  std::atomic<int> state{kOpen};
  ASSERT_TRUE(HoldSteps(state));
  EXPECT_EQ(TakeInterrupt(state), InterruptTaken::kPutOff);
  EXPECT_EQ(TakeInterrupt(state), InterruptTaken::kPutOff);
  EXPECT_TRUE(InterruptWaits(state));
  EXPECT_FALSE(ReleaseSteps(state));
  EXPECT_EQ(TakeInterrupt(state), InterruptTaken::kPutOff) << "the operation is ending";
  EXPECT_FALSE(HoldSteps(state));
}

TEST(InterruptStateTest, WithoutAShieldAnInterruptEndsTheProcess) {
  std::atomic<int> state{kNoShield};
  EXPECT_EQ(TakeInterrupt(state), InterruptTaken::kEndNow);
}

}  // namespace
}  // namespace ldporter::platform
