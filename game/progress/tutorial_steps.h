#pragma once
// The steps of the first-run tour, in order (Tour::tutorialStep). A page step shows a page
// and moves on at a tap; the others wait for the control or the event they are named after,
// whose handler moves the tour on. The table in tutorial_steps.cpp gives each step its
// reaction to a tap and its pointer.
namespace neko::tour {

enum Step : int {
  kWelcomePage = 0,
  kHousePage = 1,
  kFirstVisitorPage = 2,  // a tap sends the first scripted visitor
  kFirstVisitor = 3,      // until the new-cat window is closed
  kExpPage = 4,
  kExpBar = 5,      // the page with the arrow at the EXP bar
  kMenuButton = 6,  // waits for tapMenu
  kMenuPage = 7,
  kZukanButton = 8,  // waits for the encyclopedia to be opened and closed
  kZukanDonePage = 9,
  kShopButton = 10,  // waits for tapShop
  kShopPage = 11,
  kMoneyGift = 12,  // a tap pays the gift
  kGimmickPage = 13,
  kGimmickCard = 14,     // waits for tapSikake1
  kBuy = 15,             // waits for tapBuy
  kNewGimmickPage = 16,  // a tap sends the second scripted visitor
  kSecondVisitor = 17,   // until the new gimmick scares it
  kScare = 18,           // the scare's short wait
  kScarePage = 19,
  kManpukuPage = 20,
  kManpukuButton = 21,  // waits for a touch on the full-stomach button
  kMeters = 22,         // the fullness meters, until a touch ends
  kMetersPage = 23,
  kFoodGift = 24,  // a tap gives the food
  kFeedPage = 25,
  kGimmickTouch = 26,  // waits for a touch on the gimmick's figure
  kFoodWindow = 27,    // waits for tapEsaYES
  kLastPage = 28,
  kEnd = 29,  // a tap ends the tour
};

}  // namespace neko::tour
