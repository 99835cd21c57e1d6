#include "kit/front_end.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/backup_command.h"
#include "kit/dds_command.h"
#include "kit/export_command.h"
#include "kit/import_command.h"
#include "kit/kit_command.h"
#include "kit/kit_options.h"
#include "kit/list_command.h"
#include "kit/pack_command.h"
#include "kit/parser_words.h"
#include "kit/plan_command.h"
#include "kit/png_command.h"
#include "kit/verify_command.h"
#include "platform/platform.h"

namespace ldporter {
namespace {

using kit::ExitStatus;
using kit::Utf8;

constexpr std::string_view kOptionsHeading = "选项";
constexpr std::string_view kCommandsHeading = "命令";

// CLI11's own words in its help, where the user reads Chinese; before any option is added,
// since each takes the heading of its group as it is made.
void SpeakChinese(CLI::App& app) {
  const std::shared_ptr<CLI::FormatterBase> formatter = app.get_formatter();
  formatter->label("Usage", "用法");
  formatter->label("OPTIONS", std::string(kOptionsHeading));
  formatter->label("SUBCOMMAND", std::string(kCommandsHeading));
  formatter->label("REQUIRED", "必需");
  formatter->label("Positionals", "参数");
  app.option_defaults()->group(std::string(kOptionsHeading));
}

std::vector<CLI::App*> Commands(CLI::App& app) {
  return app.get_subcommands([](const CLI::App*) { return true; });
}

// A first argument that names no command (nor is an option): what the user is told, with
// the command likely meant. Nothing when it names one.
std::optional<std::wstring> UnknownCommand(CLI::App& app, const std::vector<std::wstring>& arguments,
                                           const Words& say) {
  if (arguments.size() < 2 || arguments[1].starts_with(L"-")) return std::nullopt;
  std::vector<std::string> names = {"--help", "--version"};
  for (const CLI::App* command : Commands(app)) names.push_back(command->get_name());
  const std::string typed = Utf8(arguments[1]);
  if (std::find(names.begin(), names.end(), typed) != names.end()) return std::nullopt;
  const std::optional<std::string> meant = kit::ClosestName(typed, names);
  return kit::DescribeUnknownCommand(say, arguments[1],
                                     meant ? std::optional(platform::TextFromUtf8(*meant)) : std::nullopt);
}

// The command the parser had reached, whose help tells what it takes; empty for none.
std::wstring CommandReached(CLI::App& app) {
  const std::vector<CLI::App*> reached = app.get_subcommands();
  return reached.empty() ? std::wstring() : platform::TextFromUtf8(reached.front()->get_name());
}

// The language --lang asks for, looked for before the commands are made, since it gives
// them their words; CLI11 checks the option itself as it parses.
std::optional<Language> AskedLanguage(const std::vector<std::wstring>& arguments) {
  std::optional<Language> asked;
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
    if (value == L"en") asked = Language::kEnglish;
    if (value == L"zh") asked = Language::kChinese;
  }
  return asked;
}

// --lang on the program and on every command.
void AddLanguageOption(CLI::App& app, std::string& language, const Words& say) {
  const std::string help = Utf8(say(L"en or zh: the language of the messages (default: the user's)",
                                    L"en 或 zh：消息的语言（默认为用户的语言）"));
  std::vector<CLI::App*> commands = app.get_subcommands([](const CLI::App*) { return true; });
  commands.push_back(&app);
  for (CLI::App* command : commands) {
    command->add_option("--lang", language, help)->check(CLI::IsMember({"en", "zh"}));
  }
}

}  // namespace

int kit::RunCommandLine(const std::vector<std::wstring>& arguments) {
  kit::KitContext context{Words(AskedLanguage(arguments).value_or(kit::UsersLanguage())), {}};
  const Words& say = context.Say;

  CLI::App app(Utf8(say(L"ldkit: exports and imports the entries of LINKDATA archives, lists, verifies and backs "
                        L"them up, and takes edited textures back into their entries",
                        L"ldkit：导出和导入 LINKDATA 存档的条目，列出、检查和备份存档，并把编辑过的贴图放回条目")),
               "ldkit");
  const bool chinese = say.Spoken() == Language::kChinese;
  if (chinese) SpeakChinese(app);
  app.set_help_flag("-h,--help", Utf8(say(L"show this help and exit", L"显示此帮助并退出")));
  app.set_version_flag("--version", std::string("ldkit ") + LDPORTER_VERSION_TEXT,
                       Utf8(say(L"show the version and exit", L"显示版本并退出")));
  app.require_subcommand(1);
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
  if (chinese) {
    for (CLI::App* command : Commands(app)) {
      command->group(std::string(kCommandsHeading));
      // Made with the command, before it took the heading of its options.
      command->get_help_ptr()->group(std::string(kOptionsHeading));
    }
  }
  if (const std::optional<std::wstring> unknown = UnknownCommand(app, arguments, say)) {
    context.Out.Problem(*unknown);
    context.Out.Problem(kit::HelpHint(say, L""));
    return static_cast<int>(ExitStatus::kCannotRun);
  }

  // CLI11 takes the arguments last first, without the program's path.
  std::vector<std::string> reversed;
  for (auto argument = arguments.rbegin(); argument + 1 < arguments.rend(); ++argument) {
    reversed.push_back(Utf8(*argument));
  }
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    context.Out.Lines(platform::TextFromUtf8(app.help()));
    return static_cast<int>(ExitStatus::kAllWell);
  } catch (const CLI::CallForVersion& version) {
    context.Out.Line(platform::TextFromUtf8(version.what()));
    return static_cast<int>(ExitStatus::kAllWell);
  } catch (const std::bad_alloc&) {
    // A small allocation of a command's that failed; its data buffers give an outcome instead.
    context.Out.Problem(say(L"Not enough memory.", L"内存不足。"));
    return static_cast<int>(ExitStatus::kCannotRun);
  } catch (const CLI::ParseError& error) {
    context.Out.Problem(kit::DescribeParseError(say, error));
    context.Out.Problem(kit::HelpHint(say, CommandReached(app)));
    return static_cast<int>(ExitStatus::kCannotRun);
  }
  return static_cast<int>(context.Status);
}

}  // namespace ldporter
