// The program's entry: sets up the console, reads the command line and runs one
// operation. Every run exits with status 0; only a run that reached export ends
// without waiting for a key.
#include <array>
#include <string_view>
#include <variant>

#include "archive/export.h"
#include "archive/import.h"
#include "cli/command_line.h"
#include "cli/workspace.h"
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

struct Dispatch {
  void operator()(Refusal refusal) const {
    PrintRefusal(refusal);
    platform::WaitForKey();
  }
  void operator()(const ExportRequest& request) const {
    RunExport(request.ArchiveIndex, request.First, request.Last, request.WithTextures,
              ArchiveFileName(request.ArchiveIndex));
  }
  void operator()(const ImportRequest& request) const {
    CurrentImportDir = ImportDir(request.ArchiveIndex);
    RunImport(ArchiveFileName(request.ArchiveIndex));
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
