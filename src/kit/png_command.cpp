/*
 * Writes PNG files from DDS files named on the command line or found below folders named there.
 * AddPngCommand binds the arguments to a PngOptions, and the callback hands it to RunPng once they
 * are parsed. RunPng turns each argument into paths and feeds the conversion results into one
 * ConversionReport, which is finished after the last argument.
 */
#include "kit/png_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "front/conversion.h"
#include "front/png_conversion.h"
#include "front/whole_files.h"
#include "kit/conversion_report.h"
#include "kit/kit_files.h"
#include "kit/kit_options.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

struct PngOptions {
  std::vector<std::string> Paths;
  bool Force = false;  // replace a picture edited since it was made
  bool Json = false;
};

void RunPng(const PngOptions& options, KitContext& context) {
  ConversionReport report(context, options.Json);
  for (const std::string& argument : options.Paths) {
    const std::wstring typed = platform::TextFromUtf8(argument);
    const std::vector<std::wstring> paths = TypedPaths(typed);
    // An argument that matches nothing is reported, and the run goes on with the next.
    if (paths.empty()) report.Unmatched(typed);
    for (const std::wstring& path : paths) {
      if (!platform::PathExists(path)) {
        report.Missing(path);
      } else if (!IsFolder(path)) {
        // A path named outright is converted whatever its extension; the .dds filter applies only
        // to folders.
        report.Add(ConvertToPng(path, options.Force, context.Say));
      } else {
        const std::vector<std::wstring> files = FilesBelow(path, L".dds");
        if (files.empty()) context.Out.Problem(DescribeNoDdsBelow(context.Say, path));
        for (const std::wstring& file : files) report.Add(ConvertToPng(file, options.Force, context.Say));
      }
    }
  }
  report.Finish();
}

}  // namespace

void AddPngCommand(CLI::App& app, KitContext& context) {
  // The parser fills these fields after this function has returned, so the callback's copy of the
  // pointer keeps them alive; context is captured by reference and must outlive the parse.
  auto options = std::make_shared<PngOptions>();
  const Words& say = context.Say;
  CLI::App* command = app.add_subcommand(
      "png", Utf8(say(L"Write a PNG file of the full-size level beside each DDS file (DXT1, DXT5, 32-bit RGBA)",
                      L"在每个 DDS 文件（DXT1、DXT5、32 位 RGBA）旁写出其原尺寸一级的 PNG 文件")));
  command
      ->add_option("PATH", options->Paths,
                   Utf8(say(L"DDS files, or folders searched for them with every folder below",
                            L"DDS 文件，或连同各级子目录一起搜索 DDS 文件的目录")))
      ->required();
  command->add_flag("--force", options->Force,
                    Utf8(say(L"also replace a PNG whose pixels are no longer those of its DDS file (an edited picture)",
                             L"也替换像素已与其 DDS 文件不同的 PNG（已编辑的图片）")));
  AddJsonFlag(*command, options->Json, say);
  command->callback([options, &context] { RunPng(*options, context); });
}

}  // namespace ldporter::kit
