#pragma once
// The one game scene: a layer created when the logo ends and kept until the process ends.
// All game state is public members, grouped below by subsystem; every member starts at 0,
// false, nullptr or empty. Node members point into the node tree, which owns the nodes.
//
// Each method is defined in the folder of the subsystem that owns it:
//   scene/    state, creation, geometry, HUD, frame update, touch input
//   cats/     catalogue and rarity, visitor spawning, the walk, encyclopedia, new-cat window
//   items/    gimmicks and hunger, decorations and signboards, reception, feeding
//   progress/ money, EXP and level, shop, menu and sound, the first-run tour
//   online/   server requests, server dates and rewards, sharing
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/types.h"
#include "game/data/cell.h"
#include "game/data/limits.h"
#include "game/progress/ledger.h"

namespace engine {
class Armature;
class HttpClient;
struct HttpResponse;
class Label;
class Menu;
class Scene;
class Sprite;
struct Touch;
}  // namespace engine

namespace neko {

class GameScene : public engine::Layer {
 public:
  // ===== scene core: creation, state, geometry, HUD, frame, touch (scene/) =====

  // The engine scene holding a new game scene as its only child (nullptr on failure).
  static std::unique_ptr<engine::Scene> createScene();
  // Allocates and runs the creation sequence; nullptr when it fails.
  static std::unique_ptr<GameScene> create();
  GameScene();
  ~GameScene() override;
  // The creation sequence. False only if the base layer fails.
  bool init();

  // Scene entry and exit, the per-frame callback (scene/frame.cpp).
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  double nextUpdateDue() const override;

  // What a handler waits out before it acts, as a mask of the shared flags: the new-cat
  // window on show (newNekoWinOpen), another handler running (tapLock), a request or capture
  // pending (busyFlg), a reward flow running (dougaPlaying). Most handlers wait for all four;
  // the windows of a purchase, a level-up or feeding leave the reward flow out, the new-cat
  // window's own buttons leave that window out, and the reward's yes button and spawning
  // leave tapLock out (scene/touch.cpp).
  static constexpr unsigned kWaitNewNeko = 1u << 0;
  static constexpr unsigned kWaitTapLock = 1u << 1;
  static constexpr unsigned kWaitBusy = 1u << 2;
  static constexpr unsigned kWaitDouga = 1u << 3;
  static constexpr unsigned kWaitAll = kWaitNewNeko | kWaitTapLock | kWaitBusy | kWaitDouga;
  static constexpr unsigned kWaitAllButDouga = kWaitAll & ~kWaitDouga;
  static constexpr unsigned kWaitAllButNewNeko = kWaitAll & ~kWaitNewNeko;
  static constexpr unsigned kWaitAllButTapLock = kWaitAll & ~kWaitTapLock;
  // True while one of the flags in `waits` is set.
  bool tapBlocked(unsigned waits = kWaitAll) const;

  // Touch handlers, registered at creation (scene/touch.cpp).
  void onTouchesBegan(const std::vector<engine::Touch*>& touches);
  void onTouchesMoved(const std::vector<engine::Touch*>& touches);
  void onTouchesEnded(const std::vector<engine::Touch*>& touches);
  bool onKeyBack() override;  // Escape / back: the top window's close button (scene/keys.cpp)

  // Construction (scene/hud.cpp): backgrounds, gates, bottom bar and HUD; the reception.
  void makeBackground();
  void makeHud();
  void makeUketuke();

  // Board geometry (scene/geometry.cpp).
  engine::Vec2 getPos(int c, int r) const;
  engine::Vec2 getPosLeftBottom(int c, int r) const;
  float getX(int c) const;
  float getY(int r) const;
  int getPosX(float x) const;
  int getPosY(float y) const;

