#pragma once
// Asset search paths and the writable directory.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/result.h"

namespace engine {

struct ImageSize;

// Writes `bytes` as the whole content of `path`, never half: into a new file beside it, which
// is then renamed into place. Only a new name or an existing regular file is written; a
// folder, a device, a pipe, a socket or a symbolic link standing at `path` is left as it is
// and refused. Every write and the close are checked. Returns "" on success, else the reason.
std::string writeWholeFile(const std::string& path, const void* bytes, size_t size);

class FileUtils {
 public:
  void addSearchPath(const std::string& dir);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
  // The full path of an asset, or "" when no search path holds it. Absolute paths are
  // returned as they are when the file exists.
  std::string fullPathForFilename(const std::string& relative) const;
  bool isFileExist(const std::string& relative) const;
  std::optional<std::vector<uint8_t>> readFile(const std::string& relative) const;

  // The writable directory; its path ends with a separator. Default: the application's
  // folder under the XDG data directory ($XDG_DATA_HOME or ~/.local/share). Created on demand.
  std::string getWritablePath() const;
  void setWritablePath(const std::string& dir);
  // The name of that default folder (the application's; unset: the program's name).
  void setAppFolder(std::string name) { appFolder_ = std::move(name); }

  // Claims the writable directory for this process: an advisory lock on its lock file
  // (kLockFileName), held until this object goes (the director's reset) or the next claim.
  // False when another process holds it, or when anything at the lock file's path cannot be
  // locked (a link, a pipe, a folder: the failure says so). A folder where no lock file can
  // be made (read-only, nothing there) is used unclaimed, with a log line: that is no failure.
  Status claimWritablePath();
  static constexpr const char* kLockFileName = "in-use.lock";

  FileUtils() = default;
  ~FileUtils();
  FileUtils(const FileUtils&) = delete;
  FileUtils& operator=(const FileUtils&) = delete;

 private:
  friend ImageSize imageFileSize(const std::string& file);
  struct CachedSize {
    std::filesystem::file_time_type modified;
    int width = 0;
    int height = 0;
    float pixelsPerPoint = 0;
  };
  std::vector<std::string> searchPaths_;
  std::string writable_;
  std::string appFolder_;
  int lockFd_ = -1;        // the lock file, while it is held
  std::string lockedDir_;  // the folder it claims
  // Picture sizes by full path, kept while the file is unchanged.
  std::map<std::string, CachedSize> imageSizes_;
};

}  // namespace engine
