/*
 * Rewords errors of CLI11 by matching the English text of its messages, so the prefixes and
 * suffixes here have to agree with the wording of the CLI11 in use. DescribeParseError picks a
 * describer by the type of the error; one that does not recognise the text returns nothing, and
 * the parser's own message is then shown inside a general sentence. ClosestName works apart from
 * this, comparing a typed word with known names by edit distance.
 */
#include "kit/parser_words.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <vector>

#include "platform/platform.h"

namespace ldporter::kit {
namespace {

// `text` after `prefix` and before `suffix`, when it has both.
std::optional<std::wstring> Between(std::wstring_view text, std::wstring_view prefix, std::wstring_view suffix) {
  // The size test keeps prefix and suffix from sharing letters: "abc" starts with "ab" and ends
  // with "bc", but 3 - 2 - 2 would wrap round in the unsigned length below.
  if (!text.starts_with(prefix) || !text.ends_with(suffix) || text.size() < prefix.size() + suffix.size()) {
    return std::nullopt;
  }
  return std::wstring(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()));
}

std::optional<std::wstring> DescribeRequired(const Words& say, std::wstring_view message) {
  const std::optional<std::wstring> missing = Between(message, L"", L" is required");
  if (!missing) return std::nullopt;
  // Here the text before the suffix is a phrase of the parser, not the name of an argument, so it
  // must be caught before the general sentence.
  if (*missing == L"A subcommand") return say(L"No command given.", L"没有给出命令。");
  return say(L"{} is missing.", L"缺少 {}。", {*missing});
}

// CLI11 joins the arguments last first.
std::wstring InTheirOrder(std::wstring_view joined) {
  // Takes words off the end one at a time: "c b a" gives "a", then "a b", then "a b c".
  std::wstring ordered;
  while (!joined.empty()) {
    const std::size_t space = joined.rfind(L' ');
    const std::size_t start = space == std::wstring_view::npos ? 0 : space + 1;
    if (!ordered.empty()) ordered += L' ';
    ordered += joined.substr(start);
    // When no space is left the rest becomes empty, which ends the loop; passing npos as the
    // length would keep the last word for ever.
    joined = joined.substr(0, space == std::wstring_view::npos ? 0 : space);
  }
  return ordered;
}

std::optional<std::wstring> DescribeExtras(const Words& say, std::wstring_view message) {
  // A single argument is passed on as it stands, so spaces inside it are not taken for separators.
  if (const std::optional<std::wstring> one = Between(message, L"The following argument was not expected: ", L"")) {
    return say(L"Not expected here: {}.", L"此处不应有：{}。", {*one});
  }
  if (const std::optional<std::wstring> some = Between(message, L"The following arguments were not expected: ", L"")) {
    return say(L"Not expected here: {}.", L"此处不应有：{}。", {InTheirOrder(*some)});
  }
  return std::nullopt;
}

std::optional<std::wstring> DescribeConversion(const Words& say, std::wstring_view message) {
  if (const std::optional<std::wstring> pair = Between(message, L"Could not convert: ", L"")) {
    // The first " = " parts name from value, so a value may hold another: "N = a = b" gives the
    // name N and the value "a = b". The sentence puts the value first, hence the swapped order
    // below.
    const std::size_t equals = pair->find(L" = ");
    if (equals != std::wstring::npos) {
      return say(L"{} is not a valid value for {}.", L"{} 不是 {} 的有效值。",
                 {pair->substr(equals + 3), pair->substr(0, equals)});
    }
  }
  for (const std::wstring_view suffix : {L": too many inputs for a flag", L": Should be true/false or a number"}) {
    if (const std::optional<std::wstring> flag = Between(message, L"", suffix)) {
      return say(L"{} takes no value.", L"{} 不接受值。", {*flag});
    }
  }
  return std::nullopt;
}

// Letters added, removed, changed, or two side by side swapped round.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i bytes of a and the first j of b. Row and column 0
  // compare with an empty string, where each byte costs one step.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      // Makes a swap of neighbours cost 1 instead of 2: for "lsit" and "list", d[3][3] becomes
      // d[1][1] + 1 = 1. The tests on i and j come first to keep the indexes from going below
      // zero.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::wstring DescribeParseError(const Words& say, const CLI::ParseError& error) {
  const std::wstring message = platform::TextFromUtf8(error.what());
  // The kind by its type: CLI11 names some errors after the command they arose in.
  std::optional<std::wstring> described;
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) described = DescribeRequired(say, message);
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) described = DescribeExtras(say, message);
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) described = DescribeConversion(say, message);
  // The kinds that no command of ldkit gives rise to keep the parser's own account.
  return described ? *described : say(L"The command line is not valid: {}.", L"命令行无效：{}。", {message});
}

std::optional<std::string> ClosestName(std::string_view typed, std::span<const std::string> names) {
  constexpr std::size_t kFarthest = 2;
  std::optional<std::string> closest;
  // One past the limit, so the strict comparison below admits distances up to 2 and, among equally
  // close names, keeps the first.
  std::size_t closestDistance = kFarthest + 1;
  for (const std::string& name : names) {
    const std::size_t distance = EditDistance(typed, name);
    // The distance must also be less than the length typed, or a short word would match names it
    // shares nothing with: "ab" is 2 away from "cd" and is not matched.
    if (distance < closestDistance && distance < typed.size()) {
      closest = name;
      closestDistance = distance;
    }
  }
  return closest;
}

std::wstring DescribeUnknownCommand(const Words& say, std::wstring_view typed,
                                    const std::optional<std::wstring>& meant) {
  if (!meant) return say(L"Unknown command `{}`.", L"没有 `{}` 这个命令。", {typed});
  return say(L"Unknown command `{}`: did you mean `{}`?", L"没有 `{}` 这个命令：您是想用 `{}` 吗？", {typed, *meant});
}

std::wstring HelpHint(const Words& say, std::wstring_view command) {
  if (command.empty()) return say(L"Run ldkit --help for the commands.", L"运行 ldkit --help 查看命令。");
  return say(L"Run ldkit {} --help for its arguments and options.", L"运行 ldkit {} --help 查看其参数和选项。",
             {command});
}

}  // namespace ldporter::kit
