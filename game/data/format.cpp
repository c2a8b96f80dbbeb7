// Number and text formatting, and the clock.
#include <cctype>
#include <climits>
#include <string>

#include "engine/core/director.h"
#include "engine/services/clock.h"
#include "game/data/common_item.h"

namespace neko {

std::string CommonItem::formatNumber(int n) {
  // Money is never negative; a negative value still keeps its sign in front of the digits.
  const bool negative = n < 0;
  const long long magnitude = negative ? -static_cast<long long>(n) : n;
  const std::string digits = std::to_string(magnitude);
  std::string reversed;
  reversed.reserve(digits.size() + digits.size() / 3 + 1);
  int copied = 0;
  for (size_t i = digits.size(); i-- > 0;) {
    reversed.push_back(digits[i]);
    if (++copied == 3 && i != 0) {
      reversed.push_back(',');
      copied = 0;
    }
  }
  std::string out(negative ? "-" : "");
  out.append(reversed.rbegin(), reversed.rend());
  return out;
}

int CommonItem::formatNumber2(const std::string& s) {
  std::string text;
  text.reserve(s.size());
  for (char ch : s) {
    if (ch != ',') text.push_back(ch);
  }
  // atoi's reading: leading white space, an optional sign, digits up to the first other
  // character. Values beyond int saturate instead of overflowing.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) {
      value = limit;
      break;
    }
  }
  return static_cast<int>(negative ? -value : value);
}

std::string CommonItem::digitString(int value, int digits, int kind) {
  const std::string separator = (kind == 0 || kind == 1) ? "：" : "";
  if (value == 0) return "00" + separator;
  std::string text = std::to_string(value);
  if (digits > 0 && text.size() < static_cast<size_t>(digits)) {
    text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
  }
  return text + separator;
}

double CommonItem::getSec() { return engine::Director::getInstance().clock().now(); }

}  // namespace neko
