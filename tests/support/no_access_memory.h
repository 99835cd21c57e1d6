// Address space that is reserved but never made readable: touching any of its bytes
// crashes the process. A span over it shows that code handed a huge input decides on its
// length alone, without reading or copying a byte of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ldporter::testing {

class NoAccessMemory {
 public:
  explicit NoAccessMemory(std::size_t size);
  ~NoAccessMemory();
  NoAccessMemory(const NoAccessMemory&) = delete;
  NoAccessMemory& operator=(const NoAccessMemory&) = delete;

  // Empty when the address space could not be reserved.
  std::span<const std::uint8_t> View() const { return {static_cast<const std::uint8_t*>(base_), size_}; }

 private:
  void* base_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace ldporter::testing
