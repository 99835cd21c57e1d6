/*
 * Keeps two rising counts as window properties whose HANDLE is the number itself, with no memory
 * behind it. The object holds the counts and publishes the new value at each start and end, while
 * the static readers need only a window.
 */
#include "gui/work_counters.h"

#include "gui/app_messages.h"

namespace ldporter::gui {
namespace {

// A property holds a HANDLE: here it is a count.
void Publish(HWND window, const wchar_t* property, std::uintptr_t count) {
  SetPropW(window, property, reinterpret_cast<HANDLE>(count));
}

std::uintptr_t Read(HWND window, const wchar_t* property) {
  // GetPropW gives null for a property that was never set, which reads as 0.
  return reinterpret_cast<std::uintptr_t>(GetPropW(window, property));
}

}  // namespace

void WorkCounters::Started(HWND window) { Publish(window, kWorksStartedProperty, ++started_); }

void WorkCounters::Ended(HWND window) { Publish(window, kWorksEndedProperty, ++ended_); }

void WorkCounters::Remove(HWND window) {
  RemovePropW(window, kWorksStartedProperty);
  RemovePropW(window, kWorksEndedProperty);
}

std::uintptr_t WorkCounters::StartedOf(HWND window) { return Read(window, kWorksStartedProperty); }

std::uintptr_t WorkCounters::EndedOf(HWND window) { return Read(window, kWorksEndedProperty); }

}  // namespace ldporter::gui
