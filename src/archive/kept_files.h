// The files an import's plan prepared, kept for the run that follows it, so that the run
// need not read and encode them again. What is kept stays within what the run could hold
// at once anyway (PreparedAtMost its longest file), counted with everything prepared
// beside it: by the plan, each file after it may need three times its length; the run,
// before it prepares a file that is not kept, lets go of the kept files it would reach
// last until that file fits. A file written since the plan read it is prepared again.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/prepared_file.h"
#include "platform/platform.h"

namespace ldporter {

class KeptFiles {
 public:
  // Starts afresh for a plan whose files, by their place in the order it takes them, are
  // `lengths` bytes long (0 for a name it prepares nothing of).
  void Expect(const std::vector<std::uint64_t>& lengths);

  // Keeps the prepared file at `index` of that order, whose `stamp` was taken before it
  // was read (nothing when it could not be), when it fits beside what is kept and what
  // the files after it may need.
  void Offer(std::size_t index, const std::wstring& name, const std::optional<platform::FileStamp>& stamp,
             bool compressed, PreparedFile&& file);

  bool Holds(const std::wstring& name) const { return kept_.contains(name); }

  // The file of that name, prepared for an entry compressed or not as `compressed` says,
  // when it is kept and the file at `path` has not been written since; it is kept no more.
  std::optional<PreparedFile> Take(const std::wstring& name, const std::wstring& path, bool compressed);

  // Lets go of the files kept for the latest places in the order until a file of
  // `length` bytes can be prepared beside the others.
  void MakeRoomFor(std::uint64_t length);

  // The bytes of the files kept.
  std::uint64_t Held() const { return held_; }

  void Clear();

 private:
  struct Kept {
    std::size_t Index = 0;
    platform::FileStamp Stamp;
    bool Compressed = false;
    PreparedFile File;
  };

  std::map<std::wstring, Kept> kept_;
  std::vector<std::uint64_t> longestFrom_;  // at i: the longest file at i or after it
  std::uint64_t bound_ = 0;
  std::uint64_t held_ = 0;
};

}  // namespace ldporter
