/*
 * Runs a program in a child process, talks to it through pipes and reports its output and how it
 * ended. The constructor prepares the command line, forks, and lets the child set its folder,
 * environment and limits before exec. A child that fails on the way can only tell the test through
 * its exit status, 125 to 127. From then on Pump does most of the reading and notices the end;
 * EndsWithin, PrintsWithin and Finish differ in how long they let it run. Once ended_ is set the
 * process has been reaped, and its pid must not be used again.
 */
#include "support/program_runner.h"

#include <fcntl.h>
#include <iconv.h>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/utf8.h"

namespace ldporter::testing {
namespace {

std::string ToGbk(std::wstring_view text) {
  std::string utf8 = platform::EncodeUtf8(text);
  iconv_t converter = iconv_open("GBK", "UTF-8");
  // iconv_open reports failure as (iconv_t)-1.
  if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    throw std::runtime_error("iconv has no GBK");
  }
  // GBK needs at most two bytes for a character and UTF-8 at least one, so twice the input is
  // enough.
  std::string out(utf8.size() * 2 + 16, '\0');
  char* in = utf8.data();
  std::size_t inLeft = utf8.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) throw std::runtime_error("text has no GBK form");
  // iconv has counted outLeft down to the room it did not use.
  out.resize(out.size() - outLeft);
  return out;
}

// Reads errno, so it has to follow directly on the call that it checks.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

bool SetLimit(int resource, std::uint64_t value) {
  // The hard limit is lowered with the soft one, so that an unprivileged program cannot raise it
  // again.
  const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  return setrlimit(resource, &limit) == 0;
}

// Root's power to write whatever the permissions say goes from the bounding and the
// inheritable sets, so that the program started next does not get it back.
bool DropPermissionOverride() {
  if (geteuid() != 0) return true;  // permissions hold already
  if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0) return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 spreads the capabilities over two 32-bit words. CAP_DAC_OVERRIDE is number 1, so it
  // is found in word 0 under the mask 2. The sets are read first and written back with that bit
  // cleared, which leaves the other capabilities as they were.
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const std::uint32_t bit = std::uint32_t{1} << (CAP_DAC_OVERRIDE % 32);
  __user_cap_data_struct& word = data[CAP_DAC_OVERRIDE / 32];
  word.effective &= ~bit;
  word.permitted &= ~bit;
  word.inheritable &= ~bit;
  return syscall(SYS_capset, &header, data) == 0;
}

// In the child, before exec; 125 tells the test that a restriction could not be set.
void ApplyRestrictions(const Restrictions& restrictions) {
  bool ok = true;
  if (restrictions.FileSizeLimit) {
    // An ignored signal stays ignored across exec. With the default action, the first write past
    // the limit would kill the program instead of failing.
    ok = signal(SIGXFSZ, SIG_IGN) != SIG_ERR && SetLimit(RLIMIT_FSIZE, *restrictions.FileSizeLimit);
  }
  if (ok && restrictions.AddressSpaceLimit) ok = SetLimit(RLIMIT_AS, *restrictions.AddressSpaceLimit);
  if (ok && restrictions.KeepFilePermissions) ok = DropPermissionOverride();
  if (ok && !restrictions.Processors.empty()) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    for (const unsigned processor : restrictions.Processors) CPU_SET(processor, &allowed);
    ok = sched_setaffinity(0, sizeof allowed, &allowed) == 0;
  }
  // _exit rather than exit: the child holds copies of the test's stdio buffers and exit handlers,
  // which must not be flushed or run a second time.
  if (!ok) _exit(125);
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  // Makes a second close harmless, and marks the pipe as closed for poll.
  fd = -1;
}

}  // namespace

std::string ProgramUnderTest::ConsoleBytes(std::wstring_view text) const {
  return UnderWine() ? ToGbk(text) : platform::EncodeUtf8(text);
}

std::string ProgramUnderTest::WaitPrompt() const {
  // wine's own cmd prints its localised prompt and no line feed when input has ended.
  return UnderWine() ? ToGbk(L"请按任意键继续...") : "Press any key to continue . . . \n";
}

std::wstring ProgramUnderTest::PrintedPath(std::wstring path) const {
  if (UnderWine()) std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

unsigned FirstAvailableProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  Check(sched_getaffinity(0, sizeof allowed, &allowed) == 0, "sched_getaffinity");
  for (unsigned processor = 0; processor < static_cast<unsigned>(CPU_SETSIZE); ++processor) {
    if (CPU_ISSET(processor, &allowed)) return processor;
  }
  throw std::runtime_error("no processor to run on");
}

ProgramUnderTest& TheProgram() {
  // The one instance that the constructors below consult, so its paths must be filled in before a
  // program is started.
  static ProgramUnderTest program;
  return program;
}

