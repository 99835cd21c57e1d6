#include "archive/codec/record_inflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>

namespace ldporter {
namespace {

int ZlibUncompress(std::span<const std::uint8_t> record, std::span<std::uint8_t> into, std::size_t& length) {
  uLongf inflated = static_cast<uLongf>(into.size());
  const int result = uncompress(into.data(), &inflated, record.data(), static_cast<uLong>(record.size()));
  length = inflated;
  return result;
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// A zlib header (CMF) naming deflate with the 32 KiB window; zlib checks the distances of
// a stream that names a smaller one against it where it is built to, libdeflate never.
bool NamesFullWindow(std::span<const std::uint8_t> record) { return record.size() >= 2 && record[0] == 0x78; }

}  // namespace

// libdeflate's word is taken only when it decoded the whole stream, checksum included, up
// to the last byte of the record, into the room given: there zlib decodes the same bytes.
// Everything else, whatever libdeflate found (damage, too little room, bytes after the
// stream, no memory for its tables), and every call with no room at all, whose outcome
// uncompress words its own way, goes to zlib for its verdict, length and bytes.
// libdeflate accepts a few streams that zlib refuses and that no encoder writes: more than
// 286 length or 30 distance codes declared, code lengths repeated past the end of the
// table, a code-length code of one symbol, a code of one symbol or none used through a
// codeword it lacks, the reserved symbols of the fixed code. Such a stream still has to
// carry the right Adler-32 of what libdeflate makes of it, which damage does not give.
int InflateRecord(std::span<const std::uint8_t> record, std::span<std::uint8_t> into, std::size_t& length) {
  if (!into.empty() && NamesFullWindow(record)) {
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(libdeflate_alloc_decompressor());
    std::size_t consumed = 0;
    std::size_t produced = 0;
    if (decompressor &&
        libdeflate_zlib_decompress_ex(decompressor.get(), record.data(), record.size(), into.data(), into.size(),
                                      &consumed, &produced) == LIBDEFLATE_SUCCESS &&
        consumed == record.size()) {
      length = produced;
      return Z_OK;
    }
  }
  return ZlibUncompress(record, into, length);
}

}  // namespace ldporter
