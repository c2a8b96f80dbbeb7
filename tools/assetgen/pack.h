#pragma once
// The asset pack being written: every file goes through here, so the manifest lists
// exactly what was written. Files whose bytes did not change are left untouched.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/ogg_file.h"

namespace assetgen {

class Pack {
 public:
  explicit Pack(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  void png(const std::string& path, const Canvas& canvas);
  // A picture drawn `fineness` times finer than the content scale: the canvas is that many
  // times its size in points, and the file declares its pixels per point (pHYs), so the game
  // shows it at its size in points with all its pixels (a picture shown enlarged).
  void finePng(const std::string& path, const Canvas& canvas, int fineness);
  void json(const std::string& path, const nlohmann::json& doc);
  // Mono samples in -1..1 at `rate` Hz, encoded as Ogg Vorbis.
  void ogg(const std::string& path, const std::vector<float>& samples, int rate);
  // Stereo: left and right channels in -1..1 at `rate` Hz, at Vorbis quality `quality`.
  void ogg(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
           int rate, float quality = kOggQuality);
  void copy(const std::string& path, const std::filesystem::path& source);

  bool has(const std::string& path) const;
  // Size in points of a picture written to the pack (0, 0 if none).
  Vec2 pictureSize(const std::string& path) const;
  std::map<std::string, Vec2> pictureSizes() const;

  // Writes MANIFEST.txt and deletes files that an earlier run listed but this one did not.
  // Returns false if any write failed.
  bool finish();
  bool failed() const;

 private:
  void write(const std::string& path, const std::vector<uint8_t>& bytes);
  void fail(const std::string& message);

  std::filesystem::path root_;
  mutable std::mutex mutex_;
  std::set<std::string> files_;
  std::map<std::string, Vec2> pictures_;
  bool failed_ = false;
};

}  // namespace assetgen
