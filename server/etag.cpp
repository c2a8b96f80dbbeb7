/*
 * Hashes bytes into a quoted tag and looks for such a tag in a comma-separated list, keeping no
 * state between calls.
 */
#include "server/etag.h"

#include <cstdint>
#include <cstdio>

namespace nekoserver {

std::string strongEtag(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Two quotes, 16 hex digits and the terminator take 19 bytes, so nothing is cut off.
  char buf[24];
  std::snprintf(buf, sizeof buf, "\"%016llx\"", static_cast<unsigned long long>(h));
  return buf;
}

bool etagMatches(std::string_view header, std::string_view etag) {
  while (!header.empty()) {
    const size_t comma = header.find(',');
    std::string_view tag = header.substr(0, comma);
    // Without another comma the rest becomes empty, so the loop ends after this tag.
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    while (!tag.empty() && (tag.front() == ' ' || tag.front() == '\t')) tag.remove_prefix(1);
    while (!tag.empty() && (tag.back() == ' ' || tag.back() == '\t')) tag.remove_suffix(1);
    // W/"ab" is compared as "ab", quotes kept.
    if (tag.substr(0, 2) == "W/") tag.remove_prefix(2);
    if (tag == "*" || tag == etag) return true;
  }
  return false;
}

}  // namespace nekoserver
