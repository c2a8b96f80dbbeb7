#pragma once
// The six timers that run on the server's clock: the cooldowns of the shop's other items 1..4
// and the two five-minute boosts. Each is saved as the server's date and time of its start
// (two text keys, "0" for never) and restored from them by the date answer.
#include "game/data/save_keys.h"
#include "game/online/online.h"

namespace neko {

struct DateTimer {
  key::Stamp stamp;      // its start, saved
  double length;         // seconds
  double Online::*left;  // the time left, in the online state
};

// Items 1..4: the speed-up, rare-up and experience flyers and the food tweet.
inline constexpr DateTimer kCooldownTimers[4] = {{key::kInsentD1, 10800, &Online::insentD1Sec},
                                                 {key::kInsentD2, 18000, &Online::insentD2Sec},
                                                 {key::kInsentD3, 86400, &Online::insentD3Sec},
                                                 {key::kInsentT1, 86400, &Online::insentT1Sec}};
inline constexpr DateTimer kSpeedUpTimer = {key::kSpeedUpStart, 300, &Online::speedUpSec};
inline constexpr DateTimer kRareUpTimer = {key::kRareUpStart, 300, &Online::rareUpSec};

}  // namespace neko
