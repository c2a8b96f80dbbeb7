#pragma once
// The point size of a picture file: its pixel size divided by the content scale, or by the
// pixels per point it declares when that is finer (a picture made to be shown enlarged).
#include <string>

#include "engine/core/types.h"
#include "engine/services/image.h"

namespace engine {

// The content scale in use (1 when the set factor is not a positive number).
float contentScale();
// Pixels per point of a picture of this size: the content scale, or the file's own when it
// declares more (a coarser declaration is ignored: pictures from elsewhere often say 72 dpi).
float pixelsPerPoint(const ImageSize& size);
// Finds the file through the asset search path and reads its pixel size; (0, 0) and a log
// line when it is missing or unreadable.
Size imagePointSize(const std::string& file);

}  // namespace engine
