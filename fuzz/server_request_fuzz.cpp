// Any request bytes to the reference server, as one connection would bring them: read by the
// same HTTP parser with the same limits as the server's connections, a chunk at a time, each
// whole request answered by the server's router and the next one read from what is left (a
// client that keeps the connection open). Byte 0 says how large the chunks are (one byte at
// a time up to 128); with its top bit set the rest is instead method, target and If-None-Match
// split at NULs, handed straight to the router.
// The checks are what every answer must keep: a known status, the date as a real stamp, an
// app's answer from its config or "error", the banner's own bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>  // before Asio: its coroutine header needs std::exchange

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/answers.h"
#include "server/config.h"
#include "server/http_server.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

const std::string kListenUrl = "http://127.0.0.1:8080/";
const std::string kStamp = "20241224|235959";

// The example config's two apps, one with a banner.
std::shared_ptr<const nekoserver::Config> makeConfig() {
  auto c = std::make_shared<nekoserver::Config>();
  nekoserver::AppEntry twelve;
  twelve.releaseCount = 7;
  twelve.banner = nekoserver::AppBanner{"nekoyashiki", "https://nekoyashiki.example/apps/yoichi/"};
  twelve.tweetIos = "https://apps.apple.com/jp/app/id1234567890";
  twelve.tweetAndroid = "https://play.google.com/store/apps/details?id=jp.nekoyashiki.game";
  twelve.reviewFlag = 1;
  c->apps[12] = twelve;
  nekoserver::AppEntry thirteen;
  thirteen.releaseCount = 7;
  thirteen.tweetAndroid = "https://play.google.com/store/apps/details?id=jp.nekoyashiki.yoichi";
  c->apps[13] = thirteen;
  c->bannerFiles["nekoyashiki"] = {std::string("\x89PNG\r\n\x1a\n banner", 15), "\"b4nn3r\""};
  return c;
}

const std::shared_ptr<const nekoserver::Config>& config() {
  static const std::shared_ptr<const nekoserver::Config> c = makeConfig();
  return c;
}

bool appAnswer(const std::string& text) {
  if (text == "error") return true;
  for (const auto& [aid, app] : config()->apps) {
    if (text == std::to_string(app.releaseCount) || text == std::to_string(app.reviewFlag) ||
        text == app.tweetIos + "|" + app.tweetAndroid ||
        (app.banner &&
         text == kListenUrl + "banner/" + app.banner->name + ".png|" + app.banner->link)) {
      return true;
    }
  }
  return false;
}

void answerAndCheck(const nekoserver::RequestLine& line) {
  static const nekoserver::DateClock clock(kStamp);
  const nekoserver::Answer a = nekoserver::answerRequest(line, config(), clock, kListenUrl);
  check(a.status == 200 || a.status == 304 || a.status == 404 || a.status == 405);
  if (a.status == 405) check(a.allowHeader);
  if (a.status != 200) return;
  const std::string_view target = line.target;
  const std::string_view path = target.substr(0, target.find('?'));
  if (path == "/getDate.php") {
    check(a.text == kStamp && nekoserver::DateClock::validStamp(a.text));
  } else if (path == "/healthz") {
    check(a.text == "ok");
  } else if (a.image != nullptr) {
    check(a.body() == config()->bannerFiles.at("nekoyashiki").bytes && a.keep != nullptr);
  } else {
    check(appAnswer(a.text));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  if ((data[0] & 0x80) != 0) {
    const size_t a = bytes.find('\0');
    const size_t b = a == std::string_view::npos ? a : bytes.find('\0', a + 1);
    nekoserver::RequestLine line;
    line.method = bytes.substr(0, a);
    if (a != std::string_view::npos) line.target = bytes.substr(a + 1, b - (a + 1));
    if (b != std::string_view::npos) line.ifNoneMatch = bytes.substr(b + 1);
    answerAndCheck(line);
    return 0;
  }

  const size_t chunk = static_cast<size_t>(data[0]) + 1;
  const nekoserver::ServerLimits limits;
  size_t at = 0;
  for (int requests = 0; requests < 16; ++requests) {
    http::request_parser<http::string_body> parser;
    parser.header_limit(limits.headerBytes);
    parser.body_limit(limits.bodyBytes);
    beast::error_code ec;
    // Bytes arrive a chunk at a time; the parser takes what it can and waits for more.
    std::string pending;
    bool wantBytes = true;
    while (!parser.is_done()) {
      if (wantBytes) {
        if (at == bytes.size()) {
          // The client closed the connection.
          if (pending.empty() && !parser.got_some()) return 0;  // between two requests
          parser.put_eof(ec);
          if (!parser.is_done()) return 0;  // midway: the server answers 400 or nothing
          break;
        }
        const size_t n = std::min(chunk, bytes.size() - at);
        pending.append(bytes.data() + at, n);
        at += n;
      }
      ec = {};
      const size_t used = parser.put(boost::asio::buffer(pending.data(), pending.size()), ec);
      pending.erase(0, used);
      if (ec && ec != http::error::need_more) return 0;  // 400, 413 or 431: the connection ends
      wantBytes = ec == http::error::need_more || pending.empty() || used == 0;
    }
    at -= pending.size();  // what the parser has not taken belongs to the next request
    const http::request<http::string_body>& req = parser.get();
    nekoserver::RequestLine line;
    line.method = req.method_string();
    line.target = req.target();
    auto inm = req.find(http::field::if_none_match);
    if (inm != req.end()) line.ifNoneMatch = inm->value();
    answerAndCheck(line);
    if (!req.keep_alive()) return 0;
  }
  return 0;
}
