#pragma once
// A folder of static files (the game's browser build) served at "/": read whole into memory
// when it is loaded (at start and at each SIGHUP), so a request never touches the file system,
// never waits on a disk, and no name in a request can reach a file outside the folder.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/answers.h"
#include "server/config.h"
#include "server/result.h"

namespace nekoserver {

// One stored form of a file: its bytes and their strong entity tag.
struct StaticBody {
  std::shared_ptr<const std::string> bytes;  // shared: a FILE.gz is also served as itself
  std::string etag;                          // quotes included
};

struct StaticFile {
  const char* contentType = "application/octet-stream";
  const char* cacheControl = nullptr;
  bool serviceWorker = false;  // sw.js at the top: Service-Worker-Allowed: /
  StaticBody plain;
  std::optional<StaticBody> gzip;  // FILE.gz beside it, checked to hold the same bytes
};

struct StaticLimits {
  size_t fileBytes = 64u << 20;    // one file
  size_t totalBytes = 512u << 20;  // the whole folder, precompressed copies included
  size_t files = 20000;
  int depth = 16;  // folders inside folders
};

class StaticSite {
 public:
  // Reads every file the site may serve from `dir`. Refuses (with the reason) when `dir` is
  // not a readable folder, a file that should be served cannot be read, or the limits are
  // passed. What is left out on purpose (dotfiles, links that lead out of the folder, FIFOs
  // and devices, a FILE.gz that does not hold FILE) is said in `notes`.
  [[nodiscard]] static Result<std::shared_ptr<const StaticSite>> load(
      const std::string& dir, std::vector<std::string>& notes, const StaticLimits& limits = {});

  // The answer to `request.target` (query ignored), or nullopt when the site has no such
  // file. The answer's bytes point into this site: the caller keeps the site alive.
  std::optional<Answer> answer(const RequestLine& request) const;

  size_t fileCount() const { return files_.size(); }
  size_t totalBytes() const { return totalBytes_; }
  const std::string& root() const { return root_; }

  // The request path's file name in the site ("/a/b.js" -> "a/b.js", "/" -> "index.html"),
  // or nullopt for a path no file can have (bad %-escapes, "..", dot names, NUL, "%2F").
  static std::optional<std::string> fileName(std::string_view path);
  // Whether a file name carries a content hash: "name.<8 to 64 lowercase hex>.ext".
  static bool contentHashed(std::string_view name);
  // The media type by the name's extension (application/octet-stream when unknown).
  static const char* mediaType(std::string_view name);
  // Whether an Accept-Encoding header takes gzip.
  static bool acceptsGzip(std::string_view acceptEncoding);

 private:
  std::string root_;
  std::map<std::string, StaticFile, std::less<>> files_;
  size_t totalBytes_ = 0;
};

// The config at `configPath` and, when `webDir` is given, that web folder, as one snapshot: a
// reload takes both or neither. The reason instead when either is refused.
[[nodiscard]] Result<std::shared_ptr<const Config>> loadConfigAndWeb(
    const std::string& configPath, const std::optional<std::string>& webDir,
    std::vector<std::string>& notes);

// "; web folder DIR: N files, B bytes" for the start and reload lines; "" without a folder.
std::string webSummary(const Config& config);

}  // namespace nekoserver
