#pragma once
// Asset search paths and the writable directory.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
 public:
  void addSearchPath(const std::string& dir);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
  // The full path of an asset, or "" when no search path holds it. Absolute paths are
  // returned as they are when the file exists.
  std::string fullPathForFilename(const std::string& relative) const;
  bool isFileExist(const std::string& relative) const;
  std::optional<std::vector<uint8_t>> readFile(const std::string& relative) const;

  // The writable directory; its path ends with a separator. Default: under the XDG data
  // directory ($XDG_DATA_HOME or ~/.local/share)/nekoyashiki/. Created on demand.
  std::string getWritablePath() const;
  void setWritablePath(const std::string& dir);

 private:
  std::vector<std::string> searchPaths_;
  std::string writable_;
};

}  // namespace engine
