#pragma once
// The one process-wide object of the game: the flags the application hands to the game
// scene, the sound switch, the settings and fixed URLs, the house layout tables, and the
// number, text and clock operations. Created on first use, never destroyed.
#include <cstdint>
#include <string>
#include <vector>

#include "game/app/settings.h"
#include "game/data/cell.h"

namespace neko {

class CommonItem {
 public:
  static CommonItem& sharedCommonItem();

  // --- layout tables (per stage; stage 0 is the only one filled) -----------------
  // pairs holds 2 * count ints, column and row alternating. The stage's slot must exist;
  // a call for a missing stage or with a negative count is logged and does nothing.
  void makeRoot(int stage, int count, const int* pairs);
  void makeTurn(int stage, int count, const int* pairs);
  void makeSikake(int stage, int count, const int* pairs);
  void makeDush(int stage, int count, const int* pairs);
  void makeSousyoku(int stage, int count, const int* pairs, int kind);

  // --- formatting (data/format.cpp) -------------------------------------------------
  // n in decimal with "," before every group of three digits from the right.
  static std::string formatNumber(int n);
  // s without its ","s, read as a decimal integer the way atoi reads (saturating).
  static int formatNumber2(const std::string& s);
  // One clock field: value padded with "0" to digits, then "：" for kinds 0 and 1.
  static std::string digitString(int value, int digits, int kind);
  // The device wall clock (the engine's Clock), seconds since the epoch with fraction.
  static double getSec();

  // Puts the flags back to their values at creation (tests; the tables stay as they are).
  void resetFlags();

  int stageNo = 0;
  uint8_t foregroundFlg = 0;
  uint8_t firstDateFlg = 1;
  int soundFlg = 0;
  Settings settings;
  std::string storeUrl;
  std::string homeUrl;

  std::vector<std::vector<Cell>> rootList;
  std::vector<std::vector<Cell>> turnList;
  std::vector<std::vector<int>> turnDirList;
  std::vector<std::vector<Cell>> sikakeList;
  std::vector<std::vector<int>> sikakeDirList;
  std::vector<std::vector<int>> sikakeAfterDirList;
  std::vector<std::vector<Cell>> dushList;
  std::vector<std::vector<std::vector<Cell>>> sousyokuList;

  CommonItem(const CommonItem&) = delete;
  CommonItem& operator=(const CommonItem&) = delete;

 private:
  CommonItem();
  void fillStage0();
};

}  // namespace neko
