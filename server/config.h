#pragma once
// The server's configuration: what each app is told, loaded from a JSON file into an immutable
// snapshot. A reload builds a new snapshot and swaps it in whole; requests in flight keep the
// one they started with.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "server/result.h"

namespace nekoserver {

class StaticSite;

// A banner picture, read into memory when the config is loaded: requests never touch the disk.
struct BannerImage {
  std::string bytes;  // the PNG file as it is
  std::string etag;   // strong entity tag of the bytes, quotes included
};

struct AppBanner {
  std::string name;  // banner/NAME.png; [A-Za-z0-9_-]+, the image file's stem
  std::string link;  // URL opened when the banner is tapped
};

struct AppEntry {
  int64_t releaseCount = 0;
  std::optional<AppBanner> banner;
  std::string tweetIos = "NON";      // a URL or "NON"
  std::string tweetAndroid = "NON";  // a URL or "NON"
  int reviewFlag = 0;                // 0 or 1
};

struct Config {
  std::string sourcePath;  // the file it was read from
  // Base URL of the banner-URL answer, ending in "/". Empty: the listen address.
  std::string publicUrl;
  int utcOffsetSeconds = 9 * 3600;
  int bannerMaxAgeSeconds = 3600;
  std::map<int64_t, AppEntry> apps;                // by app number
  std::map<std::string, BannerImage> bannerFiles;  // by banner name
  // The web folder served at "/" for every path the game's answers do not take (--web);
  // loaded and reloaded with the config, so a request sees both from one snapshot.
  std::shared_ptr<const StaticSite> web;
};

// What the reader takes at most: the config file, one banner file (every banner is held in
// memory, and the game's banner is 440 x 70), and a banner's width or height as its PNG header
// claims it.
constexpr size_t kMaxConfigBytes = 1024 * 1024;
constexpr size_t kMaxBannerBytes = 2 * 1024 * 1024;
constexpr uint32_t kMaxBannerSide = 4096;

// Reads and checks the config file; the reason instead when it is refused.
[[nodiscard]] Result<std::shared_ptr<const Config>> loadConfig(const std::string& path);

// "+09:00", "-03:30", "Z", "+00:00" -> seconds east of UTC; nullopt for anything else.
std::optional<int> parseUtcOffset(const std::string& text);

}  // namespace nekoserver
