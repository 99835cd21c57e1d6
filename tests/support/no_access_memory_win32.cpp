#include <windows.h>

#include "support/no_access_memory.h"

namespace ldporter::testing {

NoAccessMemory::NoAccessMemory(std::size_t size) {
  // Reserved only: nothing is committed behind it.
  void* base = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
  if (base == nullptr) return;
  base_ = base;
  size_ = size;
}

NoAccessMemory::~NoAccessMemory() {
  if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
}

}  // namespace ldporter::testing
