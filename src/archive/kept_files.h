// The files an import's plan prepared, kept for the run that follows it, so that the run
// need not read and encode them again. What is kept stays within what the run could hold
// at once anyway (PreparedAtMost its longest file), counted with everything prepared
// beside it. The plan prepares the files longest first, which leaves the most room for
// them: whatever it keeps, each file after it may need three times its length, and so may
// each file it does not keep, which the run prepares again beside the files kept for the
// places after it. The run, before it prepares a file that is not kept, lets go of the
// kept files it would reach last until that file fits (only a file that has grown since
// the plan needs it). A file written since the plan read it is prepared again.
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

  // The places of the files of some length, in the order the plan prepares them to keep
  // them: longest first, and of equal lengths the earlier place first.
  const std::vector<std::size_t>& PreparationOrder() const { return order_; }

  // Keeps the prepared file at `index` of the run's order, the next of PreparationOrder,
  // whose `stamp` was taken before it was read (nothing when it could not be), when it
  // fits beside what is kept and what the files after it and those not kept may need.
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

  bool Fits(std::size_t index, std::uint64_t length) const;

  std::map<std::wstring, Kept> kept_;
  std::vector<std::uint64_t> lengths_;           // by place in the run's order
  std::vector<std::size_t> order_;               // the places, in the order they are prepared
  std::size_t offered_ = 0;                      // how many of order_ have been offered
  std::map<std::size_t, std::uint64_t> keptAt_;  // the bytes kept for each place, as offered
  // Of the files offered and not kept: the longest, the earliest place, and the bytes kept
  // for the places after that one.
  std::uint64_t longestNotKept_ = 0;
  std::optional<std::size_t> earliestNotKept_;
  std::uint64_t heldAfterEarliest_ = 0;
  std::uint64_t bound_ = 0;
  std::uint64_t held_ = 0;
};

}  // namespace ldporter
