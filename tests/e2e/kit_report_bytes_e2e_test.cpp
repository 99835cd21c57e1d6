// ldkit's reports byte for byte: every command that reports on an archive or a folder, as
// JSON and as text, on one small folder with every kind of entry, file and texture those
// commands meet, compared with the files of tests/fixtures/ldkit_reports. Those were
// written by ldkit when it still built each report whole in memory (a JSON document tree, a
// table of strings) before writing it, so writing them as they are made keeps every byte;
// they have changed since only where ldkit's words did (a count of one in the singular).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/kit_texture_fixture.h"
#include "support/archive_edit.h"
#include "support/chunked_entry_builder.h"
#include "support/sample_archive.h"
#include "support/sample_content.h"
#include "support/sub_file_table_builder.h"
#include "support/texture_container_builder.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

Bytes AsBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The demo's sample archive (plain, compressed, empty and texture entries), then entries
// that verify finds damaged: 14 a stored record that begins like zlib, 15 records that
// decode to 500 bytes under a length field of 400, 16 data past the end, 17 a sub-file
// table with a container too short for its table. Entry 0 is moved to the end, which
// leaves its old slot to no entry.
Bytes EveryKindOfEntry() {
  const Bytes tooShort = Concat({AsBytes("GT1G0600"), Bytes(4, 0)});
  const Bytes subFiles[] = {tooShort, MeshContent(300, 1)};
  ArchiveBuilder builder = SampleArchive();
  builder.Stored(ChunkedEntryBuilder().Stored(Bytes{0x78, 'a', 'b', 'c'}).Build(), 4)
      .Stored(ChunkedEntryBuilder().Zlib(TextContent(500, 3)).PlainSize(400).Build(), 400)
      .Record({100000, 4096, 0})
      .Compressed(SubFileTable(subFiles));
  ArchiveEdit edit(builder.Build());
  edit.SetRecord(0, {edit.Append(TextContent(5000, 9)), 5000, 0});
  return edit.Result();
}

// A file whose name JSON escapes (Chinese and a character beyond the BMP), in a folder of
// its own: the program finds it there, as arguments reach a program under wine in its
// code page; and in the Chinese user's locale, in which wine reads file names as UTF-8.
constexpr const wchar_t* kEscapedFolder = L"Extracted/A/Named";
constexpr const char8_t* kEscapedFile = u8"Extracted/A/Named/\u540d\u5b57 \U0001F600.dds";

class KitReportBytesTest : public KitTextureTest {
 protected:
  void SetUp() override {
    WriteArchive(EveryKindOfEntry());
    // In place, appended, for an entry past the table, not an entry file, a directory.
    const fs::path import = Folder() / "Import" / "A";
    fs::create_directories(import / "7.data");
    WriteFileBytes(import / "00001.data", TextContent(1000, 21));
    WriteFileBytes(import / "9.data", MeshContent(30000, 22));
    WriteFileBytes(import / "00012.data", TextContent(100, 23));
    WriteFileBytes(import / "99999.data", TextContent(10, 24));
    WriteFileBytes(import / "notes.txt", TextContent(10, 25));
  }

 public:
  // The textures, for png, and one of them under a name that JSON escapes.
  void Export() const {
    ASSERT_EQ(Ldporter({L"e", L"3", L"0", L"13", L"y"}).ExitStatus, 0);
    fs::create_directories(Folder() / kEscapedFolder);
    WriteFileBytes(Folder() / fs::path(kEscapedFile), Read(L"Extracted/A/Textures/4/2_0.dds"));
  }

  // For dds, once png has written the pictures: one of another size than its DDS file, and
  // one beside no DDS file.
  void EditPictures() const {
    Write(L"Extracted/A/Textures/3/0_1.png", PngOf(GradientPicture(3, 5)));
    Write(L"Extracted/A/lonely.png", Read(L"Extracted/A/Textures/3/0_0.png"));
  }

  // The program under test's bytes, with its paths written as the fixtures have them.
  static std::string WithSlashes(const std::string& bytes, bool json) {
    if (!TheProgram().UnderWine()) return bytes;
    const std::string separator = json ? "\\\\" : "\\";
    std::string slashed;
    for (std::size_t at = 0; at < bytes.size();) {
      if (bytes.compare(at, separator.size(), separator) == 0) {
        slashed += '/';
        at += separator.size();
      } else {
        slashed += bytes[at++];
      }
    }
    return slashed;
  }
};

