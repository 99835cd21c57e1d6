// How many long works the window has started and ended, kept in two window properties
// (kWorksStartedProperty, kWorksEndedProperty) that another process can read at any time,
// however busy the window is: the window's tests tell by them whether the work a command
// started still runs.
#pragma once

#include <windows.h>

#include <cstdint>

namespace ldporter::gui {

class WorkCounters {
 public:
  void Started(HWND window);
  void Ended(HWND window);
  // Before the window is destroyed.
  static void Remove(HWND window);

  // What the properties of a window, of this process or another, read (0 before any work).
  static std::uintptr_t StartedOf(HWND window);
  static std::uintptr_t EndedOf(HWND window);

 private:
  std::uintptr_t started_ = 0;
  std::uintptr_t ended_ = 0;
};

}  // namespace ldporter::gui