RunningProgram::RunningProgram(const std::vector<std::wstring>& arguments, const std::filesystem::path& folder,
                               bool holdStdinOpen, const std::string& locale, const Restrictions& restrictions)
    : RunningProgram(arguments, folder, holdStdinOpen,
                     Launch{Launch::Executable::kUnderTest,
                            TheProgram().UnderWine() ? std::string() : locale,
                            restrictions,
                            {},
                            false}) {}

RunningProgram::RunningProgram(const std::vector<std::wstring>& arguments, const std::filesystem::path& folder,
                               bool holdStdinOpen, const Launch& launch) {
  const ProgramUnderTest& program = TheProgram();
  const std::string& executable = launch.Run == Launch::Executable::kCompanion    ? program.Companion
                                  : launch.Run == Launch::Executable::kLockHolder ? program.LockHolder
                                                                                  : program.Program;
  if (executable.empty()) {
    throw std::runtime_error("no program given: pass --program=<path> (and --companion=<path>, --lock-holder=<path>)");
  }
  // The shorter constructor leaves the language empty under wine, which ends up as zh_CN.UTF-8
  // here whatever locale its caller passed.
  const std::string language = !launch.Language.empty() ? launch.Language
                               : program.UnderWine()    ? "zh_CN.UTF-8"
                                                        : "C.UTF-8";
  std::vector<std::string> argv = launch.Prefix;
  if (program.UnderWine()) argv.emplace_back("wine");
  // Made absolute because the child changes its folder before exec, where a relative path would
  // lead elsewhere.
  argv.push_back(std::filesystem::absolute(executable).string());
  for (const std::wstring& argument : arguments) argv.push_back(platform::EncodeUtf8(argument));

  int inPipe[2] = {-1, -1};
  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  // The pipe ends close at exec, while the copies that dup2 makes stay open. A program that
  // inherited the write end of its own input would never see that input end.
  Check(pipe2(inPipe, O_CLOEXEC) == 0 && pipe2(outPipe, O_CLOEXEC) == 0 && pipe2(errPipe, O_CLOEXEC) == 0, "pipe");
  pid_ = fork();
  Check(pid_ >= 0, "fork");
  if (pid_ == 0) {
    const int input = holdStdinOpen ? inPipe[0] : open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(126);
    if (program.UnderWine()) {
      setenv("WINEPREFIX", program.WinePrefix.c_str(), 1);
      setenv("WINEARCH", program.WineArch.c_str(), 1);
      setenv("WINEDEBUG", launch.TraceWineFileCalls ? "-all,trace+file" : "-all", 1);
    }
    setenv("LANG", language.c_str(), 1);
    // These take precedence over LANG, so a value inherited from the test runner would undo the
    // line above.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("LC_MESSAGES");
    // As a shell starts the programs of a pipeline, whatever the test runner ignores.
    signal(SIGPIPE, SIG_DFL);
    if (launch.OwnProcessGroup && setpgid(0, 0) != 0) _exit(125);
    ApplyRestrictions(launch.Limits);
    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    for (std::string& item : argv) raw.push_back(item.data());
    raw.push_back(nullptr);
    // Searches PATH for a bare name such as "wine", and returns only if it failed.
    execvp(raw[0], raw.data());
    _exit(127);
  }
  // In both processes, so that the group is there before either goes on (the child's
  // exec makes the parent's call fail, and the child's own has then been made).
  ownProcessGroup_ = launch.OwnProcessGroup;
  if (ownProcessGroup_) setpgid(pid_, pid_);
  // The child's ends are closed here; as long as this process held a write end, reading would
  // never report the end of the output.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  stdoutFd_ = outPipe[0];
  stderrFd_ = errPipe[0];
  stdinFd_ = inPipe[1];
  if (!holdStdinOpen) CloseStdin();
}

