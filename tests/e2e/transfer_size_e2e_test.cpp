// The Windows programs move a file's bytes in calls of a few MiB each: older Windows (XP,
// 32-bit systems) can refuse a single ReadFile or WriteFile of tens of MiB for want of
// system resources. wine's trace of the file calls shows the size of each one.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/import_workspace.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

constexpr std::uint64_t kLargestCall = std::uint64_t{8} << 20;

// The byte counts of the calls to `function` in wine's trace of file calls, whose lines
// read "0024:trace:file:ReadFile <handle> <buffer> <count> <result> <overlapped>".
std::vector<std::uint64_t> CallSizes(const std::string& trace, std::string_view function) {
  const std::string marker = ":trace:file:" + std::string(function) + " ";
  std::vector<std::uint64_t> sizes;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    std::istringstream fields(line.substr(at + marker.size()));
    std::string handle;
    std::string buffer;
    std::uint64_t count = 0;
    if (fields >> handle >> buffer >> count) sizes.push_back(count);
  }
  return sizes;
}

// Every call of `function` moved at most kLargestCall bytes, and together at least `bytes`.
void ExpectTransfersInPieces(const RunOutcome& outcome, std::string_view function, std::uint64_t bytes) {
  const std::vector<std::uint64_t> sizes = CallSizes(outcome.Errors, function);
  EXPECT_GE(std::accumulate(sizes.begin(), sizes.end(), std::uint64_t{0}), bytes) << function << " moved too little";
  EXPECT_LE(sizes.empty() ? 0 : *std::ranges::max_element(sizes), kLargestCall) << function;
}

class TransferSizeE2eTest : public ImportWorkspace {};

TEST_F(TransferSizeE2eTest, ExportAndImportMoveEntriesInPiecesOfAtMostEightMebibytes) {
  if (!TheProgram().UnderWine()) GTEST_SKIP() << "the Windows calls; on POSIX the size of a call is no concern";
  const Bytes old = NoiseContent(std::size_t{20} << 20, 70);
  WriteArchive(ArchiveBuilder().Plain(old).Build());
  Launch tracing;
  tracing.TraceWineFileCalls = true;

  const RunOutcome exported = RunProgram({L"e", L"3", L"0", L"0"}, Folder(), tracing);
  EXPECT_EQ(ReadFileBytes(Folder() / "Extracted" / "A" / "00000.data"), old);
  ExpectTransfersInPieces(exported, "ReadFile", old.size());
  ExpectTransfersInPieces(exported, "WriteFile", old.size());

  const Bytes edited = NoiseContent(std::size_t{24} << 20, 71);  // appended
  PutImportFile({"00000.data", edited});
  const RunOutcome imported = RunProgram({L"i", L"3"}, Folder(), tracing);
  EXPECT_EQ(imported.Output, ImportOutput(ImportedLine(kPlainAppended, "00000.data")));
  ExpectTransfersInPieces(imported, "ReadFile", edited.size());
  ExpectTransfersInPieces(imported, "WriteFile", edited.size());
  EXPECT_EQ(ExportEntry(0), edited);
}

}  // namespace
}  // namespace ldporter::testing
