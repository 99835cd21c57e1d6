// The interrupt shield with real interrupts: SIGINT on POSIX, the console's Ctrl+C as the
// system hands it to the process on Windows.
#include "platform/interrupts.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#include <unistd.h>
#endif

namespace ldporter::platform {
namespace {

TEST(InterruptShieldTest, StepsWithoutAnInterruptAreHeldAndReleasedAgainAndAgain) {
  InterruptShield shield;
  // Three rounds on one shield show that a release with no interrupt leaves it ready for the next
  // hold.
  for (int file = 0; file < 3; ++file) {
    EXPECT_TRUE(shield.Hold());
    EXPECT_TRUE(shield.Release());
  }
}

TEST(InterruptShieldTest, AnInterruptWhileHeldWaitsForTheReleaseAndThenEndsTheOperation) {
  InterruptShield shield;
  ASSERT_TRUE(shield.Hold());
  EXPECT_FALSE(shield.Interrupted());
  RaiseInterrupt();  // the process goes on: the steps are held
  EXPECT_TRUE(shield.Interrupted()) << "a long step can see it and end early";
  EXPECT_FALSE(shield.Release());
  EXPECT_FALSE(shield.Hold()) << "no step is begun after an interrupt";
}

TEST(InterruptShieldTest, ANewShieldStartsAfresh) {
  {
    // The inner scope destroys the interrupted shield before the next one is built, so the refusal
    // must not outlive it.
    InterruptShield shield;
    ASSERT_TRUE(shield.Hold());
    RaiseInterrupt();
    EXPECT_FALSE(shield.Release());
  }
  InterruptShield next;
  EXPECT_TRUE(next.Hold());
  EXPECT_TRUE(next.Release());
}

#if !defined(_WIN32)
TEST(InterruptShieldDeathTest, AnInterruptWithNothingHeldEndsTheProcessAtOnce) {
  // The block runs in a child process. Getting as far as _exit(0) would be a normal exit, which
  // KilledBySignal rejects, so a process that survives the signal fails the test.
  EXPECT_EXIT(
      {
        InterruptShield shield;
        RaiseInterrupt();
        _exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

TEST(InterruptShieldDeathTest, AnOperationEndedByAnInterruptEndsTheProcessAsTheInterruptWould) {
  // SIGTERM instead of SIGINT shows that the shield holds this signal too, and that the process
  // ends by the signal that came, not by a fixed one.
  EXPECT_EXIT(
      {
        {
          InterruptShield shield;
          shield.Hold();
          raise(SIGTERM);
          shield.Release();
        }
        EndAsInterrupted();
      },
      ::testing::KilledBySignal(SIGTERM), "");
}
#endif

}  // namespace
}  // namespace ldporter::platform
