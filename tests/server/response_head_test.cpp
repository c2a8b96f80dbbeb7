// The answer's head as the server writes it, against the same answer put through Beast's
// serializer: a client must see the same status line and fields either way.
#include "server/response_head.h"

#include <gtest/gtest.h>

#include <sstream>

#include <boost/beast/http.hpp>

using nekoserver::Answer;
using nekoserver::writeResponseHead;
namespace http = boost::beast::http;

namespace {

// The head Beast writes for the answer with a body of `bodyBytes` bytes.
std::string beastHead(unsigned version, const Answer& a, size_t bodyBytes, bool keepAlive) {
  http::response<http::empty_body> res;
  res.version(version);
  res.result(static_cast<http::status>(a.status));
  // A 304 has no body, so Content-Type here and Content-Length below are left out for it; every
  // other status gets both.
  if (a.status != 304) res.set(http::field::content_type, a.contentType);
  if (!a.cacheControl.empty()) res.set(http::field::cache_control, a.cacheControl);
  if (!a.etag.empty()) res.set(http::field::etag, a.etag);
  if (a.allowHeader) res.set(http::field::allow, "GET, HEAD");
  if (a.status == 503) res.set(http::field::retry_after, "1");
  // The test compares whole strings and Beast writes fields in the order they were set, so these
  // calls fix the order the server must keep: extra headers after the named ones and before
  // Content-Length.
  for (const auto& [name, value] : a.headers) res.set(name, value);
  if (a.status != 304) res.content_length(bodyBytes);
  // Beast adds a Connection field only where the wish differs from the version's default: close
  // for 1.1, keep-alive for 1.0.
  res.keep_alive(keepAlive);
  std::ostringstream out;
  out << res.base();
  return out.str();
}

TEST(ResponseHead, MatchesTheHttpLibrarysHead) {
  Answer date;
  date.text = "20261224|213005";
  date.cacheControl = "no-store";
  Answer notModified;
  notModified.status = 304;
  notModified.etag = "\"0123456789abcdef\"";
  notModified.cacheControl = "public, max-age=3600";
  Answer wrongMethod;
  wrongMethod.status = 405;
  wrongMethod.allowHeader = true;
  Answer busy;
  busy.status = 503;
  busy.cacheControl = "no-store";
  Answer file;
  file.contentType = "application/wasm";
  file.etag = "\"feedface00000000\"";
  file.cacheControl = "public, max-age=31536000, immutable";
  file.headers = {{"X-Content-Type-Options", "nosniff"},
                  {"Vary", "Accept-Encoding"},
                  {"Content-Encoding", "gzip"}};
  Answer tooLarge;
  tooLarge.status = 431;
  // The rows hold references, so the answers above must outlive the table. The body is only a
  // number for Content-Length: the web file's 1048576 bytes are never built.
  const struct {
    const char* name;
    const Answer& answer;
    size_t body;
  } cases[] = {{"date", date, 15}, {"304", notModified, 0},      {"405", wrongMethod, 18},
               {"503", busy, 8},   {"web file", file, 1u << 20}, {"431", tooLarge, 31}};
  for (const auto& c : cases) {
    for (unsigned version : {10u, 11u}) {
      for (bool keepAlive : {true, false}) {
        // The buffer starts with old text because writeResponseHead must replace it; appending
        // would leave these words before the status line and fail the comparison.
        std::string ours = "left from the answer before";
        writeResponseHead(ours, version, c.answer, c.body, keepAlive);
        EXPECT_EQ(ours, beastHead(version, c.answer, c.body, keepAlive))
            << c.name << " HTTP/" << version << (keepAlive ? " keep-alive" : " close");
      }
    }
  }
}

}  // namespace