  // The driver's view of the scene: every member by name, gathered per subsystem.
  nlohmann::json describeState() const;
  nlohmann::json describeSceneState() const;     // scene/
  nlohmann::json describeCatsState() const;      // cats/
  nlohmann::json describeItemsState() const;     // items/
  nlohmann::json describeProgressState() const;  // progress/

  engine::Size visibleSize;
  int stageNo = 0;
  std::string soundExt;
  float bottomMargin = 0;
  float gridLeft = 0;
  float gridTop = 0;
  float winCenterY = 0;

  // The house layout of stageNo, copied from CommonItem at creation, never changed after.
  int rootCnt = 0;
  std::vector<Cell> rootCell;
  int turnCnt = 0;
  std::vector<Cell> turnCell;
  std::vector<int> turnDir;
  int dushCnt = 0;
  std::vector<Cell> dushCell;
  // Route index of the reception stop and the facing after it, per house.
  std::array<int, kStages> animeChgIdx{};
  std::array<int, kStages> animeChgDir{};

  // HUD and mask.
  engine::Sprite* winMask = nullptr;
  engine::Sprite* menuBack = nullptr;
  engine::Menu* menuBtnMenu = nullptr;
  engine::Sprite* manpukuBtn = nullptr;
  engine::Label* moneyLabel = nullptr;
  engine::Label* levelLabel = nullptr;
  engine::Sprite* expBarFrame = nullptr;
  engine::Sprite* expBar = nullptr;
  engine::Label* esaLabel = nullptr;
  int moneyDisp = 0;  // the amount the money label shows at the moment
  // What the per-frame callback last read or wrote (scene/frame.cpp): the money label's
  // text with the amount it stands for, and each countdown's hours, minutes and seconds
  // with their text, so that a frame in which no shown figure changes builds no text.
  struct FrameTexts {
    std::string money;
    long long moneyValue = 0;
    std::array<std::array<int, 3>, 4> countdown{};  // h, m, s of the text below
    std::array<std::string, 4> countdownText;
    // The six timers count down from game time, not by adding up the frames' dts: a value
    // set at game time `since` is `value` - (now - since) later, the same however the
    // frames went by. `written` is what the update last left in the timer; any other value
    // was set since and starts a new count.
    struct TimerCount {
      double value = 0;
      double since = 0;
      double written = 0;
    };
    std::array<TimerCount, 6> timers{};
    uint64_t rollFrame = 0;  // the frame of the last update (0: none yet)
  };
  FrameTexts frameTexts;
  bool manpukuPush = false;  // a touch began on the full-stomach button and has not ended

  // ===== cats: catalogue, spawning, walk (cats/) =====

  void setNekoInfo();
  int getNekoOn(int k);
  void setNekoOn(int k);
  void setNekoRareHosei();
  void setNekoRareHosei2();
  int getNekoKind();
  std::string getRareStr(int rare) const;
  void makeNekoUser(bool force);
  // How many of the coming spawn ticks would only count (or do nothing, while a guard holds:
  // all of them).
  uint64_t quietSpawnTicks() const;
  // Does what n quiet spawn ticks do.
  void skipQuietSpawnTicks(uint64_t n);
  // A visitor of kind k (0..19) comes in: a kind not met yet is discovered first (the new-cat
  // window, or its queue while the window shows), then the cat walks in from the entrance
  // in the next visitor slot. Another k is logged and spawns nothing.
  void spawnNeko(int k);
  int getRaikyakuSpd() const;
  void moveNeko(engine::Armature* neko, int kind);
  // The walk's movement names, pose + direction text + kind ("Bibiri_Up_3"), each built once
  // and kept (cats/walk.cpp): a walked cell builds no text. Poses kPoseNormal, kPoseBibiri,
  // kPoseBikkuri; a direction code outside 0..3 has no text.
  static constexpr int kPoseNormal = 0;
  static constexpr int kPoseBibiri = 1;
  static constexpr int kPoseBikkuri = 2;
  const std::string& walkMovementName(int pose, int dir, int kind);
  using WalkNames = std::array<std::string, 15>;
  std::map<int, WalkNames> walkNames;
  std::array<std::string, kSikakeSlots> sikakeSoundPath;  // a scare's sound, built once

