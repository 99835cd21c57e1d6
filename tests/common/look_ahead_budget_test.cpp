#include "common/look_ahead_budget.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/case_name.h"

namespace ldporter {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

struct BudgetCase : testing::NamedCase<BudgetCase> {
  std::uint64_t Wanted;
  std::uint64_t AddressSpace;
  std::uint64_t Budget;
};

class LookAheadBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(LookAheadBudgetTest, TakesWhatIsWantedWithinAQuarterOfTheAddressSpace) {
  const BudgetCase& c = GetParam();
  EXPECT_EQ(LookAheadBudget(c.Wanted, c.AddressSpace), c.Budget);
}

// A 64-bit process's address space never limits the look-ahead; on a 32-bit build,
// two entries of 600 MiB are no longer decoded at once, two of 200 MiB still are.
const BudgetCase kBudgetCases[] = {
    {{"SixtyFourBitsTakesWhatIsWanted"},
     32 * kMiB + 2 * (4 * kGiB),
     std::uint64_t{1} << 47,
     32 * kMiB + 2 * (4 * kGiB)},
    {{"LargeAddressAwareOnSixtyFourBitWindows"}, 32 * kMiB + 2 * (600 * kMiB), 4 * kGiB, kGiB},
    {{"LargeAddressAwareRoomForTwoOfFourHundred"},
     32 * kMiB + 2 * (400 * kMiB),
     4 * kGiB,
     32 * kMiB + 2 * (400 * kMiB)},
    {{"TwoGibibytes"}, 32 * kMiB + 2 * (600 * kMiB), 2 * kGiB, 512 * kMiB},
    {{"TwoGibibytesRoomForTwoOfTwoHundred"}, 32 * kMiB + 2 * (200 * kMiB), 2 * kGiB, 32 * kMiB + 2 * (200 * kMiB)},
    {{"AtTheQuarterExactly"}, kGiB, 4 * kGiB, kGiB},
    {{"AnAddressSpaceLimitedToAFewMebibytes"}, 32 * kMiB, 40 * kMiB, 10 * kMiB},
};
INSTANTIATE_TEST_SUITE_P(Table, LookAheadBudgetTest, ::testing::ValuesIn(kBudgetCases), testing::CaseName());

}  // namespace
}  // namespace ldporter
