#include "cli/front_end.h"

#include <array>
#include <new>
#include <string_view>
#include <variant>

#include "cli/command_line.h"
#include "cli/export_console.h"
#include "cli/import_console.h"
#include "common/workspace.h"
#include "platform/interrupts.h"
#include "platform/platform.h"

namespace ldporter {
namespace {

constexpr std::array<std::wstring_view, 13> kUsageLines = {
    L"Korvanne PC版 LINKDATA 导入&导出工具\n",
    L"版本：v0.1a By Vantorix\n",
    L"用法：\n",
    L"   导出：e 2 0 10 [y]\n",
    L"      参数“e”= 操作模式 = 导出\n",
    L"      参数“2”= 要操作的文件，取值[1\\2\\3\\4\\5]\n",
    L"      参数“ 0”= 导出文件的开始编号，从 0 开始\n",
    L"      参数“10”= 导出文件的结束编号\n",
    L"      参数“ y”= 可选参数，是否在导出文件的同时导出文件中的dds文件\n",
    L"   导入：i 2\n",
    L"      参数“i”= 操作模式 = 导入\n",
    L"      参数“2”= 要操作的文件，取值[1\\2\\3\\4\\5]\n\n",
    L"在执行导出时程序会同时生成对应的导入目录……\n\n",
};

void PrintRefusal(Refusal refusal) {
  switch (refusal) {
    case Refusal::kUsage:
      for (const std::wstring_view line : kUsageLines) platform::ConsoleWrite(line);
      break;
    case Refusal::kTooFewArguments: platform::ConsoleWrite(L"参数不足！\n"); break;
    case Refusal::kBadArchiveNumber: platform::ConsoleWrite(L"文件编号错误！\n"); break;
    case Refusal::kNegativeEntryNumber: platform::ConsoleWrite(L"参数 2 错误！\n"); break;
  }
}

// The operations meet a shortage of memory for their data where they ask for it, and end
// with it; a small allocation of theirs that fails (a name, a job for the pool) throws
// instead, and ends the run the same way here.
template <class Operation>
auto EndingOf(const Operation& operation) -> decltype(operation()) {
  using Ending = decltype(operation());
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    Ending ending;
    ending.Why = Ending::Reason::kNoMemory;
    return ending;
  }
}

struct Dispatch {
  void operator()(Refusal refusal) const {
    PrintRefusal(refusal);
    platform::WaitForKey();
  }
  void operator()(const ExportCommand& command) const {
    const std::wstring_view name = ArchiveNameTable.at(command.ArchiveIndex);
    ExportRequest request;
    request.ArchivePath = ArchiveFileName(name);
    request.Folders = WorkspaceOf(L"", name);
    request.First = static_cast<std::uint32_t>(command.First);  // neither is negative
    request.Last = static_cast<std::uint32_t>(command.Last);
    request.WithTextures = command.WithTextures;
    ExportConsole console(request.ArchivePath);
    console.Ended(EndingOf([&] { return RunExport(request, console); }));
  }
  void operator()(const ImportCommand& command) const {
    const std::wstring_view name = ArchiveNameTable.at(command.ArchiveIndex);
    const ImportRequest request{ArchiveFileName(name), WorkspaceOf(L"", name).ImportDir};
    ImportConsole console(request.ArchivePath);
    const ImportEnding ending = EndingOf([&] { return RunImport(request, console); });
    console.Ended(ending);
    // Interrupted by the user, who then waits for nothing.
    if (ending.Why == ImportEnding::Reason::kInterrupted) platform::EndAsInterrupted();
    platform::WaitForKey();
  }
};

}  // namespace

int ProgramMain(const std::vector<std::wstring>& arguments) {
  platform::InitConsole();
  std::visit(Dispatch{}, ParseCommandLine(arguments));
  return 0;
}

}  // namespace ldporter
