// Starts the program under test in a folder of the test's choosing and collects what it
// prints. The program comes from the test binary's command line (see ProgramUnderTest),
// so that the same tests run the native build and both Windows builds under wine.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ldporter::testing {

struct ProgramUnderTest {
  std::string Program;     // path of the executable
  std::string Companion;   // for ldkit's tests: ldporter of the same build
  std::string LockHolder;  // ldporter_lock_holder of the same build
  std::string WinePrefix;  // set for a Windows executable, which then runs under wine
  std::string WineArch;    // win64 or win32

  bool UnderWine() const { return !WinePrefix.empty(); }

  // A native program of a sanitized build: its sanitizers reserve terabytes of address
  // space at its start, and a failed allocation ends it instead of throwing.
  bool Sanitized() const { return !UnderWine() && LDPORTER_NATIVE_PROGRAMS_SANITIZED != 0; }

  // The bytes that the program writes for `text` on this platform's redirected console:
  // UTF-8 natively (the tests run it in a UTF-8 locale), code page 936 under wine.
  std::string ConsoleBytes(std::wstring_view text) const;

  // What the wait for a key prints, with standard input at its end.
  std::string WaitPrompt() const;

  // A relative path written with "/" as the program prints it: with "\\" under wine.
  std::wstring PrintedPath(std::wstring path) const;
};

// Set once by the test binary's main function.
ProgramUnderTest& TheProgram();

struct RunOutcome {
  int ExitStatus = -1;  // -1 when the program was killed or did not end in time
  int Signal = 0;       // the signal that ended it, when one did
  std::string Output;   // standard output, byte for byte
  std::string Errors;   // standard error, for diagnosing a failure
};

// Real limits that the program meets, set in its process before it starts (wine's
// processes inherit them), so that its writes and allocations truly fail.
struct Restrictions {
  // RLIMIT_FSIZE, with SIGXFSZ ignored: a write that would take a file past this many bytes
  // writes what fits and then fails with EFBIG, as on a full disk.
  std::optional<std::uint64_t> FileSizeLimit;
  // RLIMIT_AS: the address space, which bounds what the program can allocate (native
  // programs only: wine reserves far more at its start).
  std::optional<std::uint64_t> AddressSpaceLimit;
  // Without CAP_DAC_OVERRIDE, so that file permissions hold for root too, as they do for
  // every other user. (wine's server, which opens the files of the Windows programs, always
  // runs without it: see scripts/wine-prefix.)
  bool KeepFilePermissions = false;
  // The processors the program may run on (sched_setaffinity; wine's processes inherit it
  // as their affinity mask). Empty: those of the test.
  std::vector<unsigned> Processors;
};

// The first processor that the test itself may run on.
unsigned FirstAvailableProcessor();

// How a test starts a program other than as RunProgram does.
struct Launch {
  enum class Executable { kUnderTest, kCompanion, kLockHolder };
  Executable Run = Executable::kUnderTest;  // ProgramUnderTest's program of that name
  // LANG, natively and under wine alike (where it also sets the code page: zh_CN.UTF-8 gives
  // 936); empty: C.UTF-8 natively, zh_CN.UTF-8 under wine.
  std::string Language;
  Restrictions Limits;
  // A native program's command line goes behind these, as behind a tracer's ("strace", ...).
  std::vector<std::string> Prefix;
  // The program, and every process it starts, in a process group of its own, which
  // RunningProgram::Signal reaches: under wine the Windows program is a process that the
  // one started leaves behind.
  bool OwnProcessGroup = false;
  // A Windows program's file calls (ReadFile, WriteFile, ...), one line each, traced by
  // wine on standard error.
  bool TraceWineFileCalls = false;
};

class RunningProgram {
 public:
  RunningProgram(const std::vector<std::wstring>& arguments, const std::filesystem::path& folder, bool holdStdinOpen,
                 const Launch& launch);
  // Starts the program with `arguments` in `folder`. With `holdStdinOpen`, standard input
  // is a pipe that stays open until Finish; otherwise it is at its end from the start.
  // `locale` sets LANG for a native program (wine always gets zh_CN.UTF-8).
  RunningProgram(const std::vector<std::wstring>& arguments, const std::filesystem::path& folder, bool holdStdinOpen,
                 const std::string& locale = "C.UTF-8", const Restrictions& restrictions = {});
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // True when the program ends within `limit`; its output is collected meanwhile.
  bool EndsWithin(std::chrono::milliseconds limit);

  // True once the output so far ends with `tail`, false if that takes longer than `limit`.
  bool PrintsWithin(std::string_view tail, std::chrono::milliseconds limit);

  // Reads until a whole line has come and then closes standard output, as a reader such
  // as `head -n 1` does: what the program writes afterwards has no reader. False when no
  // line comes within `limit`.
  bool CloseOutputAfterFirstLine(std::chrono::milliseconds limit);

  void WriteToStdin(std::string_view bytes);

  // Sends `signal` to the program: to its process group, when it has one of its own.
  void Signal(int signal);

  // Closes standard input, waits for the end (killing the program after `limit`).
  RunOutcome Finish(std::chrono::seconds limit = std::chrono::seconds(120));

 private:
  bool Pump(std::chrono::steady_clock::time_point deadline);
  void CloseStdin();

  pid_t pid_ = -1;
  bool ownProcessGroup_ = false;
  int stdinFd_ = -1;
  int stdoutFd_ = -1;
  int stderrFd_ = -1;
  int exitStatus_ = -1;
  int signal_ = 0;
  bool ended_ = false;
  std::string output_;
  std::string errors_;
};

// Runs to the end with standard input at its end.
RunOutcome RunProgram(const std::vector<std::wstring>& arguments, const std::filesystem::path& folder,
                      const std::string& locale = "C.UTF-8");
RunOutcome RunProgram(const std::vector<std::wstring>& arguments, const std::filesystem::path& folder,
                      const Restrictions& restrictions);
RunOutcome RunProgram(const std::vector<std::wstring>& arguments, const std::filesystem::path& folder,
                      const Launch& launch);

}  // namespace ldporter::testing