  std::array<std::string, kNekoKinds> nekoName;
  std::array<int, kNekoKinds> nekoRare{};
  std::array<int, kNekoKinds> nekoRate{};
  std::array<int, kNekoKinds> nekoOn{};
  std::array<float, kNekoKinds> nekoExp{};
  int raikyakuCnt = 0;
  int raikyakuSpd = 0;
  int raikyakuSpdUp = 0;
  int nekoSlotNo = 0;
  std::array<float, kNekoSlots> nekoSikakeExp{};
  Ledger ledger;  // where EXP and money came from and went, for balance tools
  std::array<bool, kNekoKinds> newNekoQueue{};
  bool newNekoWinOpen = false;

  // ----- encyclopedia and new-cat window (cats/zukan.cpp, cats/new_neko.cpp) -----
  // Both built hidden at creation. The encyclopedia shows the twenty kinds six to a page;
  // the new-cat window announces a kind found by a visitor, and kinds found while it shows
  // wait in newNekoQueue.
  void makeZukanWin();
  void makeZukanItem(int i);
  void chgZukanPage(int page);  // fills the entries of a page
  void chgZukanDisp(int page);  // shows a page: the filled entries only
  void openZukanWin();
  void closeZukanWin();
  void tapZukan(engine::Node* sender);
  void tapZukanPrev(engine::Node* sender);
  void tapZukanNext(engine::Node* sender);
  void tapZukanClose(engine::Node* sender);
  void makeNewNekoWin();
  // The caller sets newNekoWinOpen first.
  void openNewNekoWin(int kind);
  void closeNewNekoWin();
  void tapNewNekoClose(engine::Node* sender);

  int zukanPage = 0;          // 1..zukanMaxPage while the scene runs
  int zukanMaxPage = 0;       // 4
  std::string zukanPageText;  // " / 4"
  int zukanItemCnt = 0;       // entries filled on the page on show
  engine::Sprite* zukanWin = nullptr;
  std::array<engine::Sprite*, 6> zukanWaku{};
  std::array<engine::Sprite*, 6> zukanRarePict{};
  std::array<engine::Sprite*, 6> zukanNekoPict{};
  std::array<engine::Label*, 6> zukanNameLabel{};
  std::array<engine::Label*, 6> zukanRareLabel{};
  engine::Label* zukanPageLabel = nullptr;
  engine::Menu* zukanCloseMenu = nullptr;
  engine::Menu* zukanPrevMenu = nullptr;
  engine::Menu* zukanNextMenu = nullptr;
  engine::Armature* newNekoBack = nullptr;
  engine::Sprite* newNekoWin = nullptr;
  engine::Sprite* newNekoRarePict = nullptr;
  engine::Sprite* newNekoPict = nullptr;
  engine::Label* newNekoNameLabel = nullptr;
  engine::Menu* newNekoCloseMenu = nullptr;
  engine::Menu* newNekoTwitterMenu = nullptr;

  // ===== items: gimmicks, reception, feeding (items/) =====

  void setSikakePos();
  int getSikakeInfo(int i);
  void setSikakeInfo(int i);
  float getKuhukuInfo(int i);
  void setKuhukuInfo(int i, float full);
  void makeSikake(int i, float x, float y);
  void setUketukePos();
  // The food and no-food windows, built hidden at creation.
  void makeEsaWin();
  void makeNoEsaWin();
  // The fullness meters of every owned gimmick (tags 2000 + i and 2100 + i), shown while
  // the full-stomach button is held. When the tour waits for this touch (its step 21 with
  // tutorialWaitFlg) its hook runs here once, after the meters, so the touch handler does
  // not repeat it.
  void addManpukuMeters();
  // Ends the full-stomach hold: manpukuPush cleared, the button's image back, meters gone.
  void removeManpukuMeters();
  // Opens the food window for gimmick j: windowOpen, esaSikakeNo, the picture and meter of
  // that gimmick, the mask and the pop-in. The caller owns tapLock and the button sound.
  void openEsaWin(int j);
  void tapEsaYES(engine::Node* sender);
  void tapEsaNO(engine::Node* sender);
  void tapNoEsaClose(engine::Node* sender);
  void closeEsaWin();
  void closeNoEsaWin();
  void setEsaCnt();

  std::array<int, kSikakeSlots> sikakeFlg{};
  std::array<float, kSikakeSlots> sikakeFull{};
  std::array<float, kSikakeSlots> sikakeFullCost{};
  std::array<float, kSikakeSlots> sikakeHungryDelay{};
  std::array<int, kSikakeSlots> sikakePrice{};
  std::array<std::array<engine::Vec2, kSikakeSlots>, kStages> sikakePos{};
  std::array<std::array<engine::Vec2, kSikakeSlots>, kStages> sikakeMeterPos{};
  std::array<Cell, kSikakeSlots> sikakeCell{};
  std::array<int, kSikakeSlots> sikakeDir{};
  std::array<int, kSikakeSlots> sikakeAfterDir{};
  // Decorations and signboards (items/sousyoku.cpp): saved owned flags of this house (an
  // index outside the kinds reads 0 and writes nothing), their pictures on the board (the
  // signboard is the best owned one, tag 5000) and the signboard's cell per house.
  int getSousyokuInfo(int i);
  void setSousyokuInfo(int i);
  int getKanbanInfo(int j);
  void setKanbanInfo(int j);
  void makeSousyoku(int i, int column, int row);
  void makeKanban(int column, int row);
  void setKanbanPos();
  // Owned flags (loaded when the shop is built), cells, prices.
  std::array<int, kSousyokuKinds> sousyokuFlg{};
  std::array<int, kKanbanKinds> kanbanFlg{};
  std::array<std::vector<Cell>, kSousyokuKinds> sousyokuCell;
  std::array<Cell, kStages> kanbanCell{};
  std::array<int, kSousyokuKinds> sousyokuPrice{};
  std::array<int, kKanbanKinds> kanbanPrice{};
  std::array<int, 6> sonotaPrice{};  // the shop's other items; item 0 is the food pack
  std::array<Cell, kStages> uketukeCell{};
  engine::Sprite* uketukeSprite = nullptr;
  // Feeding.
  int esaCnt = 0;
  int esaSikakeNo = 0;
  engine::Sprite* esaWin = nullptr;
  engine::Sprite* esaPict = nullptr;
  engine::Sprite* esaMeter1 = nullptr;
  engine::Sprite* esaMeter2 = nullptr;
  engine::Menu* esaYesMenu = nullptr;
  engine::Menu* esaNoMenu = nullptr;
  engine::Sprite* noEsaWin = nullptr;
  engine::Menu* noEsaCloseMenu = nullptr;

  // ===== progress: money, EXP, level, sound (progress/) =====

  static constexpr int kMaxMoney = 999999999;  // every money gain stops here

  void setMoney();
  // Adds a gain to money, capped at 999,999,999 (never above it through a gain, never
  // overflowing), then saves it with setMoney.
  void addMoney(int amount);
  int getPrice(int level) const;
  void setExpTable();
  // The EXP needed to leave `level` (expTable[level - 1]); the level is brought into 1..98
  // first, so this never reads outside the table. Level 99 has no entry: callers test it.
  float expNeeded(int level) const;
  // The EXP bar's fill: expPoint / expNeeded(hyobanLevel), or 1 at level 99.
  float expRatio() const;
  void setPlusExpPoint();
  void addExpPoint(float amount);
  // The level-up window, built hidden at creation.
  void makeLevelUpWin();
  void openLevelUp();
  // A window closed: opens the level-up that waited for it, if one did.
  void openPendingLevelUp();
  void tapLevelUpClose(engine::Node* sender);
  void createKamihubuki();
  void makeNumAnimation(int value, int minus, float x, float y, int noYen);
  // Plays one sound effect unless the sound is switched off.
  void soundPlay(const std::string& path);

