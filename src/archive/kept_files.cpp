#include "archive/kept_files.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace ldporter {

void KeptFiles::Expect(const std::vector<std::uint64_t>& lengths) {
  Clear();
  longestFrom_.assign(lengths.size() + 1, 0);
  for (std::size_t i = lengths.size(); i-- > 0;) longestFrom_[i] = std::max(lengths[i], longestFrom_[i + 1]);
  bound_ = PreparedAtMost(longestFrom_[0]);
}

void KeptFiles::Offer(std::size_t index, const std::wstring& name, const std::optional<platform::FileStamp>& stamp,
                      bool compressed, PreparedFile&& file) {
  if (!stamp || file.Result != PreparedFile::Outcome::kReady || index + 1 >= longestFrom_.size()) return;
  // Each file after this one may yet need three times its length beside what is kept.
  const std::uint64_t wanted = held_ + file.Data.size() + 3 * longestFrom_[index + 1];
  if (wanted > bound_ || kept_.contains(name)) return;
  held_ += file.Data.size();
  kept_.emplace(name, Kept{index, *stamp, compressed, std::move(file)});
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
