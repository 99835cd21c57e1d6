/*
 * Registers the dds subcommand and turns each argument into paths, each path into one conversion,
 * and each conversion into an entry of a ConversionReport. An argument that leads nowhere is
 * reported and the rest still run.
 */
#include "kit/dds_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "front/dds_conversion.h"
#include "kit/conversion_report.h"
#include "kit/kit_files.h"
#include "kit/kit_options.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

struct DdsOptions {
  std::vector<std::string> Files;
  bool Json = false;
};

void RunDds(const DdsOptions& options, KitContext& context) {
  ConversionReport report(context, options.Json);
  for (const std::string& argument : options.Files) {
    const std::wstring typed = platform::TextFromUtf8(argument);
    const std::vector<std::wstring> paths = TypedPaths(typed);
    // An empty list means that nothing matched the argument; the loop below then does nothing.
    if (paths.empty()) report.Unmatched(typed);
    for (const std::wstring& path : paths) {
      // Asked before converting, so that a path that is not there is told as missing and not
      // counted as a failed conversion.
      if (platform::PathExists(path)) {
        report.Add(ConvertToDds(path, context.Say));
      } else {
        report.Missing(path);
      }
    }
  }
  // Reached even when no argument led to a file, so that the JSON document is written in that case
  // too, with an empty file list.
  report.Finish();
}

}  // namespace

void AddDdsCommand(CLI::App& app, KitContext& context) {
  // Kept alive by the callback, which runs after this function has returned.
  auto options = std::make_shared<DdsOptions>();
  const Words& say = context.Say;
  CLI::App* command = app.add_subcommand(
      "dds", Utf8(say(L"Make each PNG file back into the DDS file of its name beside it, in that file's format, size "
                      L"and levels",
                      L"将每个 PNG 文件转换回其旁边的同名 DDS 文件，保持该文件的格式、尺寸和级数")));
  command
      ->add_option(
          "FILE", options->Files,
          Utf8(say(L"PNG files, each beside the DDS file of its name, which is replaced once the new one is whole; "
                   L"lower levels are the 2x2 box filter of the picture",
                   L"PNG 文件，每个旁边须有同名的 DDS 文件，新文件完整后才替换它；较低各级由图片逐级 2x2 平均生成")))
      ->required();
  AddJsonFlag(*command, options->Json, say);
  command->callback([options, &context] { RunDds(*options, context); });
}

}  // namespace ldporter::kit
