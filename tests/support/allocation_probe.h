// Watches every operator new of the program (this unit replaces it): the largest single
// request made while a probe is alive. Shows what a call allocates without trusting its
// code. Linking this unit in changes nothing else: the replacement is malloc and free.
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

}  // namespace ldporter::testing