  int money = 0;
  float expPoint = 0;
  int hyobanLevel = 0;
  std::array<float, kExpTableSize> expTable{};
  float plusExpPoint = 0;
  int oldHyobanLevel = 0;
  int entryPrice = 0;
  bool windowOpen = false;
  bool levelUpPending = false;
  bool tapLock = false;
  std::array<float, kSikakeSlots> sikakeExp{};
  std::array<float, kSousyokuKinds> sousyokuExp{};
  std::array<float, kKanbanKinds> kanbanExp{};
  engine::Armature* levelUpAnime = nullptr;
  std::array<engine::Label*, 6> levelUpLabel{};  // rows of (old, new): level, fee, level
  engine::Menu* levelUpCloseMenu = nullptr;

  // ----- menu and sound: the menu window and the sound switch (progress/menu.cpp) -----
  // Built hidden at creation; building it loads the saved sound switch into CommonItem.
  void makeMenuWin();
  void tapMenu(engine::Node* sender);
  void openMenu();
  // Hides the menu and its contents; the mask and windowOpen stay as they are.
  void closeMenu();
  void tapMenuClose(engine::Node* sender);
  // The menu's windows have closed and the board is back: the mask goes, windowOpen clears,
  // a level-up that waited opens and a fresh banner is asked for.
  void backToBoardFromMenu();
  // The sound switch was tapped: sound off shuts the audio down, on restarts the music and
  // plays the button sound; the switch is saved as "SOUNDFLG".
  void switchSound();

  engine::Sprite* menuWin = nullptr;
  engine::Menu* menuShopMenu = nullptr;
  engine::Menu* menuZukanMenu = nullptr;
  engine::Sprite* soundSwitch = nullptr;  // a sprite, reached through the touch handler
  engine::Menu* menuTwitterMenu = nullptr;
  engine::Menu* menuOtherAppMenu = nullptr;
  engine::Sprite* newReleaseBadge = nullptr;
  engine::Menu* menuCloseMenu = nullptr;

  // ----- shop: the shop window and its tabs, the buy and no-money windows -----
  // (progress/shop.cpp, progress/shop_buy.cpp). Built hidden at creation; building the shop
  // loads the owned flags of gimmicks, decorations and signboards.
  void makeShopWin();
  void makeBuyWin();
  void makeNoMoneyWin();
  void tapShop(engine::Node* sender);
  void openShopMenu();
  void closeShopMenu();
  void shopItemVisible(bool show);
  // True while a shop button must not act: a handler runs, the new-cat window shows, a
  // request or capture is pending, a reward flow runs, or the no-money window stands over
  // the shop (the shop's buttons around it stay on screen).
  bool shopButtonsBlocked() const;
  void tapSikake(engine::Node* sender);
  void tapKazari(engine::Node* sender);
  void tapKanban(engine::Node* sender);
  void tapSonota(engine::Node* sender);
  void tapShopClose(engine::Node* sender);
  void tapSikake1(engine::Node* sender);
  void tapSikake2(engine::Node* sender);
  void tapSikake3(engine::Node* sender);
  void tapSikake4(engine::Node* sender);
  void tapSikake5(engine::Node* sender);
  void tapSikake6(engine::Node* sender);
  void tapKazari1(engine::Node* sender);
  void tapKazari2(engine::Node* sender);
  void tapKazari3(engine::Node* sender);
  void tapKazari4(engine::Node* sender);
  void tapKazari5(engine::Node* sender);
  void tapKazari6(engine::Node* sender);
  void tapKanban1(engine::Node* sender);
  void tapKanban2(engine::Node* sender);
  void tapKanban3(engine::Node* sender);
  // The item buttons' shared body: kind 0 gimmick, 1 decoration, 2 signboard.
  void tapShopItem(int kind, int index);
  // Gimmicks 2..6: handed to the tour while it runs, else tapShopItem.
  void tapTourRoutedSikake(int index);
  void openBuyWin(int kind, int index);
  void closeBuyWin();
  void tapBuy(engine::Node* sender);
  void tapNotBuy(engine::Node* sender);
  void closeNoMoneyWin();
  void tapNoMoneyClose(engine::Node* sender);

