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
                                           const kit::Words& say) {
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

}  // namespace

int ProgramMain(const std::vector<std::wstring>& arguments) {
  platform::InitConsole();
  kit::KitContext context{
      kit::Words(platform::UserLanguageIsChinese() ? kit::Language::kChinese : kit::Language::kEnglish), {}};
  const kit::Words& say = context.Say;

  CLI::App app(Utf8(say(L"ldkit: lists, verifies and backs up LINKDATA archives, and plans ldporter's imports",
                        L"ldkit：列出、检查和备份 LINKDATA 存档，并预演 ldporter 的导入")),
               "ldkit");
  const bool chinese = say.Spoken() == kit::Language::kChinese;
  if (chinese) SpeakChinese(app);
  app.set_help_flag("-h,--help", Utf8(say(L"show this help and exit", L"显示此帮助并退出")));
  app.set_version_flag("--version", std::string("ldkit ") + LDPORTER_VERSION_TEXT,
                       Utf8(say(L"show the version and exit", L"显示版本并退出")));
  app.require_subcommand(1);
  kit::AddListCommand(app, context);
  kit::AddVerifyCommand(app, context);
  kit::AddPlanCommand(app, context);
  kit::AddBackupCommands(app, context);
  kit::AddPngCommand(app, context);
  kit::AddDdsCommand(app, context);
  kit::AddPackCommand(app, context);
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
