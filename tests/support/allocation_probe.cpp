/*
 * Replaces the program's operator new and delete with malloc and free, and lets scoped objects
 * watch the requests or make them fail. The objects hold no data: they set the atomics below,
 * which each operator new reads, on whichever thread it runs. Two live objects of one kind would
 * therefore share one state, and the end of either resets it for both.
 */
#include "support/allocation_probe.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace ldporter::testing {
namespace {

std::atomic<bool> g_probing{false};
std::atomic<std::size_t> g_largestRequest{0};
std::atomic<bool> g_failing{false};
std::atomic<std::size_t> g_allowedRequests{0};
std::atomic<std::size_t> g_refusedAbove{SIZE_MAX};

void Note(std::size_t size) {
  if (!g_probing.load(std::memory_order_relaxed)) return;
  std::size_t largest = g_largestRequest.load(std::memory_order_relaxed);
  // A failed exchange reloads the current maximum, so the loop ends once this size is stored or
  // another thread has stored one at least as large.
  while (size > largest && !g_largestRequest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
  }
}

// Counts a request off the allowed ones while failing is on; true when none is left.
bool Refused() {
  if (!g_failing.load(std::memory_order_relaxed)) return false;
  std::size_t left = g_allowedRequests.load(std::memory_order_relaxed);
  // With 2 allowed, two requests take the count to 1 and 0, and the third finds 0 and is refused.
  // The count never wraps below zero.
  while (left > 0 && !g_allowedRequests.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
  }
  return left == 0;
}

bool IsRefused(std::size_t size) { return size > g_refusedAbove.load(std::memory_order_relaxed); }

}  // namespace

AllocationProbe::AllocationProbe() {
  g_largestRequest = 0;
  g_probing = true;
}

AllocationProbe::~AllocationProbe() { g_probing = false; }

std::size_t AllocationProbe::LargestRequest() const { return g_largestRequest; }

FailingAllocations::FailingAllocations(std::size_t allowed) {
  g_allowedRequests = allowed;
  g_failing = true;
}

FailingAllocations::~FailingAllocations() { g_failing = false; }

AllocationRefusal::AllocationRefusal(std::size_t limit) { g_refusedAbove = limit; }

AllocationRefusal::~AllocationRefusal() { g_refusedAbove = SIZE_MAX; }

}  // namespace ldporter::testing

// The array and nothrow forms of the standard library call these.
void* operator new(std::size_t size) {
  // Noted before any refusal, so the probe also sees requests that fail.
  ldporter::testing::Note(size);
  if (ldporter::testing::Refused() || ldporter::testing::IsRefused(size)) throw std::bad_alloc();
  for (;;) {
    // malloc may return null for 0 bytes, but operator new must return a real pointer.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }
