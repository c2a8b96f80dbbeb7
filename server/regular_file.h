#pragma once
// Reading a file the operator names (the config, a banner picture) without trusting what is at
// the path: only a regular file is read (a FIFO or a device would block or never end), and
// never more than a stated size (the size is checked before any memory is spent on it).
#include <cstddef>
#include <string>

#include "server/result.h"

namespace nekoserver {

// The whole file; the reason instead when the path is not a regular file (after symlinks),
// cannot be read, or holds more than `maxBytes`.
[[nodiscard]] Result<std::string> readRegularFile(const std::string& path, size_t maxBytes);

}  // namespace nekoserver
