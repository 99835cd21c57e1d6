// The texture round trip in the user's words, and its stable names in JSON: the kinds and
// shapes of textures, and why a DDS or PNG file cannot be taken.
#pragma once

#include <string>

#include "front/words.h"
#include "texture/dds_parser.h"
#include "texture/png_header.h"

namespace ldporter {

// DXT1, DXT5 or RGBA, in text and in JSON alike.
std::wstring KindName(TextureKind kind);

// "DXT1 64x32, 7 levels"
std::wstring DescribeShape(const Words& say, const DdsShape& shape);

// Why ParseDds refused a file: a phrase that follows "it is" and "它" (or a file's name).
std::wstring DescribeDdsParse(const Words& say, DdsParseOutcome outcome);
const char* DdsParseKey(DdsParseOutcome outcome);

// Why ReadPng refused a file, as DescribeDdsParse; kNoMemory is worded by the commands.
std::wstring DescribePngRead(const Words& say, PngReadOutcome outcome);
const char* PngReadKey(PngReadOutcome outcome);

}  // namespace ldporter
