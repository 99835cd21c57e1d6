// The code of the stb headers the texture round trip uses, compiled here alone: PNG
// decoding and nothing else of stb_image, from memory only; PNG encoding to memory; DXT
// block encoding. The build keeps our warning list off this file: the code is stb's.
#include "texture/png_header.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS ldporter::kMaxPngSide
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>
