/*
 * Turns amounts of money into text by copying decimal digits from the right, with a comma between
 * groups, so 1400000 becomes 1,400,000.
 */
#include "tools/assetgen/catalog.h"

namespace assetgen {

std::string withCommas(int amount) {
  std::string digits = std::to_string(amount);
  std::string out;
  int count = 0;
  for (size_t i = digits.size(); i-- > 0;) {
    out.insert(out.begin(), digits[i]);
    if (++count % 3 == 0 && i > 0) out.insert(out.begin(), ',');
  }
  return out;
}

std::string yen(int amount) { return withCommas(amount) + "円"; }

}  // namespace assetgen
