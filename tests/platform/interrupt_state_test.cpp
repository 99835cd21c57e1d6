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

// A holder that steps until the shield refuses it, or a bound far above what any
// interrupt that is not lost lets it reach; `steps` counts the steps released.
Stopped HoldAndReleaseUntilRefused(std::atomic<int>& state, std::atomic<int>& steps) {
  constexpr int kBound = 2'000'000;
  for (int step = 0; step < kBound; ++step) {
    if (!HoldSteps(state)) return Stopped::kAtHold;
    if (!ReleaseSteps(state)) return Stopped::kAtRelease;
    steps.fetch_add(1);
  }
  return Stopped::kNever;
}

TEST(InterruptStateTest, AnInterruptAmidHoldsAndReleasesOnOtherThreadsIsNeverLost) {
  constexpr int kTrials = 500;
  int putOff = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    std::atomic<int> state{kOpen};
    std::atomic<int> steps{0};
    Stopped stopped = Stopped::kNever;
    InterruptTaken taken = InterruptTaken::kEndNow;
    {
      const Thread holder([&] { stopped = HoldAndReleaseUntilRefused(state, steps); });
      // Each trial comes after another number of the holder's steps.
      while (steps.load() < trial % 64 + 1) {
      }
      taken = TakeInterrupt(state);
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
