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
  std::ranges::stable_sort(order_, std::ranges::greater{}, [&lengths](std::size_t index) { return lengths[index]; });
  offered_ = 0;
  notKept_.clear();
  bound_ = PreparedAtMost(order_.empty() ? 0 : lengths[order_.front()]);
}

std::uint64_t KeptFiles::HeldAfter(std::size_t index) const {
  std::uint64_t held = 0;
  for (const auto& [name, kept] : kept_) {
    if (kept.Index > index) held += kept.File.Data.size();
  }
  return held;
}

// Whether `length` bytes more may be kept for `index`: beside what is kept, the next file
// of the order must still be prepared by the plan, and each file not kept by the run, at
// its place, beside the files kept for the places after it.
bool KeptFiles::Fits(std::size_t index, std::uint64_t length) const {
  const std::uint64_t stillToCome = offered_ < order_.size() ? lengths_[order_[offered_]] : 0;
  if (held_ + length + 3 * stillToCome > bound_) return false;
  for (const NotKept& file : notKept_) {
    if (held_ + length + 3 * file.Length <= bound_) break;  // and every shorter one
    if (file.Index < index && HeldAfter(file.Index) + length + 3 * file.Length > bound_) return false;
  }
  return true;
}

void KeptFiles::Offer(std::size_t index, const std::wstring& name, const std::optional<platform::FileStamp>& stamp,
                      bool compressed, PreparedFile&& file) {
  if (offered_ >= order_.size() || order_[offered_] != index) return;
  ++offered_;
  if (stamp && file.Result == PreparedFile::Outcome::kReady && !kept_.contains(name) && Fits(index, file.Data.size())) {
    held_ += file.Data.size();
    kept_.emplace(name, Kept{index, *stamp, compressed, std::move(file)});
  } else {
    notKept_.push_back({index, lengths_[index]});
  }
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
