#pragma once
// Small pictures used on several buttons and cards.
#include "tools/assetgen/canvas.h"

namespace assetgen {

void drawFish(Canvas& c, Box b);       // a food item
void drawBowl(Canvas& c, Box b);       // full-stomach button
void drawMenuLines(Canvas& c, Box b);  // menu button
void drawSpeaker(Canvas& c, Box b, bool on);
void drawBookIcon(Canvas& c, Box b);    // encyclopedia
void drawShopIcon(Canvas& c, Box b);    // shop awning
void drawBirdBubble(Canvas& c, Box b);  // tweeting
void drawGamepad(Canvas& c, Box b);     // other apps
void drawCoin(Canvas& c, Box b);
void drawSpeedIcon(Canvas& c, Box b);   // visitor speed-up
void drawRareIcon(Canvas& c, Box b);    // rare-cat boost
void drawExpIcon(Canvas& c, Box b);     // experience
void drawReviewIcon(Canvas& c, Box b);  // store review
void drawArrowIcon(Canvas& c, Box b, bool right);

}  // namespace assetgen
