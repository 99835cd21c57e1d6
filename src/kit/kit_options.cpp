#include "kit/kit_options.h"

#include <CLI/CLI.hpp>
#include <limits>

#include "platform/platform.h"

namespace ldporter::kit {

std::string Utf8(std::wstring_view text) { return platform::TextToUtf8(text); }

void AddArchiveArgument(CLI::App& command, std::string& archive, const Words& say) {
  command
      .add_option("ARCHIVE", archive,
                  Utf8(say(L"archive number 1 to 5 (as ldporter names them, in the current folder), or the path of a "
                           L"LINKDATA file",
                           L"存档编号 1 到 5（与 ldporter 相同，位于当前目录），或 LINKDATA 文件的路径")))
      ->required();
}

std::optional<std::uint32_t> WholeDecimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

void AddJsonFlag(CLI::App& command, bool& json, const Words& say) {
  command.add_flag("--json", json,
                   Utf8(say(L"write one JSON document instead of text", L"输出一个 JSON 文档而非文本")));
}

}  // namespace ldporter::kit
