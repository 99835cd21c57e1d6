#include "kit/pack_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/decimal.h"
#include "common/workspace.h"
#include "front/entry_pack.h"
#include "kit/kit_archive.h"
#include "kit/kit_options.h"
#include "kit/pack_report.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

struct PackOptions {
  std::string Archive;
  std::vector<std::string> Entries;
  bool FromPictures = false;  // --png: make the DDS file of each picture that is not its own first
  bool Json = false;
};

void RunPack(const PackOptions& options, KitContext& context) {
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const Workspace* workspace = WorkspaceOf(archive, context);
  if (!workspace) return;
  std::vector<std::uint32_t> entries;
  for (const std::string& argument : options.Entries) {
    const std::wstring text = platform::TextFromUtf8(argument);
    // As every ldkit command takes an entry number: 00012 and 12 are entry 12, as they are
    // to ldporter's import, but a sign or white space, which import passes in a file's
    // name, is no number a user means to type.
    const std::optional<std::uint32_t> entry = WholeDecimal(text);
    if (!entry) {
      context.Out.Problem(context.Say(L"{} is not an entry number.", L"{} 不是条目编号。", {text}));
      context.Worsen(ExitStatus::kCannotRun);
      return;
    }
    entries.push_back(*entry);
  }
  PackReport report(context, options.Json, archive.Path);
  for (const std::uint32_t entry : entries) PackEntry(*workspace, entry, options.FromPictures, report, context.Say);
  report.Finish();
}

}  // namespace

void AddPackCommand(CLI::App& app, KitContext& context) {
  auto options = std::make_shared<PackOptions>();
  const Words& say = context.Say;
  CLI::App* command = app.add_subcommand(
      "pack", Utf8(say(L"Put the DDS files of exported entries back into the entries, written to the Import folder "
                       L"for ldporter i",
                       L"将已导出条目的 DDS 文件放回条目中，写入 Import 目录，供 ldporter i 导入")));
  AddArchiveArgument(*command, options->Archive, say);
  command
      ->add_option("ENTRY", options->Entries,
                   Utf8(say(L"entry numbers: each Extracted/<name>/<entry>.data with the DDS files of "
                            L"Extracted/<name>/Textures/<entry>/",
                            L"条目编号：每个 Extracted/<名称>/<条目>.data 及 Extracted/<名称>/Textures/<条目>/ 中的 "
                            L"DDS 文件")))
      ->required();
  command->add_flag(
      "--png", options->FromPictures,
      Utf8(say(L"first make the DDS file of each PNG beside it that differs from it, as ldkit dds makes it",
               L"先像 ldkit dds 一样，用与 DDS 文件不同的 PNG 重新生成该 DDS 文件")));
  AddJsonFlag(*command, options->Json, say);
  command->callback([options, &context] { RunPack(*options, context); });
}

}  // namespace ldporter::kit
