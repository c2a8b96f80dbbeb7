#pragma once
// The picture, animation and sound groups of the pack. Each writes its files through the
// context's pack and depends on no other group, so they can run side by side.
#include "tools/assetgen/ui.h"

namespace assetgen {

void makeBoard(Ctx& ctx);      // backgrounds, board, gates, masks, bottom bar
void makeHud(Ctx& ctx);        // HUD buttons, EXP bar, food icon, fullness meters
void makeCats(Ctx& ctx);       // visitor armatures, encyclopedia pictures
void makeGimmicks(Ctx& ctx);   // gimmick armatures, food-window pictures
void makeFurniture(Ctx& ctx);  // decorations, signboards, reception
void makeWindows(Ctx& ctx);    // menu, encyclopedia, food, notices, away bonus, new cat
void makeShop(Ctx& ctx);       // shop window, tabs, item cards, buy window, other items
void makeTutorial(Ctx& ctx);   // tutorial pages, mask, triangle and arrow
void makeEffects(Ctx& ctx);    // logo, confetti, level-up, new-cat rays, communication
void makeSounds(Ctx& ctx);     // effects and music
void makeFlyer(Ctx& ctx);      // the desktop's interstitial flyer (flyer_art.cpp)
void makeAppIcons(Ctx& ctx);   // the browser build's home-screen icons (app_icon.cpp)

}  // namespace assetgen
