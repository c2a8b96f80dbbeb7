#pragma once
// Log lines with a tag, to stderr (and to the event recorder, for the driver).
#include <string_view>

namespace engine {

void logLine(std::string_view tag, std::string_view text);

}  // namespace engine
