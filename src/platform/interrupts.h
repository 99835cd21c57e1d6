// Interrupts for the platform seam: Ctrl+C, Ctrl+Break and a console window closed on
// Windows; SIGINT, SIGTERM and SIGHUP on POSIX. Import changes the archive in steps that
// belong together (a file's data, then its record); an interrupt must not come between them.
#pragma once

namespace ldporter::platform {

// While it lives, an interrupt that comes while steps are held is put off until they are
// done, and then ends the operation instead of the process; one that comes at any other
// time ends the process at once, as it would without a shield. One shield at a time.
class InterruptShield {
 public:
  InterruptShield();
  ~InterruptShield();
  InterruptShield(const InterruptShield&) = delete;
  InterruptShield& operator=(const InterruptShield&) = delete;

  // Before the steps: false when an interrupt has already come and nothing more is to be done.
  bool Hold();
  // After them: false when an interrupt came while they were held.
  bool Release();
  // While they are held: true once an interrupt has come and waits for them, so that a
  // long step (a copy of gigabytes) can end early.
  bool Interrupted() const;
};

// Ends the process the way the interrupt that ended the operation would have ended it.
[[noreturn]] void EndAsInterrupted();

// An interrupt as the user gives it (SIGINT; on Windows, Ctrl+C as the system hands it to
// the process), for tests.
void RaiseInterrupt();

}  // namespace ldporter::platform
