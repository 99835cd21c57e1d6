#include "support/mixed_archive.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "common/little_endian.h"
#include "common/thread_pool.h"
#include "platform/threads.h"
#include "support/archive_builder.h"
#include "support/chunked_entry_builder.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

constexpr std::uint64_t kBlock = 2048;
// Room for the records ahead of the data; the table holds as many as were written.
constexpr std::uint32_t kMaxEntries = 16384;

enum class Kind { kBlocks, kMesh, kText, kNoise };

struct EntryPlan {
  Kind Content = Kind::kBlocks;
  std::size_t Size = 0;
  bool Compressed = true;
  std::uint32_t Seed = 0;
};

// A fixed sequence of plans, its sizes drawn by `mix`.
class Planner {
 public:
  explicit Planner(ArchiveMix mix) : mix_(mix) {}

  EntryPlan Next() {
    const std::uint32_t pick = Step();
    EntryPlan plan;
    plan.Seed = pick;
    const std::uint32_t kind = pick % 100;
    plan.Content = kind < 35 ? Kind::kBlocks : kind < 60 ? Kind::kMesh : kind < 85 ? Kind::kText : Kind::kNoise;
    plan.Size = NextSize();
    plan.Compressed = Step() % 10 != 0;
    return plan;
  }

 private:
  // kGameLike: spread evenly over the doublings from 4 KiB to 64 MiB, with a 64 MiB entry
  // every 25th, so that large entries are never missing. kManySmall: nine in ten from
  // 16 KiB to 1 MiB and the rest from 1 MiB to 64 MiB, evenly over the doublings; one in
  // twenty empty.
  std::size_t NextSize() {
    const double fraction = static_cast<double>(Step() % 10000) / 10000.0;
    ++count_;
    if (mix_ == ArchiveMix::kGameLike) {
      constexpr std::size_t kMinEntry = 4096;
      constexpr int kSizeDoublings = 14;
      return count_ % 25 == 0 ? kMinEntry << kSizeDoublings
                              : static_cast<std::size_t>(kMinEntry * std::exp2(fraction * kSizeDoublings));
    }
    const std::uint32_t band = Step() % 20;
    if (band == 0) return 0;
    const double smallest = band < 18 ? 16384.0 : 1048576.0;
    return static_cast<std::size_t>(smallest * std::exp2(fraction * 6));
  }

  std::uint32_t Step() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  ArchiveMix mix_;
  std::uint32_t state_ = 0x2545F491;
  std::uint32_t count_ = 0;
};

Bytes Content(const EntryPlan& plan) {
  switch (plan.Content) {
    case Kind::kBlocks: return BlockContent(plan.Size, plan.Seed);
    case Kind::kMesh: return MeshContent(plan.Size, plan.Seed);
    case Kind::kText: return TextContent(plan.Size, plan.Seed);
    case Kind::kNoise: return NoiseContent(plan.Size, plan.Seed);
  }
  return {};
}

struct BuiltEntry {
  Bytes Stored;
  std::uint32_t UnpackedSize = 0;
};

BuiltEntry Build(const EntryPlan& plan) {
  Bytes content = Content(plan);
  if (!plan.Compressed || content.empty()) return {std::move(content), 0};
  return {ChunkLikeTheArchives(content), static_cast<std::uint32_t>(plan.Size)};
}

void Write(std::ofstream& out, std::uint64_t position, const Bytes& bytes) {
  out.seekp(static_cast<std::streamoff>(position));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write the archive");
}

}  // namespace

void WriteMixedArchive(const std::filesystem::path& path, std::uint64_t approximateSize, ArchiveMix mix) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create the archive");
  ThreadPool pool(platform::AvailableProcessorCount());
  Planner planner(mix);
  Bytes table;
  std::uint64_t end = (16 + 16 * std::uint64_t{kMaxEntries} + kBlock - 1) / kBlock * kBlock;
  std::uint64_t dataEnd = 0;
  // Entries are made a pool's worth at a time and written in order.
  while (end < approximateSize && table.size() / 16 < kMaxEntries) {
    std::vector<EntryPlan> plans(pool.ThreadCount());
    for (EntryPlan& plan : plans) plan = planner.Next();
    std::vector<BuiltEntry> built(plans.size());
    pool.ForEach(plans.size(), [&](std::size_t i) { built[i] = Build(plans[i]); });
    for (const BuiltEntry& entry : built) {
      if (end >= approximateSize || table.size() / 16 == kMaxEntries) break;
      std::uint8_t record[16];
      StoreLe64(record, end / kBlock);
      StoreLe32(record + 8, static_cast<std::uint32_t>(entry.Stored.size()));
      StoreLe32(record + 12, entry.UnpackedSize);
      table.insert(table.end(), record, record + 16);
      Write(out, end, entry.Stored);
      dataEnd = end + entry.Stored.size();
      end += (entry.Stored.size() + kBlock - 1) / kBlock * kBlock;
    }
  }
  Bytes header(16, 0);
  StoreLe32(&header[0], kArchiveMagic);
  StoreLe32(&header[4], static_cast<std::uint32_t>(table.size() / 16));
  StoreLe32(&header[8], kBlock);
  header.insert(header.end(), table.begin(), table.end());
  Write(out, 0, header);
  // The archive ends on a block boundary, as the game's do.
  if (dataEnd < end) Write(out, end - 1, Bytes(1, 0));
}

}  // namespace ldporter::testing
