#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace nekoserver {

// Text from outside, shown in a log line or a reason: bytes outside printable ASCII, "%" and,
// where asked, the space as %XX, so a control character cannot reach a terminal or the journal
// as it is, and a field stays one field.
inline std::string percentEscaped(std::string_view text, bool escapeSpace) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c < 0x20 || c >= 0x7f || c == '%' || (escapeSpace && c == ' ')) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace nekoserver