RunningProgram::~RunningProgram() {
  // A process already waited for is left alone, since its pid may belong to another by now.
  // Otherwise the wait after the kill keeps a zombie from staying behind.
  if (!ended_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  CloseStdin();
  CloseFd(stdoutFd_);
  CloseFd(stderrFd_);
}

void RunningProgram::CloseStdin() { CloseFd(stdinFd_); }

void RunningProgram::WriteToStdin(std::string_view bytes) {
  // One write has to take all the bytes; a partial one counts as a failure.
  Check(write(stdinFd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write to stdin");
}

// A negative pid addresses a whole group: with pid_ 1234, kill(-1234) reaches each process in
// group 1234.
void RunningProgram::Signal(int signal) { Check(kill(ownProcessGroup_ ? -pid_ : pid_, signal) == 0, "kill"); }

// Collects output until the program has ended or the deadline has passed. Output is
// read until the program ends, and then only what is already there: a process that
// inherited the pipes (wine starts a few) must not keep the test waiting.
bool RunningProgram::Pump(std::chrono::steady_clock::time_point deadline) {
  char buffer[65536];
  while (true) {
    // The end is looked for before the pipes are read, so what the program wrote last is already
    // in them when the reading below empties them.
    if (!ended_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        // An exit with 3 gives status 3 and signal 0; death by SIGKILL gives status -1 and signal
        // 9.
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      }
    }
    const auto now = std::chrono::steady_clock::now();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // At most 20 ms, so that the end is noticed soon even when nothing is printed. With 500 ms
    // left it waits 20, with 7 left it waits 7, and past the deadline or after the end it only
    // looks.
    const int waitMs = ended_ ? 0 : static_cast<int>(std::clamp<long long>(left, 0, 20));
    pollfd items[2] = {{stdoutFd_, POLLIN, 0}, {stderrFd_, POLLIN, 0}};
    bool gotSome = false;
    if (poll(items, 2, waitMs) > 0) {  // closed pipes (fd -1) are passed over by poll
      std::string* sinks[2] = {&output_, &errors_};
      int* sources[2] = {&stdoutFd_, &stderrFd_};
      for (int i = 0; i < 2; ++i) {
        // A hang-up counts as well as data: the read then fetches what is left, or reports the
        // end.
        if (items[i].revents == 0) continue;
        const ssize_t got = read(*sources[i], buffer, sizeof buffer);
        if (got > 0) {
          sinks[i]->append(buffer, static_cast<std::size_t>(got));
          gotSome = true;
        } else {
          CloseFd(*sources[i]);  // every writer has closed it
        }
      }
    }
    // The end and the deadline are acted on only in a round that read nothing, so output still in
    // the pipes is not cut off.
    if (gotSome) continue;
    if (ended_) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
}

bool RunningProgram::EndsWithin(std::chrono::milliseconds limit) {
  return Pump(std::chrono::steady_clock::now() + limit);
}

bool RunningProgram::PrintsWithin(std::string_view tail, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Only the very end of the output counts: text that has already been followed by more does not
  // match.
  while (!output_.ends_with(tail)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // In slices of at most 50 ms, because Pump itself does not look for the tail and would wait
    // out the whole limit on a program that sits at a prompt.
    Pump(std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
  }
  return true;
}

bool RunningProgram::CloseOutputAfterFirstLine(std::chrono::milliseconds limit) {
  // Read here, not by Pump, which goes on for as long as output keeps coming.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  // A line that Pump collected earlier counts too, and then nothing is read. Bytes that arrive in
  // one read behind the line feed are kept in output_.
  while (output_.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd item{stdoutFd_, POLLIN, 0};
    if (left <= 0 || poll(&item, 1, static_cast<int>(left)) <= 0) return false;
    const ssize_t got = read(stdoutFd_, buffer, sizeof buffer);
    if (got <= 0) return false;  // the program closed its output without a whole line
    output_.append(buffer, static_cast<std::size_t>(got));
  }
  // Pump passes over the closed descriptor from now on and goes on collecting standard error.
  CloseFd(stdoutFd_);
  return true;
}

RunOutcome RunningProgram::Finish(std::chrono::seconds limit) {
  // Comes before the wait, so that a program still reading its input meets the end of it and can
  // finish.
  CloseStdin();
  if (!Pump(std::chrono::steady_clock::now() + limit)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Keeps the destructor from signalling a pid that has been reaped. signal_ stays 0, so a
    // timeout reads as status -1 with signal 0, unlike a program that died of a signal by itself.
    ended_ = true;
    exitStatus_ = -1;
  }
  return {exitStatus_, signal_, output_, errors_};
}

RunOutcome RunProgram(const std::vector<std::wstring>& arguments, const std::filesystem::path& folder,
                      const std::string& locale) {
  RunningProgram running(arguments, folder, false, locale);
  return running.Finish();
}

RunOutcome RunProgram(const std::vector<std::wstring>& arguments, const std::filesystem::path& folder,
                      const Restrictions& restrictions) {
  // The locale is spelled out only to reach the parameter behind it.
  RunningProgram running(arguments, folder, false, "C.UTF-8", restrictions);
  return running.Finish();
}

RunOutcome RunProgram(const std::vector<std::wstring>& arguments, const std::filesystem::path& folder,
                      const Launch& launch) {
  // Goes straight to the constructor that takes a Launch, so its Language holds under wine too.
  RunningProgram running(arguments, folder, false, launch);
  return running.Finish();
}

}  // namespace ldporter::testing
