// The programs write a file's bytes in pieces of one fixed size (large writes are slow to
// land in the system's file cache), and the Windows programs read in calls of a few MiB
// each: older Windows (XP, 32-bit systems) can refuse a single ReadFile of tens of MiB for
// want of system resources. wine's trace of the file calls, and strace natively, show the
// size of each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/import_workspace.h"
#include "e2e/system_call_trace.h"
#include "platform/memory_settings.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

constexpr std::uint64_t kLargestRead = std::uint64_t{8} << 20;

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

// The sizes of the writes and of the copies from file to file that strace logged in `log`.
std::vector<std::uint64_t> WriteSizes(const std::filesystem::path& log) {
  std::vector<std::uint64_t> sizes;
  for (const TracedCall& call : ReadSystemCallTrace(log)) {
    if (call.Name == "pwrite64" || call.Name == "copy_file_range") sizes.push_back(call.Length);
  }
  return sizes;
}

// Every call moved at most `largest` bytes, and together at least `bytes`.
void ExpectTransfersInPieces(const std::vector<std::uint64_t>& sizes, std::uint64_t largest, std::uint64_t bytes,
                             std::string_view function) {
  EXPECT_GE(std::accumulate(sizes.begin(), sizes.end(), std::uint64_t{0}), bytes) << function << " moved too little";
  EXPECT_LE(sizes.empty() ? 0 : *std::ranges::max_element(sizes), largest) << function;
}

class TransferSizeE2eTest : public ImportWorkspace {
 protected:
  // Runs the program with its file calls traced, and checks the size of each call: wine's
  // ReadFile and WriteFile, the native program's writes and copies.
  RunOutcome RunTraced(const std::vector<std::wstring>& arguments, std::uint64_t bytes) const {
    Launch tracing;
    const std::filesystem::path log = Folder() / "trace.log";
    if (TheProgram().UnderWine()) {
      tracing.TraceWineFileCalls = true;
    } else {
      tracing.Prefix = {"strace", "-f", "-qq", "-e", "trace=pwrite64,copy_file_range", "-o", log.string()};
    }
    RunOutcome outcome = RunProgram(arguments, Folder(), tracing);
    if (TheProgram().UnderWine()) {
      ExpectTransfersInPieces(CallSizes(outcome.Errors, "ReadFile"), kLargestRead, bytes, "ReadFile");
      ExpectTransfersInPieces(CallSizes(outcome.Errors, "WriteFile"), kWritePieceSize, bytes, "WriteFile");
    } else {
      ExpectTransfersInPieces(WriteSizes(log), kWritePieceSize, bytes, "pwrite64");
    }
    return outcome;
  }
};

TEST_F(TransferSizeE2eTest, ExportAndImportWriteEntriesInPieces) {
  // Its leak check at the end fails the run.
  if (TheProgram().Sanitized()) GTEST_SKIP() << "LeakSanitizer does not work under a tracer";
  const Bytes old = NoiseContent(std::size_t{20} << 20, 70);
  WriteArchive(ArchiveBuilder().Plain(old).Build());

  RunTraced({L"e", L"3", L"0", L"0"}, old.size());
  EXPECT_EQ(ReadFileBytes(Folder() / "Extracted" / "A" / "00000.data"), old);

  const Bytes edited = NoiseContent(std::size_t{24} << 20, 71);  // appended
  PutImportFile({"00000.data", edited});
  const RunOutcome imported = RunTraced({L"i", L"3"}, edited.size());
  EXPECT_EQ(imported.Output, ImportOutput(ImportedLine(kPlainAppended, "00000.data")));
  EXPECT_EQ(ExportEntry(0), edited);
}

}  // namespace
}  // namespace ldporter::testing
