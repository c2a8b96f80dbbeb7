#pragma once
// The cookie file: cookies in libcurl's Netscape format, one a line, kept between runs in the
// writable directory. Read only when a regular file stands there (never through a symbolic
// link, never a pipe, at most kMaxFileBytes) and written whole through a new file renamed into
// place (writeWholeFile), so nothing else at that path is ever truncated or blocked on.
// What a server may store is bounded as browsers bound it: so many cookies per host, so many
// in all, so many bytes per cookie; the oldest go first.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct CookieLimits {
  size_t perHost = 50;
  size_t total = 300;
  size_t lineBytes = 4096;
};

inline constexpr size_t kMaxCookieFileBytes = 2u * 1024 * 1024;

// Reads the file's cookie lines (comments and blank lines left out) into `lines`. Returns ""
// on success (a missing file is an empty jar), else why nothing was read.
std::string readCookieFile(const std::string& path, std::vector<std::string>& lines);

// The lines of `text` that hold a cookie (comments, "#HttpOnly_" lines excepted, and blank
// lines left out; a line break inside a line ends it).
std::vector<std::string> cookieLines(const std::string& text);

// Keeps the newest cookies within the limits; `lines` are oldest first, as libcurl lists
// them. A line that would not read back from the file as itself goes too. Returns how many
// were dropped.
size_t boundCookies(std::vector<std::string>& lines, const CookieLimits& limits = {});

// The file's text for these lines.
std::string cookieFileText(const std::vector<std::string>& lines);

}  // namespace engine