  int shopTab = 0;  // 0 gimmicks, 1 decorations, 2 signboards, 3 other items
  int buyKind = 0;  // the buy window's item: 0 gimmick, 1 decoration, 2 signboard, 3 other
  int buyIndex = 0;
  engine::Sprite* shopWin = nullptr;
  std::array<engine::Menu*, 4> shopTabMenu{};
  engine::Menu* shopCloseMenu = nullptr;
  std::array<engine::Menu*, kSikakeSlots> sikakeItem{};
  std::array<engine::Menu*, kSousyokuKinds> sousyokuItem{};
  std::array<engine::Menu*, kKanbanKinds> kanbanItem{};
  std::array<engine::Sprite*, kSikakeSlots> sikakeSumi{};
  std::array<engine::Sprite*, kSousyokuKinds> sousyokuSumi{};
  std::array<engine::Sprite*, kKanbanKinds> kanbanSumi{};
  engine::Sprite* buyWin = nullptr;
  engine::Sprite* buyPict = nullptr;
  engine::Menu* buyYesMenu = nullptr;
  engine::Menu* buyNoMenu = nullptr;
  engine::Sprite* noMoneyWin = nullptr;
  engine::Menu* noMoneyCloseMenu = nullptr;
  // The first-run tour (progress/tutorial.cpp). Its nodes exist only while the tour runs
  // (built hidden at creation when tutorialFlg is set); every method below does nothing to a
  // node that is not there.
  bool tutorialFlg = false;
  int tutorialStep = 0;          // 0..29
  int tutorialPage = 0;          // the next page picture, counted by closeTutorialWin
  bool tutorialWaitFlg = false;  // the tour takes the player's next tap
  engine::Sprite* tutorialMask = nullptr;
  engine::Sprite* tutorialWin = nullptr;
  engine::Armature* tutorialSankaku = nullptr;   // "next" triangle on the page
  engine::Armature* tutorialYajirusi = nullptr;  // the arrow at the control to use next
  void makeTutorial();
  // Shows the next page: pops in (0.1 s), waits 0.5 s, then shows the triangle and takes
  // taps. Closing the page cancels an opening still under way.
  void openTutorialWin();
  void closeTutorialWin();
  // The step that waited for a control is done: the tour moves to the next step and its page
  // opens `seconds` from now; until that page has opened the tour takes no tap.
  void tutorialNextPageIn(double seconds);
  // The arrow at (x, y), pointing up if `up` is non-zero, else down.
  void dispTutoYajirusi(float x, float y, int up);
  // The arrow pointing down at n from above, or up at n from below (nothing for no node).
  void dispTutoYajirusiOver(const engine::Node* n);
  void dispTutoYajirusiUnder(const engine::Node* n);
  void hideTutoYajirusi();
  // One scripted visitor of kind 0.
  void tutorial3();
  // The tour's reaction to a plain tap: a board touch or a button handed over by its handler.
  void mainTutorial();
  // The tour's purchase step (its step 15), run by tapBuy after the purchase.
  void tutorialBuyStep();
  // Whether the save holds progress the tour never gives (a level above 1, an item other
  // than the tour's gimmick, a kind other than the tour's visitors', more money or food than
  // the tour hands out): a first run over such a save keeps a copy of it first.
  bool saveBeyondTutorial() const;

