#include "kit/front_end.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "kit/backup_command.h"
#include "kit/dds_command.h"
#include "kit/kit_command.h"
#include "kit/kit_options.h"
#include "kit/list_command.h"
#include "kit/pack_command.h"
#include "kit/plan_command.h"
#include "kit/png_command.h"
#include "kit/verify_command.h"
#include "platform/platform.h"

namespace ldporter {
namespace {

using kit::ExitStatus;
using kit::Utf8;

// CLI11's own words in its help, where the user reads Chinese.
void SpeakChinese(CLI::App& app) {
  const std::shared_ptr<CLI::FormatterBase> formatter = app.get_formatter();
  formatter->label("Usage", "用法");
  formatter->label("OPTIONS", "选项");
  formatter->label("SUBCOMMAND", "命令");
  formatter->label("REQUIRED", "必需");
  formatter->label("Positionals", "参数");
  formatter->label("Options", "选项");
  formatter->label("Subcommands", "命令");
}

}  // namespace

int kit::RunCommandLine(const std::vector<std::wstring>& arguments) {
  kit::KitContext context = kit::UsersContext();
  const kit::Words& say = context.Say;

  CLI::App app(Utf8(say(L"ldkit: lists, verifies and backs up LINKDATA archives, and plans ldporter's imports",
                        L"ldkit：列出、检查和备份 LINKDATA 存档，并预演 ldporter 的导入")),
               "ldkit");
  app.set_help_flag("-h,--help", Utf8(say(L"show this help and exit", L"显示此帮助并退出")));
  app.require_subcommand(1);
  if (say.Spoken() == kit::Language::kChinese) SpeakChinese(app);
  kit::AddListCommand(app, context);
  kit::AddVerifyCommand(app, context);
  kit::AddPlanCommand(app, context);
  kit::AddBackupCommands(app, context);
  kit::AddPngCommand(app, context);
  kit::AddDdsCommand(app, context);
  kit::AddPackCommand(app, context);

  // CLI11 takes the arguments last first, without the program's path.
  std::vector<std::string> reversed;
  for (auto argument = arguments.rbegin(); argument + 1 < arguments.rend(); ++argument) {
    reversed.push_back(Utf8(*argument));
  }
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    context.Out.Line(platform::TextFromUtf8(app.help()));
    return static_cast<int>(ExitStatus::kAllWell);
  } catch (const std::bad_alloc&) {
    // A small allocation of a command's that failed; its data buffers give an outcome instead.
    context.Out.Problem(say(L"Not enough memory.", L"内存不足。"));
    return static_cast<int>(ExitStatus::kCannotRun);
  } catch (const CLI::ParseError& error) {
    context.Out.Problem(platform::TextFromUtf8(error.what()));
    context.Out.Problem(say(L"Run ldkit --help for the commands.", L"运行 ldkit --help 查看命令。"));
    return static_cast<int>(ExitStatus::kCannotRun);
  }
  return static_cast<int>(context.Status);
}

}  // namespace ldporter
