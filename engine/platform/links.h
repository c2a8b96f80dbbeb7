#pragma once
// The links a host opens for the game (the banner's comes from the server): what may be
// opened, and how a link is shown in a log line.
#include <string>
#include <string_view>

#include "engine/services/result.h"

namespace engine {

// Whether `url` may be opened: "http://" or "https://" (either case) followed by a host,
// and no control character anywhere. When not, the failure says why.
Status isOpenableUrl(std::string_view url);

// A text for a log line: control characters as \xNN, cut after 300 bytes.
std::string printableLink(std::string_view text);

}  // namespace engine
