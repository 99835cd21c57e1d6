// The sample archive of the demo: a small LINKDATA archive that looks like a game's, with
// plain and compressed entries, one of many pieces, texture containers (whole entries and
// sub-files of a sub-file table) and an empty entry.
#pragma once

#include <vector>

#include "support/archive_builder.h"
#include "texture/dds_shape.h"
#include "texture/rgba_image.h"

namespace ldporter::testing {

ArchiveBuilder SampleArchive();

// A texture of the sample archive as export writes it, to Extracted/A/Textures/<File>.
struct SampleTexture {
  const char* File;
  DdsShape Shape;     // of the DDS file
  RgbaImage Picture;  // its full-size level before block compression
};

// Every texture of the sample archive, one of each kind with mip levels, each labelled
// with its kind (see sample_pictures.h).
std::vector<SampleTexture> SampleTextures();

}  // namespace ldporter::testing
