#include "kit/png_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/conversion_report.h"
#include "kit/kit_files.h"
#include "kit/kit_options.h"
#include "kit/picture_match.h"
#include "kit/texture_words.h"
#include "platform/platform.h"
#include "texture/block_decode.h"
#include "texture/dds_parser.h"
#include "texture/png_codec.h"

namespace ldporter::kit {
namespace {

struct PngOptions {
  std::vector<std::string> Paths;
  bool Force = false;  // replace a picture edited since it was made
  bool Json = false;
};

Conversion ConvertToPng(const std::wstring& ddsPath, bool force, const Words& say) {
  const std::wstring png = ReplaceSuffix(ddsPath, L".dds", L".png");
  Conversion conversion;
  conversion.Dds = ddsPath;
  conversion.Png = png;
  const FileRead file = ReadWholeFile(ddsPath);
  if (file.Outcome != FileReadOutcome::kRead) {
    return Ended(conversion, ConversionOutcome::kFailed, FileReadKey(file.Outcome),
                 DescribeFileRead(say, file.Outcome, ddsPath));
  }
  const ParsedDds parsed = ParseDds(file.Bytes);
  if (parsed.Outcome != DdsParseOutcome::kParsed) {
    return Ended(
        conversion, ConversionOutcome::kRefused, DdsParseKey(parsed.Outcome),
        say(L"{} is passed over: it is {}.", L"已跳过 {}：它{}。", {ddsPath, DescribeDdsParse(say, parsed.Outcome)}));
  }
  const DdsShape& shape = conversion.Shape.emplace(parsed.Shape);
  const std::optional<RgbaImage> image = DecodeLevel(shape.Kind, shape.Width, shape.Height, parsed.Payload);
  if (image && !force && MatchPicture(*image, png) == PictureMatch::kDiffers) {
    return Ended(conversion, ConversionOutcome::kKeptEdited, {},
                 say(L"Kept {}: its pixels are not those of {}, so it was edited since it was made (--force "
                     L"replaces it).",
                     L"保留 {}：其像素与 {} 的不同，说明生成后已被编辑（加 --force 可替换它）。", {png, ddsPath}));
  }
  const PngWrite written = image ? WritePng(*image) : PngWrite{PngWriteOutcome::kNoMemory, {}};
  switch (written.Outcome) {
    case PngWriteOutcome::kWritten: break;
    case PngWriteOutcome::kTooLarge:
      return Ended(
          conversion, ConversionOutcome::kRefused, "too_large_for_png",
          say(L"{} is passed over: a PNG holds at most {} pixels a side and 1 GiB of pixels.",
              L"已跳过 {}：PNG 的边长最多 {} 像素，像素数据最多 1 GiB。", {ddsPath, std::to_wstring(kMaxPngSide)}));
    case PngWriteOutcome::kNoMemory:
      return Ended(
          conversion, ConversionOutcome::kFailed, "no_memory",
          say(L"Not enough memory to make {} from {}.", L"内存不足，无法生成 {}（取自 {}）。", {png, ddsPath}));
  }
  if (const FileWriteOutcome wrote = WriteWholeFile(png, written.File); wrote != FileWriteOutcome::kWritten) {
    return Ended(conversion, ConversionOutcome::kFailed, FileWriteKey(wrote), DescribeFileWrite(say, wrote, png));
  }
  conversion.Message =
      say(L"Wrote {} from {} ({}).", L"已写出 {}，取自 {}（{}）。", {png, ddsPath, DescribeShape(say, shape)});
  return conversion;
}

void RunPng(const PngOptions& options, KitContext& context) {
  ConversionReport report(context, options.Json);
  for (const std::string& argument : options.Paths) {
    const std::wstring typed = platform::TextFromUtf8(argument);
    const std::vector<std::wstring> paths = TypedPaths(typed);
    if (paths.empty()) report.Unmatched(typed);
    for (const std::wstring& path : paths) {
      if (!platform::PathExists(path)) {
        report.Missing(path);
      } else if (!IsFolder(path)) {
        report.Add(ConvertToPng(path, options.Force, context.Say));
      } else {
        const std::vector<std::wstring> files = FilesBelow(path, L".dds");
        if (files.empty()) context.Out.Problem(context.Say(L"No DDS files below {}.", L"{} 下没有 DDS 文件。", {path}));
        for (const std::wstring& file : files) report.Add(ConvertToPng(file, options.Force, context.Say));
      }
    }
  }
  report.Finish();
}

}  // namespace

void AddPngCommand(CLI::App& app, KitContext& context) {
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
