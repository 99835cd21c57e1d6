/*
 * Holds the program's main function, which decides by the console whether the program was started
 * from a prompt or from Explorer. From a prompt the command line runs as usual. From Explorer the
 * program introduces itself, or describes the one path dropped on it, and then waits for a key.
 * The describing functions only look at files and print; the exit status gathers in the context.
 */
#include "kit/explorer_start.h"

#include <optional>

#include "archive/archive_backup.h"
#include "common/workspace.h"
#include "kit/front_end.h"
#include "kit/kit_archive.h"
#include "platform/platform.h"

namespace ldporter {

int ProgramMain(const std::vector<std::wstring>& arguments) {
  platform::InitConsole();
  // A process alone on its console got a new one made for it, as a double-click does; started from
  // a prompt, it shares the console with the shell, and a wait for a key would hold up scripts.
  if (!platform::RunsAloneOnItsConsole()) return kit::RunCommandLine(arguments);
  const int status = kit::RunStartedFromExplorer(arguments);
  // Comes after both kinds of run, so that the output of a shortcut's command stays readable too.
  platform::WaitForKey();
  return status;
}

namespace kit {
namespace {

void TellHowToOpenAPrompt(const KitContext& context) {
  const Words& say = context.Say;
  context.Out.Line(
      say(L"ldkit is a command-line program: open a command prompt in the game folder (in Explorer, type "
          L"cmd into the folder's address bar and press Enter; on Windows XP, Start, Run, cmd, then "
          L"cd /d followed by the folder) and run, say, ldkit list 3 or ldkit --help.",
          L"ldkit 是命令行程序：请在游戏目录中打开命令提示符（在资源管理器中，在该目录的地址栏输入 cmd "
          L"并按回车；Windows XP 上依次点“开始”“运行”，输入 cmd，再用 cd /d 加目录进入），然后运行例如 "
          L"ldkit list 3 或 ldkit --help。"));
  context.Out.Line(say(L"ldexplorer.exe does the same work in a window: double-click that one instead.",
                       L"ldexplorer.exe 在窗口中完成同样的工作：请改为双击它。"));
}

void Introduce(const KitContext& context) {
  const Words& say = context.Say;
  context.Out.Line(
      say(L"ldkit lists, checks and backs up the game's LINKDATA archives, shows what ldporter's import "
          L"would do, and turns textures into PNG pictures and back.",
          L"ldkit 可以列出、检查和备份游戏的 LINKDATA 存档，预演 ldporter 的导入，并把贴图转换为 PNG "
          L"图片再转换回来。"));
  TellHowToOpenAPrompt(context);
  context.Out.Line(
      say(L"Drop an archive on ldkit.exe to see what it holds.", L"把存档拖放到 ldkit.exe 上可以查看其内容。"));
}

// What Import\<name> holds for ldporter's import.
std::wstring DescribeImportFolder(const Words& say, const Workspace& folders) {
  if (!platform::PathExists(folders.ImportDir)) {
    return say(L"{} does not exist: ldporter e makes it.", L"{} 不存在：ldporter e 会创建它。", {folders.ImportDir});
  }
  // Counts only the files with the entry extension; other files in the folder do not show in the
  // figure.
  const std::size_t files = platform::ListDirectory(folders.ImportDir, kEntryFileExtension).size();
  return say(L"{} holds {} for ldporter i.", L"{} 中有 {} 个 .data 文件供 ldporter i 导入。",
             {folders.ImportDir, say.Counted(files, L".data file", L".data files")});
}

// An archive's summary and the commands to go on with it.
void DescribeDropped(const std::wstring& path, KitContext& context) {
  const NamedArchive archive = NameArchive(path);
  // The false is the JSON flag, for which the export command passes its own option: here the
  // output is text.
  const std::optional<OpenedArchive> opened = OpenArchive(archive, false, context);
  // Without an opened archive there is no summary to give, so only the general advice follows.
  if (!opened) {
    TellHowToOpenAPrompt(context);
    return;
  }
  const Words& say = context.Say;
  context.Out.Line(say(L"{}: {}, {}.", L"{}：{} 个条目，{} 字节。",
                       {archive.Path, say.Counted(opened->Header.EntryCount, L"entry", L"entries"),
                        say.Counted(opened->FileSize, L"byte", L"bytes")}));
  const std::wstring backup = BackupPath(archive.Path);
  context.Out.Line(platform::PathExists(backup)
                       ? say(L"Its backup {} is there: ldkit restore puts it back.",
                             L"备份 {} 已存在：ldkit restore 可以恢复它。", {backup})
                       : say(L"It has no backup yet: ldkit backup makes one.", L"还没有备份：ldkit backup 可以备份。"));
  // An archive named without a workspace has no import folder to describe.
  if (archive.Folders) context.Out.Line(DescribeImportFolder(say, *archive.Folders));
  context.Out.Line(
      say(L"To go on, open a command prompt in its folder and run:", L"要继续，请在其目录中打开命令提示符并运行："));
  // The commands name the file without its folder, which fits because the line above has the user
  // open the prompt in that folder.
  for (const wchar_t* command : {L"list", L"verify", L"backup", L"plan"}) {
    context.Out.Line(L"  ldkit " + std::wstring(command) + L" " + archive.FileName);
  }
  context.Out.Line(say(L"ldexplorer.exe does the same work in a window.", L"ldexplorer.exe 在窗口中完成同样的工作。"));
}

}  // namespace

// The first argument is the program's own name, so a dropped path makes two. Two arguments whose
// second is no existing path, such as --help, run as a command line, and so do three or more.
int RunStartedFromExplorer(const std::vector<std::wstring>& arguments) {
  if (arguments.size() > 2 || (arguments.size() == 2 && !platform::PathExists(arguments[1]))) {
    return RunCommandLine(arguments);
  }
  KitContext context = UsersContext();
  if (arguments.size() == 2) {
    DescribeDropped(arguments[1], context);
  } else {
    Introduce(context);
  }
  return static_cast<int>(context.Status);
}

}  // namespace kit
}  // namespace ldporter
