#pragma once
// Strong entity tags of bytes, and the If-None-Match test against one.
#include <string>
#include <string_view>

namespace nekoserver {

// A strong tag (quotes included) from a 64-bit FNV-1a hash of the bytes: the same on every
// run and every copy of the server, so caches and CDNs revalidate across a load balancer.
std::string strongEtag(std::string_view bytes);

// Whether an If-None-Match header (a list of tags, or "*") names the tag; weak tags compare
// by their opaque part, as the header's weak comparison asks.
bool etagMatches(std::string_view header, std::string_view etag);

}  // namespace nekoserver