  // ===== online: server requests, server-date bonuses, rewards, sharing (online/) =====
  // Every answer closure and capture callback is bound to the scene (HttpRequest::owner),
  // so an answer that arrives after the scene is gone is dropped unrun.
  nlohmann::json describeOnlineState() const;  // online/describe_online.cpp

  // ----- server requests (online/requests.cpp, online/banner.cpp) -----
  // Each request is the server's base URL followed by its path; only the start/foreground
  // date request uses cookies. A missing response, a failed one, "error" or an empty body
  // is a failure for every answer (the banner image: a failed response only).
  // The fields of a server answer cut at `separator`: the text before, between and after
  // the separators one field each, no field after a separator at the very end, none at all
  // for an empty text.
  std::vector<std::string> split(const std::string& text, char separator) const;
  void execGetHttpRequestGetNewRelease();
  void execGetHttpRequestGetBannerURL();
  void execGetHttpRequestGetBannerIMG();
  void execGetHttpRequestGetTweetURL();
  void execGetHttpRequestGetRevFlg();
  void execGetHttpRequestGetDate();
  void execGetHttpRequestGetDate2();
  // The answers (each also callable with a response made by hand; nullptr is no response).
  void responceGetNewRelease(engine::HttpClient& client, const engine::HttpResponse* response);
  void responceGetBannerURL(engine::HttpClient& client, const engine::HttpResponse* response);
  void responceGetBannerIMG(engine::HttpClient& client, const engine::HttpResponse* response);
  void responceGetTweetURL(engine::HttpClient& client, const engine::HttpResponse* response);
  void onHttpRequestCompletedGetRevFlg(engine::HttpClient& client,
                                       const engine::HttpResponse* response);

  int newReleaseCnt = 0;       // the maker's app count, from the server
  bool newReleaseFlg = false;  // the maker has an app the player has not seen
  std::string bannerImgUrl;
  std::string bannerLinkUrl;
  engine::Sprite* bannerSprite = nullptr;  // tag 999; shown only while the menu is open
  bool bannerDone = false;   // the banner request chain has ended (the menu waits for it)
  std::string tweetUrlText;  // the store links, from the server (empty until it answers)
  int reviewDone = 0;        // 0: the shop offers the review item

  // ----- server-date bonuses (online/date.cpp, online/away_bonus.cpp) -----
  // The boost indicators, built hidden at creation (online/boost_icons.cpp).
  void makeBoostIcons();
  // The away-bonus window, built hidden at creation.
  void makeForeMWin();
  // The start/foreground date answer: the present and the away bonus (paid whatever the
  // answer is), then the cooldowns and boosts from their saved stamps and the server's
  // clock, the end of the wait and, on the first answer, the first visitor. An answer that
  // is not a date takes the no-date path.
  void responceGetDate(engine::HttpClient& client, const engine::HttpResponse* response);
  // A present of 10,000 owed by the review item ("PRESENT" 1) is paid once.
  void payPresent();
  // The away bonus for the time since "BEFOREFOREGROUND" (none during the tour): one entry
  // fee per whole ten minutes, at most 30, shown in the away-bonus window.
  void payAwayBonus();
  // The four cooldowns and two boosts from their saved stamps, against the server's time.
  void restoreDateTimers(const std::string& serverDate, const std::string& serverTime);
  // The no-date path: date-bound items off, all six timers 0, both boosts off, the wait
  // ended, and a visitor at once.
  void setNoDate();
  void tapForeMGetClose(engine::Node* sender);
  // Whether a window the away-bonus window may stand over is still on show.
  bool windowUnderForeM() const;

