/*
 * ImportBaseBuilder returns a fresh builder that a caller may extend before building, while
 * ImportBase shares one finished archive.
 */
#include "support/import_base_archive.h"

#include "support/sample_content.h"

namespace ldporter::testing {

ArchiveBuilder ImportBaseBuilder() {
  ArchiveBuilder builder;
  builder.Reserved(0xDEADBEEF)
      .Plain(TextContent(100, 0))
      .Plain(TextContent(5000, 1))
      .Plain({})
      .Compressed(TextContent(70000, 3))
      .Compressed(TextContent(3000, 4))
      .Plain(TextContent(10, 5));
  return builder;
}

const Bytes& ImportBase() {
  // Built on the first call and kept until the program ends, so the reference stays valid.
  static const Bytes kArchive = ImportBaseBuilder().Build();
  return kArchive;
}

}  // namespace ldporter::testing
