// Any text through `split` and through the server date's conversion, each checked against
// what it must give:
//   byte 0: the separator for `split` (the game always cuts at '|'; any byte must work);
//   the rest: the text; cut at its first two '|' it is also a date, a time and a stamp
//   (date and time again) for the conversion and the timers.
// The local time zone is UTC here, so every converted moment can be compared with a plain
// count of days.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "fuzz/fuzz_game.h"
#include "game/online/server_date.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Days from 1970-01-01 to the given civil date (month 1..12).
long long daysFromCivil(long long y, long long m, long long d) {
  y -= m <= 2 ? 1 : 0;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The leading digits of `count` characters at `from` (none gives 0).
long long piece(const std::string& text, size_t from, size_t count) {
  long long value = 0;
  for (size_t i = from; i < from + count && i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') break;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The moment the conversion must give: the pieces as a calendar would carry them over
// (month 0 is the December before, day 0 the last of the month before, hour 99 four days on).
long long expectedMoment(const std::string& date, const std::string& time) {
  long long year = piece(date, 0, 4);
  long long month0 = piece(date, 4, 2) - 1;  // -1..98
  year += month0 >= 0 ? month0 / 12 : -1;
  month0 = ((month0 % 12) + 12) % 12;
  const long long days = daysFromCivil(year, month0 + 1, 1) + piece(date, 6, 2) - 1;
  return days * 86400 + piece(time, 0, 2) * 3600 + piece(time, 2, 2) * 60 + piece(time, 4, 2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "UTC", 1);
  tzset();
  fuzz::launchGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  neko::GameScene* game = neko::runningGameScene();
  if (game == nullptr || size < 1) return 0;
  const char separator = static_cast<char>(data[0]);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  // split: no field holds the separator; joined again with it they give the text back, less
  // one separator at the very end; an empty text has no fields.
  const std::vector<std::string> fields = game->online.split(text, separator);
  std::string joined;
  for (size_t i = 0; i < fields.size(); ++i) {
    check(fields[i].find(separator) == std::string::npos);
    if (i > 0) joined += separator;
    joined += fields[i];
  }
  const bool endsWithSeparator = !text.empty() && text.back() == separator;
  check(joined + (endsWithSeparator ? std::string(1, separator) : "") == text);
  check(text.empty() == fields.empty());

  // The conversion, on the text cut as the date answer is.
  const std::vector<std::string> parts = game->online.split(text, '|');
  const std::string date = parts.size() > 0 ? parts[0] : "";
  const std::string time = parts.size() > 1 ? parts[1] : "";
  const std::string stampDate = parts.size() > 2 ? parts[2] : "0";
  const std::string stampTime = parts.size() > 3 ? parts[3] : "0";
  const std::time_t now = neko::serverMoment(date, time);
  check(static_cast<long long>(now) == expectedMoment(date, time));
  if (neko::isServerDate(date, time)) {
    for (size_t i = 0; i < 8; ++i) check(date[i] >= '0' && date[i] <= '9');
    for (size_t i = 0; i < 6; ++i) check(time[i] >= '0' && time[i] <= '9');
  }

  // A timer is never negative nor longer than its length, a stamp "0" is no timer, and a
  // stamp that is not later than now leaves exactly the length less the time since.
  for (const double length : {300.0, 10800.0, 86400.0}) {
    const double left = neko::serverTimeLeft(length, stampDate, stampTime, now);
    check(left >= 0 && left <= length);
    if (stampDate == "0" || stampTime == "0") {
      check(left == 0);
      continue;
    }
    const long long start = expectedMoment(stampDate, stampTime);
    const long long since = static_cast<long long>(now) - start;
    if (since < 0 || static_cast<double>(since) >= length) {
      check(left == 0);
    } else {
      check(left == length - static_cast<double>(since));
    }
  }
  return 0;
}
