// Any request path and Accept-Encoding header to the web folder's name rules: a path either
// names no file or a file name made of plain parts (none empty, none starting with a dot, no
// NUL, no backslash), and that name, %-escaped byte by byte, names itself again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "server/static_files.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t nul = bytes.find('\0');
  const std::string_view path = bytes.substr(0, nul);
  const std::string_view accept =
      nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
  (void)nekoserver::StaticSite::acceptsGzip(accept);
  (void)nekoserver::StaticSite::contentHashed(path);
  check(nekoserver::StaticSite::mediaType(path) != nullptr);

  const std::optional<std::string> name = nekoserver::StaticSite::fileName(path);
  if (!name) return 0;
  check(!name->empty() && name->find('\0') == std::string::npos &&
        name->find('\\') == std::string::npos);
  std::string escaped = "/";
  size_t start = 0;
  for (;;) {
    const size_t slash = name->find('/', start);
    const std::string part =
        name->substr(start, slash == std::string::npos ? slash : slash - start);
    check(!part.empty() && part[0] != '.');
    for (unsigned char c : part) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      escaped += buf;
    }
    if (slash == std::string::npos) break;
    escaped += '/';
    start = slash + 1;
  }
  check(nekoserver::StaticSite::fileName(escaped) == name);
  return 0;
}
