#pragma once
// What the server answers to one request, decided from the method, the request target and
// the config snapshot alone: no sockets here, so every answer is easy to check.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/config.h"

namespace nekoserver {

// The date and time answer, "YYYYMMDD|HHMMSS", at a fixed offset from UTC (never a zone with
// daylight saving: the game takes differences of these stamps).
class DateClock {
 public:
  // The system clock.
  DateClock() = default;
  // Always this stamp; it must be a valid "YYYYMMDD|HHMMSS" (see parseStamp).
  explicit DateClock(std::string fixedStamp) : fixed_(std::move(fixedStamp)) {}

  std::string now(int utcOffsetSeconds) const;

  // Whether the text is a real date and time written "YYYYMMDD|HHMMSS".
  static bool validStamp(std::string_view text);
  // Seconds since the epoch (UTC) as the stamp at that offset.
  static std::string format(long long epochSeconds, int utcOffsetSeconds);

 private:
  std::optional<std::string> fixed_;
};

struct Answer {
  int status = 200;
  const char* contentType = "text/plain; charset=utf-8";
  std::string cacheControl;  // empty: no header
  std::string etag;          // empty: no header
  bool allowHeader = false;  // 405: Allow: GET, HEAD
  std::string text;          // the body, unless `image` is set
  // Further headers, names and values of static storage (Content-Encoding, Vary, ...).
  std::vector<std::pair<const char*, const char*>> headers;
  // A banner's or a web file's bytes, owned by `keep` (the snapshot), so a reload during the
  // write is safe.
  const std::string* image = nullptr;
  std::shared_ptr<const Config> keep;

  std::string_view body() const { return image != nullptr ? std::string_view(*image) : text; }
};

struct RequestLine {
  std::string_view method;
  std::string_view target;          // path and query, as sent
  std::string_view ifNoneMatch;     // the header, empty if absent
  std::string_view acceptEncoding;  // the header, empty if absent
};

// `listenUrl` ("http://HOST:PORT/") stands in for the config's public_url when it has none.
Answer answerRequest(const RequestLine& request, const std::shared_ptr<const Config>& config,
                     const DateClock& clock, const std::string& listenUrl);

}  // namespace nekoserver
