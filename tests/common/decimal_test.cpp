// The three readings of a decimal number: the C runtime's prefix, a whole number as a user
// types one, and a number as this program writes one.
#include "common/decimal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/case_name.h"

namespace ldporter {
namespace {

// The inner braces in each row fill the NamedCase base with the case's name; the fields follow in
// the order declared here.
struct DecimalCase : testing::NamedCase<DecimalCase> {
  std::wstring Text;
  std::int64_t Prefix;  // ReadDecimalPrefix's value
  // Empty where WholeDecimal must refuse the text; a value of 0 is a successful reading, as for
  // "00".
  std::optional<std::uint32_t> Whole;
  std::optional<std::uint32_t> Plain;
};

// Each row of the table becomes a test of its own, so one text that is misread does not hide the
// others.
class DecimalTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalTest, ReadsAsEachRuleSays) {
  const DecimalCase& c = GetParam();
  EXPECT_EQ(ReadDecimalPrefix(c.Text).Value, c.Prefix);
  EXPECT_EQ(WholeDecimal(c.Text), c.Whole);
  EXPECT_EQ(PlainDecimal(c.Text), c.Plain);
}

// "00012" separates the rules: 12 as a prefix and as a whole number, but refused as plain. From 2
// to the 32nd on, the prefix value stays at 4294967296, so 4294967296 and twenty nines give the
// same result, one above the largest 32-bit value.
const DecimalCase kDecimalCases[] = {
    {{"Zero"}, L"0", 0, 0U, 0U},
    {{"Twelve"}, L"12", 12, 12U, 12U},
    {{"LeadingZerosAreWholeButNotPlain"}, L"00012", 12, 12U, std::nullopt},
    {{"ZerosAlone"}, L"00", 0, 0U, std::nullopt},
    {{"Largest32BitValue"}, L"4294967295", 4294967295, 4294967295U, 4294967295U},
    {{"TwoToThe32IsTooLarge"}, L"4294967296", std::int64_t{1} << 32, std::nullopt, std::nullopt},
    {{"ManyDigitsSaturate"}, L"99999999999999999999", std::int64_t{1} << 32, std::nullopt, std::nullopt},
    {{"Empty"}, L"", 0, std::nullopt, std::nullopt},
    {{"Sign"}, L"+5", 5, std::nullopt, std::nullopt},
    {{"Negative"}, L"-1", -1, std::nullopt, std::nullopt},
    {{"WhiteSpaceBefore"}, L" 7", 7, std::nullopt, std::nullopt},
    {{"TrailingLetters"}, L"3x", 3, std::nullopt, std::nullopt},
    {{"Hexadecimal"}, L"0x10", 0, std::nullopt, std::nullopt},
    {{"FullWidthDigitsAreNotDigits"}, L"\xFF11", 0, std::nullopt, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Table, DecimalTest, ::testing::ValuesIn(kDecimalCases), testing::CaseName());

}  // namespace
}  // namespace ldporter
