#include "kit/front_end.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "kit/backup_command.h"
#include "kit/dds_command.h"
#include "kit/export_command.h"
#include "kit/import_command.h"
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

// The language --lang asks for, looked for before the commands are made, since it gives
// them their words; CLI11 checks the option itself as it parses.
std::optional<kit::Language> AskedLanguage(const std::vector<std::wstring>& arguments) {
  std::optional<kit::Language> asked;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::wstring_view argument = arguments[i];
    std::wstring_view value;
    if (argument == L"--lang" && i + 1 < arguments.size()) {
      value = arguments[i + 1];
    } else if (argument.starts_with(L"--lang=")) {
      value = argument.substr(7);
    } else {
      continue;
    }
    if (value == L"en") asked = kit::Language::kEnglish;
    if (value == L"zh") asked = kit::Language::kChinese;
  }
  return asked;
}

kit::Language UsersLanguage() {
  return platform::UserLanguageIsChinese() ? kit::Language::kChinese : kit::Language::kEnglish;
}

// --lang on the program and on every command.
void AddLanguageOption(CLI::App& app, std::string& language, const kit::Words& say) {
  const std::string help = Utf8(say(L"en or zh: the language of the messages (default: the user's)",
                                    L"en 或 zh：消息的语言（默认为用户的语言）"));
  std::vector<CLI::App*> commands = app.get_subcommands([](const CLI::App*) { return true; });
  commands.push_back(&app);
  for (CLI::App* command : commands) {
    command->add_option("--lang", language, help)->check(CLI::IsMember({"en", "zh"}));
  }
}

}  // namespace

int ProgramMain(const std::vector<std::wstring>& arguments) {
  platform::InitConsole();
  kit::KitContext context{kit::Words(AskedLanguage(arguments).value_or(UsersLanguage())), {}};
  const kit::Words& say = context.Say;

  CLI::App app(
      Utf8(say(L"ldkit: exports and imports the entries of LINKDATA archives, lists, verifies and backs them up",
               L"ldkit：导出和导入 LINKDATA 存档的条目，并列出、检查和备份存档")),
      "ldkit");
  app.set_help_flag("-h,--help", Utf8(say(L"show this help and exit", L"显示此帮助并退出")));
  app.require_subcommand(1);
  if (say.Spoken() == kit::Language::kChinese) SpeakChinese(app);
  kit::AddExportCommand(app, context);
  kit::AddImportCommand(app, context);
  kit::AddListCommand(app, context);
  kit::AddVerifyCommand(app, context);
  kit::AddPlanCommand(app, context);
  kit::AddBackupCommands(app, context);
  kit::AddPngCommand(app, context);
  kit::AddDdsCommand(app, context);
  kit::AddPackCommand(app, context);
  std::string language;
  AddLanguageOption(app, language, say);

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
