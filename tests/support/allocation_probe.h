// Watches every operator new of the program (this unit replaces it): the largest single
// request made while a probe is alive, which shows what a call allocates without trusting
// its code; and requests made to fail, which show what a call does when memory runs out:
// after a number of them, or above a size. Linking this unit in changes nothing else: the
// replacement is malloc and free.
#pragma once

#include <cstddef>

namespace ldporter::testing {

class AllocationProbe {
 public:
  AllocationProbe();
  ~AllocationProbe();
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;

  std::size_t LargestRequest() const;
};

// While alive, lets `allowed` more requests of operator new through and fails every one
// after them with std::bad_alloc, as when memory has run out.
class FailingAllocations {
 public:
  explicit FailingAllocations(std::size_t allowed);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
};

// While alive, every request larger than `limit` fails (std::bad_alloc), as on a system
// that has no block that large to give.
class AllocationRefusal {
 public:
  explicit AllocationRefusal(std::size_t limit);
  ~AllocationRefusal();
  AllocationRefusal(const AllocationRefusal&) = delete;
  AllocationRefusal& operator=(const AllocationRefusal&) = delete;
};

}  // namespace ldporter::testing
