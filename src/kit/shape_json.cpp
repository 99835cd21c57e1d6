/*
 * Turns a DdsShape into a JSON object, its kind given as a UTF-8 name beside the size and level
 * count.
 */
#include "kit/shape_json.h"

#include <nlohmann/json.hpp>

#include "front/texture_words.h"
#include "platform/platform.h"

namespace ldporter::kit {

nlohmann::json ShapeJson(const DdsShape& shape) {
  return {{"format", platform::TextToUtf8(KindName(shape.Kind))},
          {"width", shape.Width},
          {"height", shape.Height},
          {"levels", shape.LevelCount}};
}

}  // namespace ldporter::kit
