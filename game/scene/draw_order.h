#pragma once
// The draw order of the whole scene: every node is a direct child of the game scene, and a
// higher z is drawn over a lower one. Each window's parts stand just above the window, and
// each window stands over the windows it may open over. Nodes of the same z draw in the
// order they were added.
namespace neko::z {

// The house.
inline constexpr int kSky = 1;       // back/gBack1.png
inline constexpr int kWalls = 2;     // back/gBack2.png
inline constexpr int kBoard = 3;     // back/Game1.png
inline constexpr int kSousyoku = 4;  // decorations and the signboard
inline constexpr int kReception = 5;
inline constexpr int kVisitor = 5;  // cats walking the corridor
inline constexpr int kGate = 6;
inline constexpr int kSikake = 7;     // gimmick figures
inline constexpr int kBoostIcon = 8;  // the speed-up and rare-up indicators

// The bottom bar and the HUD.
inline constexpr int kMenuBar = 9;
inline constexpr int kHud = 10;  // buttons, labels, the EXP bar's frame
inline constexpr int kExpBarFill = 11;
inline constexpr int kMeterFrame = 10;  // a gimmick's fullness meter while the button is held
inline constexpr int kMeterFill = 11;
inline constexpr int kNumber = 12;         // the floating +/- figure of a gain or a cost
inline constexpr int kDesktopBanner = 12;  // the window's own banner under the bottom bar

// The dark mask every window stands over.
inline constexpr int kWinMask = 13;

// Windows, each over the ones below it.
inline constexpr int kEsaWin = 14;
inline constexpr int kEsaParts = 15;
inline constexpr int kEsaMeterFill = 16;
inline constexpr int kMenuWin = 17;
inline constexpr int kMenuButton = 18;
inline constexpr int kZukanWin = 19;
inline constexpr int kZukanFrame = 20;
inline constexpr int kZukanButton = 20;
inline constexpr int kZukanPart = 21;
inline constexpr int kZukanNekoPict = 22;
inline constexpr int kShopTab = 23;
inline constexpr int kShopWin = 24;
inline constexpr int kShopTabSelected = 25;
inline constexpr int kShopClose = 25;
inline constexpr int kShopCard = 26;     // the item cards, the other items' too
inline constexpr int kShopSumi = 27;     // the sold stamp
inline constexpr int kSonotaCover = 28;  // the cover of a running cooldown
inline constexpr int kSonotaTime = 29;   // its countdown
inline constexpr int kSonotaNg = 30;     // the picture shown while no server date is known
inline constexpr int kNewReleaseBadge = 30;
inline constexpr int kBuyWin = 31;
inline constexpr int kBuyParts = 32;
inline constexpr int kBanner = 33;  // the server's banner, shown with the menu
inline constexpr int kLevelUp = 34;
inline constexpr int kLevelUpParts = 35;
inline constexpr int kNoMoneyWin = 36;
inline constexpr int kNoMoneyClose = 37;
inline constexpr int kNoEsaWin = 36;
inline constexpr int kNoEsaClose = 37;
inline constexpr int kDougaWin = 38;
inline constexpr int kDougaParts = 39;
inline constexpr int kForeMWin = 40;  // the away bonus
inline constexpr int kForeMParts = 41;
inline constexpr int kDataAnime = 43;  // the communication animation
inline constexpr int kNoDataWin = 43;
inline constexpr int kNoDataClose = 44;
inline constexpr int kNewNekoBack = 45;
inline constexpr int kNewNekoWin = 46;
inline constexpr int kNewNekoPart = 47;
inline constexpr int kNewNekoPict = 48;

// The first-run tour, over everything else.
inline constexpr int kTutorialMask = 50;
inline constexpr int kTutorialWin = 51;
inline constexpr int kTutorialSankaku = 52;
inline constexpr int kTourLifted = 53;        // a control lifted above the tour's mask
inline constexpr int kTourLiftedExpBar = 54;  // the EXP bar's fill over its lifted frame
inline constexpr int kTutorialYajirusi = 56;

// The level-up confetti falls over every window.
inline constexpr int kKamihubuki = 5000;

}  // namespace neko::z
