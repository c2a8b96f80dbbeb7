#pragma once
// What the cats own: the catalogue as this save knows it, the spawning counters, the walk's
// kept names, and the nodes of the encyclopedia and of the new-cat window. The windows are
// built hidden with the scene and belong to its node tree. Whether the new-cat window shows
// (newNekoWinOpen) is one of the scene's shared flags.
#include <array>
#include <map>
#include <string>

#include "engine/core/node_fwd.h"
#include "game/data/limits.h"

namespace neko {

struct Cats {
  // The catalogue (cats/catalogue.cpp).
  std::array<std::string, kNekoKinds> nekoName;  // each kind's name
  std::array<int, kNekoKinds> nekoRare{};        // its rarity, 1..5 stars
  std::array<int, kNekoKinds> nekoRate{};        // its weight in the draw (rarity boosts apply)
  std::array<int, kNekoKinds> nekoOn{};          // 1 = met; "NEKOON" + kind
  std::array<float, kNekoKinds> nekoExp{};       // the EXP a visit of the kind brings

  // Spawning (cats/spawn.cpp).
  int raikyakuCnt = 0;                            // spawn ticks since the last visitor
  int raikyakuSpd = 0;                            // ticks between visitors
  int raikyakuSpdUp = 0;                          // the speed-up boost's share off that (0 or 50)
  int nekoSlotNo = 0;                             // the next visitor slot (node tag 0..9)
  std::array<float, kNekoSlots> nekoSikakeExp{};  // each visitor's scare EXP so far
  std::array<bool, kNekoKinds> newNekoQueue{};    // kinds met while the new-cat window shows

  // The walk's movement names (cats/walk.cpp), pose + direction text + kind, each built once.
  using WalkNames = std::array<std::string, 15>;
  std::map<int, WalkNames> walkNames;
  std::array<std::string, kSikakeSlots> sikakeSoundPath;  // a scare's sound, built once

  // The encyclopedia (cats/zukan.cpp): twenty kinds, six to a page.
  int zukanPage = 0;          // 1..zukanMaxPage while the scene runs
  int zukanMaxPage = 0;       // 4
  std::string zukanPageText;  // " / 4"
  int zukanItemCnt = 0;       // entries filled on the page on show
  engine::Sprite* zukanWin = nullptr;
  std::array<engine::Sprite*, 6> zukanWaku{};      // each entry's frame
  std::array<engine::Sprite*, 6> zukanRarePict{};  // its stars
  std::array<engine::Sprite*, 6> zukanNekoPict{};  // its cat
  std::array<engine::Label*, 6> zukanNameLabel{};
  std::array<engine::Label*, 6> zukanRareLabel{};
  engine::Label* zukanPageLabel = nullptr;
  engine::Menu* zukanCloseMenu = nullptr;
  engine::Menu* zukanPrevMenu = nullptr;
  engine::Menu* zukanNextMenu = nullptr;

  // The new-cat window (cats/new_neko.cpp).
  engine::Armature* newNekoBack = nullptr;  // the light behind it
  engine::Sprite* newNekoWin = nullptr;
  engine::Sprite* newNekoRarePict = nullptr;
  engine::Sprite* newNekoPict = nullptr;
  engine::Label* newNekoNameLabel = nullptr;
  engine::Menu* newNekoCloseMenu = nullptr;
  engine::Menu* newNekoTwitterMenu = nullptr;  // tweet the find
};

}  // namespace neko
