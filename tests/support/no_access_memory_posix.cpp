#include <sys/mman.h>

#include "support/no_access_memory.h"

namespace ldporter::testing {

NoAccessMemory::NoAccessMemory(std::size_t size) {
  // Reserved only: no memory and no swap stand behind it.
  void* base = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return;
  base_ = base;
  size_ = size;
}

NoAccessMemory::~NoAccessMemory() {
  if (base_ != nullptr) munmap(base_, size_);
}

}  // namespace ldporter::testing