  bool busyFlg = false;
  bool noDateFlg = false;
  engine::Armature* dataAnime = nullptr;
  double insentD1Sec = 0;
  double insentD2Sec = 0;
  double insentD3Sec = 0;
  double insentT1Sec = 0;
  double speedUpSec = 0;
  double rareUpSec = 0;
  engine::Sprite* speedUpIcon = nullptr;
  engine::Sprite* rareUpIcon = nullptr;
  engine::Sprite* foreMWin = nullptr;
  engine::Label* foreMCntLabel = nullptr;
  engine::Label* foreMMoneyLabel = nullptr;
  engine::Menu* foreMCloseBtn = nullptr;
  // The away-bonus window opened over another window (the shop, the menu, ...), whose mask
  // and windowOpen its close leaves standing.
  bool foreMOverWindow = false;

  // ----- flyer and tweet rewards (online/douga.cpp) -----
  // The confirmation window and the communication-failed picture, built hidden at creation.
  void makeDougaWin();
  void makeNoDataWin();
  void openDougaWin();
  void closeDougaWin();
  void tapDougaYes(engine::Node* sender);
  void tapDougaNo(engine::Node* sender);
  // The reward flow's date answer: the failure picture, the flyer's reward after the
  // interstitial, or the food tweet's picture and, a second later, its reward.
  void responceGetDate2(engine::HttpClient& client, const engine::HttpResponse* response);
  // Grants the flyer reward of sonotaKind 0..2 with the stamps of serverDT/serverTM.
  void closeEndCardAfter();
  // The food tweet's reward: the tweet composer with the picture at `path`, ten food (at
  // most 99), the stamp and the 24-hour cooldown.
  void tweetEsaReward(const std::string& path);
  void noData();
  void closeNoData();
  void tapNoDataWin(engine::Node* sender);

  bool dougaPlaying = false;
  int sonotaKind = 0;  // 0 speed-up flyer, 1 rare-up flyer, 2 experience flyer, 3 food tweet
  engine::Sprite* dougaWin = nullptr;
  std::array<engine::Label*, 3> dougaText{};
  engine::Menu* dougaYesBtn = nullptr;
  engine::Menu* dougaNoBtn = nullptr;
  engine::Sprite* noDataWin = nullptr;
  engine::Menu* noDataCloseBtn = nullptr;
  std::string serverDT;  // the last reward-flow date answer's fields, as received
  std::string serverTM;

  // ----- other items: the shop's fourth tab (online/sonota.cpp) -----
  // Built with the shop window: the six items, and on items 1..4 the countdown, the cover
  // of a running cooldown and the picture shown while no server date is known.
  void makeSonotaItems();
  void shopItemSonotaVisible(bool visible, int index);
  // Refreshes items 0..4 after the date state changed, only while the tab is showing.
  void chgNoDateBtnImg();
  void tapSonota1(engine::Node* sender);
  void tapSonota2(engine::Node* sender);
  void tapSonota3(engine::Node* sender);
  void tapSonota4(engine::Node* sender);
  void tapSonota5(engine::Node* sender);
  void tapSonota6(engine::Node* sender);
  std::array<engine::Menu*, 6> sonotaItem{};
  std::array<engine::Sprite*, 5> sonotaNg{};  // items 1..4 (index 0 unused)
  // Items 1..4 (index 0 unused): the cooldown left and the cover while it runs.
  std::array<engine::Label*, 5> sonotaTimeLabel{};
  std::array<engine::Sprite*, 5> sonotaCover{};

  // ----- sharing: tweets and the maker's page (online/share.cpp) -----
  void tapTwitter(engine::Node* sender);
  void tapNewNekoTwitter(engine::Node* sender);
  // The screen capture of the new-cat tweet has ended (on the main thread).
  void afterCaptured(bool succeed, const std::string& outputFile);
  void tapOtherApp(engine::Node* sender);
  // The text of the menu's tweet (also the food tweet's).
  std::string menuTweetText() const;
  std::string newNekoTweetText;
};

}  // namespace neko