struct ReportStep {
  const char* Fixture;  // its file in tests/fixtures/ldkit_reports
  std::vector<std::wstring> Arguments;
  int ExitStatus;
  void (KitReportBytesTest::*Before)() const = nullptr;
  bool FolderOrder = false;  // rows in the order of a directory search, which the file system picks
  KitLanguage Language = KitLanguage::kEnglish;
};

std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
    lines.push_back(bytes.substr(at, end - at));
    at = end;
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line;
  return bytes;
}

// The plan's rows sorted, each byte for byte: the lines between the headings and the last
// line of the text; the objects of the JSON's "files", each without the comma behind it.
std::string RowsSorted(const std::string& bytes, bool json) {
  std::vector<std::string> lines = LinesOf(bytes);
  if (!json) {
    if (lines.size() > 2) std::sort(lines.begin() + 1, lines.end() - 1);
    return Joined(lines);
  }
  const auto begin = std::find(lines.begin(), lines.end(), "  \"files\": [\n");
  const auto end = std::find(begin, lines.end(), "  ],\n");
  if (begin == lines.end() || end == lines.end()) return bytes;
  std::vector<std::string> objects;
  std::string object;
  for (auto line = begin + 1; line != end; ++line) {
    object += *line == "    },\n" ? "    }\n" : *line;
    if (line->starts_with("    }")) objects.push_back(std::exchange(object, {}));
  }
  std::sort(objects.begin(), objects.end());
  return Joined({lines.begin(), begin + 1}) + Joined(objects) + Joined({end, lines.end()});
}

// In this order: the plan before export writes more files, png after export, dds after
// png, pack after dds.
const ReportStep kSteps[] = {
    {"list.json", {L"list", L"3", L"--json"}, 0},
    {"list.txt", {L"list", L"3"}, 0},
    {"verify.json", {L"verify", L"3", L"--textures", L"--json"}, 1},
    {"verify.txt", {L"verify", L"3", L"--textures"}, 1},
    {"verify_range.json", {L"verify", L"3", L"2", L"9", L"--json"}, 0},
    {"verify_past_the_table.json", {L"verify", L"3", L"100", L"200", L"--json"}, 0},
    {"plan.json", {L"plan", L"3", L"--json"}, 1, nullptr, true},
    {"plan.txt", {L"plan", L"3"}, 1, nullptr, true},
    {"png.json",
     {L"png", L"Extracted/A/Textures/3/0_0.dds", L"Extracted/A/Textures/3/0_1.dds", L"Extracted/A/Textures/4/0_0.dds",
      L"Extracted/A/00005.data", kEscapedFolder, L"--json"},
     1,
     &KitReportBytesTest::Export,
     false,
     KitLanguage::kChinese},
    {"png.txt", {L"png", L"Extracted/A/Textures/4/2_0.dds", L"Extracted/A/00005.data"}, 1},
    {"dds.json",
     {L"dds", L"Extracted/A/Textures/3/0_0.png", L"Extracted/A/Textures/4/0_0.png", L"Extracted/A/Textures/3/0_1.png",
      L"Extracted/A/lonely.png", L"--json"},
     1,
     &KitReportBytesTest::EditPictures},
    {"dds.txt", {L"dds", L"Extracted/A/Textures/4/2_0.png", L"Extracted/A/lonely.png"}, 1},
    {"pack.json", {L"pack", L"3", L"3", L"4", L"5", L"--json"}, 1},
    {"pack.txt", {L"pack", L"3", L"3", L"4", L"5"}, 1},
};

TEST_F(KitReportBytesTest, EveryReportIsTheOneLdkitWroteWhole) {
  for (const ReportStep& step : kSteps) {
    SCOPED_TRACE(step.Fixture);
    if (step.Before != nullptr) (this->*step.Before)();
    const RunOutcome outcome = Kit(step.Arguments, step.Language);
    EXPECT_EQ(outcome.ExitStatus, step.ExitStatus) << outcome.Errors;
    const bool json = std::string_view(step.Fixture).ends_with(".json");
    const Bytes fixture = ReadFileBytes(fs::path(LDPORTER_REPORT_FIXTURES) / step.Fixture);
    std::string expected(fixture.begin(), fixture.end());
    std::string output = WithSlashes(outcome.Output, json);
    if (step.FolderOrder) {
      expected = RowsSorted(expected, json);
      output = RowsSorted(output, json);
    }
    EXPECT_EQ(output, expected);
  }
}

}  // namespace
}  // namespace ldporter::testing
