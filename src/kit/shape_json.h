// A texture's shape in ldkit's JSON documents.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "texture/dds_shape.h"

namespace ldporter::kit {

// {"format", "width", "height", "levels"}
nlohmann::json ShapeJson(const DdsShape& shape);

}  // namespace ldporter::kit
