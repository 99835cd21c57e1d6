// A file's lock, taken by ldporter_lock_holder of the build under test as our programs
// take an archive's, and held until the object goes. A shared one is also, on Windows, a
// handle that shares no writing: what the game's is to the archive.
#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

#include "support/program_runner.h"

namespace ldporter::testing {

class HeldLock {
 public:
  // `kind` is "shared" or "exclusive"; `name` the file's, in `folder`.
  HeldLock(const std::filesystem::path& folder, const std::wstring& kind,
           const std::wstring& name = L"LINKDATA_A_ENG.BIN")
      : holder_({kind, name}, folder, true, Launch()) {
    held_ = holder_.PrintsWithin(TheProgram().ConsoleBytes(L"held\n"), std::chrono::seconds(60));
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() { holder_.Finish(); }

  bool Held() const { return held_; }

  // Ends the holder as a crash would, with nothing given back by the holder itself.
  void Kill() {
    holder_.Signal(SIGKILL);
    holder_.Finish();
  }

 private:
  static testing::Launch Launch() {
    testing::Launch launch;
    launch.Run = Launch::Executable::kLockHolder;
    launch.OwnProcessGroup = true;  // under wine, the Windows process too
    return launch;
  }

  RunningProgram holder_;
  bool held_ = false;
};

}  // namespace ldporter::testing
