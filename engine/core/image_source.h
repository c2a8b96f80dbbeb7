#pragma once
// The point size of a picture file: its pixel size divided by the content scale.
#include <string>

#include "engine/core/types.h"

namespace engine {

// The content scale in use (1 when the set factor is not a positive number).
float contentScale();
// Finds the file through the asset search path and reads its pixel size; (0, 0) and a log
// line when it is missing or unreadable.
Size imagePointSize(const std::string& file);

}  // namespace engine
