#pragma once
// Every key of the save, spelled once. The save format is a contract with every save a
// player already holds: a key here never changes its spelling, and a new one is added here
// (and to `all`) before any code writes it. Per-item keys are built from the house number
// and the item number, both decimal without leading zeros ("S0SIKAKE1").
#include <string>
#include <vector>

namespace neko::key {

inline constexpr const char* kTutorial = "TUTORIAL";  // int: 0 until the tour is finished
inline constexpr const char* kMoney = "MONEY";        // int: the player's money
inline constexpr const char* kExp = "EXP";            // int: whole EXP toward the next level
inline constexpr const char* kHyoban = "HYOBAN";      // int: reputation level (default 1)
inline constexpr const char* kEsa = "ESA";            // int: food held
inline constexpr const char* kSoundFlg = "SOUNDFLG";  // int: 0 sound on, 1 off
inline constexpr const char* kPresent = "PRESENT";    // int: 1 = the review present is owed
inline constexpr const char* kReview = "REVIEW";      // int: 1 = the review item was used
inline constexpr const char* kAppCnt = "APPCNT";      // int: the maker's apps announced
inline constexpr const char* kBeforeForeground = "BEFOREFOREGROUND";  // double: seconds

// A moment on the server's clock: its date (YYYYMMDD) and time (HHMMSS) as two text keys,
// "0" for never.
struct Stamp {
  const char* date;
  const char* time;
};
// When the speed-up, rare-up and experience flyers and the food tweet were last taken.
inline constexpr Stamp kInsentD1{"INSENTD1DT", "INSENTD1TM"};
inline constexpr Stamp kInsentD2{"INSENTD2DT", "INSENTD2TM"};
inline constexpr Stamp kInsentD3{"INSENTD3DT", "INSENTD3TM"};
inline constexpr Stamp kInsentT1{"INSENTT1DT", "INSENTT1TM"};
// When the two five-minute boosts started.
inline constexpr Stamp kSpeedUpStart{"SPEEDUPSTARTDT", "SPEEDUPSTARTTM"};
inline constexpr Stamp kRareUpStart{"RAREUPSTARTDT", "RAREUPSTARTTM"};

// int: 1 = cat kind `kind` has visited ("NEKOON3").
std::string nekoOn(int kind);
// int: 1 = gimmick `i` of house `stage` is owned ("S0SIKAKE1").
std::string gimmickOwned(int stage, int i);
// int: the whole part of gimmick `i`'s fullness (default 100) ("S0KUHUKU1").
std::string gimmickFullness(int stage, int i);
// int: 1 = decoration `i` is owned ("S0SOUSYOKU1").
std::string decorationOwned(int stage, int i);
// int: 1 = signboard `i` is owned ("S0KANBAN1").
std::string signboardOwned(int stage, int i);

// Every key a save of house `stage` may hold, each once.
std::vector<std::string> all(int stage);

}  // namespace neko::key
