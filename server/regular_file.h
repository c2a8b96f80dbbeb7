#pragma once
// Reading a file the operator names (the config, a banner picture) without trusting what is at
// the path: only a regular file is read (a FIFO or a device would block or never end), and
// never more than a stated size (the size is checked before any memory is spent on it).
#include <cstddef>
#include <string>

namespace nekoserver {

// The whole file into `bytes`; false with the reason in `error` when the path is not a
// regular file (after symlinks), cannot be read, or holds more than `maxBytes`.
bool readRegularFile(const std::string& path, size_t maxBytes, std::string& bytes,
                     std::string& error);

}  // namespace nekoserver
