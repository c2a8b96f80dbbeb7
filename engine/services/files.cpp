#include "engine/services/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/services/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string withSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

bool isRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::string defaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return withSlash(xdg) + "nekoyashiki/";
  const char* home = std::getenv("HOME");
  if (home && *home) return withSlash(home) + ".local/share/nekoyashiki/";
  // No home at all: fall back to the working directory rather than the filesystem root.
  return withSlash(fs::current_path().string()) + "nekoyashiki/";
}

}  // namespace

void FileUtils::addSearchPath(const std::string& dir) {
  if (dir.empty()) return;
  searchPaths_.push_back(withSlash(dir));
}

std::string FileUtils::fullPathForFilename(const std::string& relative) const {
  if (relative.empty()) return "";
  if (relative.front() == '/') return isRegularFile(relative) ? relative : "";
  for (const std::string& dir : searchPaths_) {
    std::string full = dir + relative;
    if (isRegularFile(full)) return full;
  }
  return "";
}

bool FileUtils::isFileExist(const std::string& relative) const {
  return !fullPathForFilename(relative).empty();
}

std::optional<std::vector<uint8_t>> FileUtils::readFile(const std::string& relative) const {
  const std::string full = fullPathForFilename(relative);
  if (full.empty()) return std::nullopt;
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    logLine("FileUtils", "cannot open " + full);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (in.gcount() != size) {
      logLine("FileUtils", "short read of " + full);
      return std::nullopt;
    }
  }
  return bytes;
}

std::string FileUtils::getWritablePath() const {
  const std::string dir = writable_.empty() ? defaultWritablePath() : writable_;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) logLine("FileUtils", "cannot create the writable directory " + dir + ": " + ec.message());
  return dir;
}

void FileUtils::setWritablePath(const std::string& dir) {
  if (dir.empty()) {
    writable_.clear();
    return;
  }
  std::error_code ec;
  fs::path p = fs::absolute(dir, ec);
  writable_ = withSlash(ec ? dir : p.lexically_normal().string());
}

}  // namespace engine
