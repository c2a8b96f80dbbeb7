#pragma once
// The shop's other items and the free rewards behind them: the six items of the fourth tab
// (the food pack, the three flyers, the food tweet, the review offer), the confirmation
// window of a reward, the reward flow (the server's date first, then the flyer's reward after
// the interstitial, or the food tweet's picture and food) and the picture shown when the
// server cannot be reached. The nodes are built with the scene and belong to its node tree;
// their buttons and the flow's answer are bound to this Rewards, which the scene holds for as
// long as the tree.
#include <array>
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/node_fwd.h"
#include "game/online/server_request.h"  // the answers' types

namespace neko {

class Cats;
class Feeding;
class MenuWindow;
class MoneyExp;
class Online;
class Sharing;
struct DateTimer;
struct Hud;
struct Ledger;
struct SceneFlags;
struct SceneGeometry;
class Shop;
struct Sound;

class Rewards {
 public:
  // What the rewards and the fourth tab read and write outside their own members.
  struct Context {
    engine::Node& scene;  // the node tree: the windows and the items; the flow's owner
    const SceneGeometry& geometry;
    const int& stageNo;  // the house on show, for the items' pictures
    const Hud& hud;      // the food label
    SceneFlags& flags;   // dougaPlaying and tapLock written; the waits read
    const Sound& sound;
    Online& online;          // the server date known or not, the six timers, the boost icons
    Feeding& feeding;        // the food tweet's food
    MoneyExp& moneyExp;      // the experience flyer's EXP
    Ledger& ledger;          // where that EXP came from
    Cats& cats;              // the visitors' speed-up of the speed-up flyer
    Shop& shop;              // the window the items stand in: its opening, its buttons' wait
    MenuWindow& menuWindow;  // back to the board after the review offer
    const Sharing& sharing;  // the food tweet's text
  };

  explicit Rewards(Context context) : c_(context) {}
  Rewards(const Rewards&) = delete;
  Rewards& operator=(const Rewards&) = delete;

  // ----- flyer and tweet rewards (online/douga.cpp) -----
  // The confirmation window and the communication-failed picture, built hidden at creation.
  void makeDougaWin();
  void makeNoDataWin();
  void openDougaWin();
  void closeDougaWin();
  void tapDougaYes(engine::Node* sender);
  void tapDougaNo(engine::Node* sender);
  void execGetHttpRequestGetDate2();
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

  // ----- other items: the shop's fourth tab (online/sonota.cpp) -----
  // Built with the shop window: the six items, and on items 1..4 the countdown, the cover
  // of a running cooldown and the picture shown while no server date is known.
  void makeSonotaItems();
  void shopItemSonotaVisible(bool visible, int index);
  // Refreshes items 0..4 after the date state changed, only while the tab is showing.
  void chgNoDateBtnImg();
  // The six items' buttons ("tapSonota1" to "tapSonota6"), `item` counted from 0: the food
  // pack (through the buy window), the three flyers and the food tweet (through the
  // confirmation window), and the review offer.
  void tapSonotaItem(int item);
  // The cooldown of item 1..4 is over: its countdown and cover go.
  void endCooldown(size_t item);

  // Writes its members into the driver's state, each under its own name.
  void describe(nlohmann::json& out) const;

  // The flyer and tweet rewards (online/douga.cpp).
  int sonotaKind = 0;  // 0 speed-up flyer, 1 rare-up flyer, 2 experience flyer, 3 food tweet
  engine::Sprite* dougaWin = nullptr;         // the confirmation window
  std::array<engine::Label*, 3> dougaText{};  // its three lines
  engine::Menu* dougaYesBtn = nullptr;
  engine::Menu* dougaNoBtn = nullptr;
  engine::Sprite* noDataWin = nullptr;  // the communication-failed picture
  engine::Menu* noDataCloseBtn = nullptr;
  std::string serverDT;  // the last reward-flow date answer's fields, as received
  std::string serverTM;

  // The shop's other items (online/sonota.cpp).
  std::array<engine::Menu*, 6> sonotaItem{};  // the six items' cards
  std::array<engine::Sprite*, 5> sonotaNg{};  // items 1..4 (index 0 unused): no date known
  // Items 1..4 (index 0 unused): the cooldown left and the cover while it runs.
  std::array<engine::Label*, 5> sonotaTimeLabel{};
  std::array<engine::Sprite*, 5> sonotaCover{};

 private:
  // A reward's timer starts: its stamp is the server's date and time of the reward-flow
  // answer, and it runs its full length (the caller flushes).
  void startDateTimer(const DateTimer& t);
  // A reward has been granted and stamped: the stamp is saved, and the confirmation window
  // gives way to the shop with its items refreshed.
  void rewardTaken();
  // The confirmation or failure window gives way to the shop.
  void backToShop();
  void tapFoodPack();
  bool rewardRefused(size_t item) const;
  void askReward(size_t item);
  void tapReview();

  Context c_;
};

}  // namespace neko
