#include "archive/kept_files.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace ldporter {

void KeptFiles::Expect(const std::vector<std::uint64_t>& lengths) {
  Clear();
  lengths_ = lengths;
  order_.clear();
  for (std::size_t index = 0; index < lengths.size(); ++index) {
    if (lengths[index] > 0) order_.push_back(index);
  }
  std::ranges::sort(order_, [&lengths](std::size_t a, std::size_t b) {
    return lengths[a] != lengths[b] ? lengths[a] > lengths[b] : a < b;
  });
  offered_ = 0;
  keptAt_.clear();
  longestNotKept_ = 0;
  earliestNotKept_.reset();
  heldAfterEarliest_ = 0;
  bound_ = PreparedAtMost(order_.empty() ? 0 : lengths[order_.front()]);
}

// Whether `length` bytes more may be kept for place `index`: beside what is kept, the next
// file of the order must still be prepared by the plan; and in the run each file not kept
// is prepared beside the files kept for the places after it, which a file kept for a later
// place adds to (counted for all of them as for the earliest place and the longest file).
bool KeptFiles::Fits(std::size_t index, std::uint64_t length) const {
  const std::uint64_t stillToCome = offered_ < order_.size() ? lengths_[order_[offered_]] : 0;
  if (held_ + length + 3 * stillToCome > bound_) return false;
  if (!earliestNotKept_ || index < *earliestNotKept_) return true;
  return heldAfterEarliest_ + length + 3 * longestNotKept_ <= bound_;
}

void KeptFiles::Offer(std::size_t index, const std::wstring& name, const std::optional<platform::FileStamp>& stamp,
                      bool compressed, PreparedFile&& file) {
  if (offered_ >= order_.size() || order_[offered_] != index) return;
  ++offered_;
  const std::uint64_t length = file.Data.size();
  if (stamp && file.Result == PreparedFile::Outcome::kReady && !kept_.contains(name) && Fits(index, length)) {
    held_ += length;
    keptAt_.emplace(index, length);
    if (earliestNotKept_ && index > *earliestNotKept_) heldAfterEarliest_ += length;
    kept_.emplace(name, Kept{index, *stamp, compressed, std::move(file)});
    return;
  }
  longestNotKept_ = std::max(longestNotKept_, lengths_[index]);
  if (earliestNotKept_ && index >= *earliestNotKept_) return;
  // The files kept between this place and the earliest before it count now too.
  const auto end = earliestNotKept_ ? keptAt_.upper_bound(*earliestNotKept_) : keptAt_.end();
  for (auto kept = keptAt_.upper_bound(index); kept != end; ++kept) heldAfterEarliest_ += kept->second;
  earliestNotKept_ = index;
}

std::optional<PreparedFile> KeptFiles::Take(const std::wstring& name, const std::wstring& path, bool compressed) {
  const auto found = kept_.find(name);
  if (found == kept_.end()) return std::nullopt;
  Kept kept = std::move(found->second);
  kept_.erase(found);
  held_ -= kept.File.Data.size();
  if (kept.Compressed != compressed || platform::StampOf(path) != kept.Stamp) return std::nullopt;
  return std::move(kept.File);
}

void KeptFiles::MakeRoomFor(std::uint64_t length) {
  const std::uint64_t needed = 3 * std::min<std::uint64_t>(length, std::numeric_limits<std::uint32_t>::max());
  while (!kept_.empty() && held_ + needed > bound_) {
    const auto last = std::ranges::max_element(kept_, {}, [](const auto& item) { return item.second.Index; });
    held_ -= last->second.File.Data.size();
    kept_.erase(last);
  }
}

void KeptFiles::Clear() {
  kept_.clear();
  held_ = 0;
}

}  // namespace ldporter
