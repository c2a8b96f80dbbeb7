// Any bytes as the cookie file's text, as another program or a damaged disk may leave it:
// read into lines, bounded, handed to libcurl's jar and read back from it, bounded again and
// written out. Whatever comes in, the jar holds no more than its limits, and the text written
// reads back as the same lines.
#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/cookie_jar.h"

namespace {

void withinLimits(const std::vector<std::string>& lines, const engine::CookieLimits& limits) {
  if (lines.size() > limits.total) __builtin_trap();
  for (const std::string& line : lines) {
    if (line.size() > limits.lineBytes || line.empty()) __builtin_trap();
    if (line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > engine::kMaxCookieFileBytes) return 0;  // the reader refuses such a file
  const std::string text(reinterpret_cast<const char*>(data), size);
  const engine::CookieLimits limits{4, 8, 512};  // small, so the bounds are met often
  std::vector<std::string> lines = engine::cookieLines(text);
  engine::boundCookies(lines, limits);
  withinLimits(lines, limits);

  // Through libcurl's jar, as the client loads a file and reads the jar back.
  CURL* easy = curl_easy_init();
  if (easy == nullptr) return 0;
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  for (const std::string& line : lines) {
    if (line.find('\0') == std::string::npos)
      curl_easy_setopt(easy, CURLOPT_COOKIELIST, line.c_str());
  }
  curl_slist* list = nullptr;
  std::vector<std::string> back;
  if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
    for (curl_slist* p = list; p != nullptr; p = p->next) back.emplace_back(p->data);
  }
  curl_slist_free_all(list);
  curl_easy_cleanup(easy);
  engine::boundCookies(back, limits);
  withinLimits(back, limits);

  // The file written reads back as the same lines.
  if (engine::cookieLines(engine::cookieFileText(back)) != back) __builtin_trap();
  return 0;
}
