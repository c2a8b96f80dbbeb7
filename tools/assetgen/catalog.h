#pragma once
// What the pictures show: the shop's items with their names and prices, the cat kinds'
// looks, and the game's colours. Prices and bonuses are the game's own numbers, written on
// the shop cards.
#include <array>
#include <cstdint>
#include <string>

#include "tools/assetgen/canvas.h"

namespace assetgen {

struct ShopItem {
  const char* name;
  int price;
  int exp;  // scare EXP for gimmicks, visit bonus for decorations and signboards
};

inline constexpr std::array<ShopItem, 6> kGimmicks = {{
    {"ちょうちん", 150, 10},
    {"ひとだま", 4500, 15},
    {"からかさ", 20000, 20},
    {"がいこつ", 150000, 25},
    {"おばけ", 600000, 30},
    {"ひとつめ", 1400000, 40},
}};

inline constexpr std::array<ShopItem, 6> kDecorations = {{
    {"ろうそく", 300, 5},
    {"おふだ", 10000, 10},
    {"おはか", 100000, 15},
    {"いど", 400000, 20},
    {"やなぎ", 1000000, 25},
    {"いしどうろう", 2000000, 30},
}};

inline constexpr std::array<ShopItem, 3> kSignboards = {{
    {"木のかんばん", 55000, 50},
    {"赤いかんばん", 300000, 150},
    {"金のかんばん", 3000000, 250},
}};

inline constexpr int kFoodPackPrice = 500;

// Money as the HUD writes it: thousands separated by ",".
std::string yen(int amount);
std::string withCommas(int amount);

namespace pal {
inline const Color kInk = rgb(0x1a1030);  // outlines and text outlines
inline const Color kWhite = rgb(0xffffff);
inline const Color kNight0 = rgb(0x141032);  // sky, top
inline const Color kNight1 = rgb(0x3a2a6b);  // sky, bottom
inline const Color kPanel0 = rgb(0x2d2350);  // window fill, top
inline const Color kPanel1 = rgb(0x46357a);  // window fill, bottom
inline const Color kGold = rgb(0xf2cf6b);    // window border
inline const Color kTitle = rgb(0x7a45b5);   // title band
inline const Color kOrange = rgb(0xf08a24);  // positive buttons
inline const Color kGreen = rgb(0x43a85a);   // buy
inline const Color kSlate = rgb(0x6a7fa8);   // close and negative buttons
inline const Color kRed = rgb(0xde4a4f);
inline const Color kBlue = rgb(0x3b8ee0);
inline const Color kWood = rgb(0xc99a5e);
inline const Color kWoodDark = rgb(0x8a5f33);
inline const Color kWall = rgb(0x3b2e55);
inline const Color kWallDark = rgb(0x2a2040);
inline const Color kPink = rgb(0xf5a3b5);
}  // namespace pal

}  // namespace assetgen
