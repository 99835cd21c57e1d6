/*
 * Declares the arguments that several commands share and reads the entry range among them. The Add
 * functions bind CLI11's options to the caller's variables, which are filled when the command line
 * is parsed. ReadRange comes after that and turns the two texts into numbers.
 */
#include "kit/kit_options.h"

#include <CLI/CLI.hpp>
#include <limits>
#include <utility>

#include "common/decimal.h"
#include "kit/parser_words.h"
#include "platform/platform.h"

namespace ldporter::kit {

std::string Utf8(std::wstring_view text) { return platform::TextToUtf8(text); }

// CLI11 keeps a reference to `archive` and writes it during parsing, so the variable must outlive
// this call; the same goes for the range and the flags below.
void AddArchiveArgument(CLI::App& command, std::string& archive, const Words& say) {
  command
      .add_option("ARCHIVE", archive,
                  Utf8(say(L"archive number 1 to 5 (as ldporter names them, in the current folder), or the path of a "
                           L"LINKDATA file",
                           L"存档编号 1 到 5（与 ldporter 相同，位于当前目录），或 LINKDATA 文件的路径")))
      ->required();
}

void AddRangeArguments(CLI::App& command, RangeArguments& range, const std::wstring& firstHelp,
                       const std::wstring& lastHelp, bool& textures, const std::wstring& texturesHelp) {
  command.add_option("FIRST", range.First, Utf8(firstHelp));
  command.add_option("LAST", range.Last, Utf8(lastHelp));
  command.add_flag("--textures", textures, Utf8(texturesHelp));
}

std::optional<EntryNumbers> ReadRange(const RangeArguments& range, std::wstring_view command, KitContext& context) {
  // An argument that is not given keeps its default: FIRST 12 alone reads as 12 to the largest
  // 32-bit number.
  EntryNumbers numbers{0, std::numeric_limits<std::uint32_t>::max()};
  // The pairs hold references, so setting `value` in the loop fills `numbers` itself. FIRST is
  // read before LAST, and the first bad one ends the reading, so one problem is told at most.
  const std::pair<const std::optional<std::string>&, std::uint32_t&> arguments[] = {{range.First, numbers.First},
                                                                                    {range.Last, numbers.Last}};
  for (const auto& [text, value] : arguments) {
    if (!text) continue;
    // Read here rather than by CLI11, whose numbers would take "0x10" as 16 and "010" as 8.
    const std::optional<std::uint32_t> number = WholeDecimal(platform::TextFromUtf8(*text));
    if (!number) {
      context.Out.Problem(context.Say(L"{} is not an entry number: give a whole decimal number such as 12.",
                                      L"{} 不是条目编号：请给出一个十进制整数，例如 12。",
                                      {platform::TextFromUtf8(*text)}));
      context.Out.Problem(HelpHint(context.Say, command));
      context.Worsen(ExitStatus::kCannotRun);
      return std::nullopt;
    }
    value = *number;
  }
  return numbers;
}

void AddJsonFlag(CLI::App& command, bool& json, const Words& say) {
  command.add_flag("--json", json,
                   Utf8(say(L"write one JSON document instead of text", L"输出一个 JSON 文档而非文本")));
}

}  // namespace ldporter::kit
