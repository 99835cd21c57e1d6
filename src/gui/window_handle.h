// An HWND owned by the object that made it: destroyed with it.
#pragma once

#include <windows.h>

#include <utility>

namespace ldporter::gui {

class WindowHandle {
 public:
  WindowHandle() = default;
  explicit WindowHandle(HWND hwnd) : hwnd_(hwnd) {}
  // A child is gone already when its parent was destroyed first.
  ~WindowHandle() {
    if (hwnd_ != nullptr && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  WindowHandle(WindowHandle&& other) noexcept : hwnd_(other.hwnd_) { other.hwnd_ = nullptr; }
  WindowHandle& operator=(WindowHandle&& other) noexcept {
    std::swap(hwnd_, other.hwnd_);
    return *this;
  }
  WindowHandle(const WindowHandle&) = delete;
  WindowHandle& operator=(const WindowHandle&) = delete;

  HWND Get() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace ldporter::gui
