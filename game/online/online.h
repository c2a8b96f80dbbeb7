#pragma once
// The server's answers and the server's date: the small requests sent when the scene is built
// (the maker's app count, the banner, the tweets' store links, the review offer), the
// start/foreground date answer with the present and the away bonus it pays, and the six
// timers that run on the server's clock with the boost icons they show. The nodes (the
// banner, the boost icons, the away-bonus window) are built with the scene and belong to its
// node tree; the answers and the away-bonus window's button are bound to this Online, which
// the scene holds for as long as the tree, and a request's owner is the scene, so an answer
// that arrives after the scene is gone is dropped unrun.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node_fwd.h"
#include "engine/core/node_ref.h"
#include "game/online/server_request.h"  // the answers' types

namespace neko {

class Feeding;
class Items;
class LevelUpHooks;
class MoneyExp;
class Rewards;
class CatWindows;
class Cats;
struct Hud;
struct Ledger;
class LevelUp;
class MenuWindow;
struct SceneFlags;
struct SceneGeometry;
class Shop;
struct Sound;

class Online {
 public:
  // What the requests and the date answer read and write outside their own members.
  struct Context {
    engine::Node& scene;  // the node tree (the banner, the icons, the window); requests' owner
    const SceneGeometry& geometry;
    const Hud& hud;      // the bottom bar (the icons stand on it) and the windows' mask
    SceneFlags& flags;   // busyFlg ended by the date answer; windowOpen, tapLock; the waits
    const Sound& sound;  // the money sound of the present and the away bonus
    MoneyExp& moneyExp;  // the present and the away bonus are paid; the entry fee
    Ledger& ledger;      // where that money came from
    const Items& items;  // the reception, where the away bonus floats up
    Cats& cats;  // the visitors' speed-up and rarity, set from the boosts; the first visitor
    LevelUpHooks& levelUp;  // a level-up that waited for the away-bonus window opens
    Rewards& rewards;       // the shop's other items follow the date; its two windows
    // The windows the away-bonus window may stand over (read only).
    const LevelUp& levelUpWindow;
    const MenuWindow& menuWindow;
    const Shop& shop;
    const Feeding& feeding;
    const CatWindows& catWindows;
  };

  explicit Online(Context context) : c_(context) {}
  Online(const Online&) = delete;
  Online& operator=(const Online&) = delete;

  // ----- server requests (online/requests.cpp, online/banner.cpp) -----
  // Each request is the server's base URL followed by its path; only the start/foreground
  // date request uses cookies. A missing response, a failed one, "error" or an empty body
  // is a failure for every answer (the banner image: a failed response only).
  // The fields of a server answer cut at `separator`: the text before, between and after
  // the separators one field each, no field after a separator at the very end, none at all
  // for an empty text.
  static std::vector<std::string> split(const std::string& text, char separator);
  void execGetHttpRequestGetNewRelease();
  void execGetHttpRequestGetBannerURL();
  void execGetHttpRequestGetBannerIMG();
  void execGetHttpRequestGetTweetURL();
  void execGetHttpRequestGetRevFlg();
  void execGetHttpRequestGetDate();
  // The answers (each also callable with a response made by hand; nullptr is no response).
  void responceGetNewRelease(engine::HttpClient& client, const engine::HttpResponse* response);
  void responceGetBannerURL(engine::HttpClient& client, const engine::HttpResponse* response);
  void responceGetBannerIMG(engine::HttpClient& client, const engine::HttpResponse* response);
  void responceGetTweetURL(engine::HttpClient& client, const engine::HttpResponse* response);
  void onHttpRequestCompletedGetRevFlg(engine::HttpClient& client,
                                       const engine::HttpResponse* response);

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

  // Writes its members into the driver's state, each under its own name.
  void describe(nlohmann::json& out) const;

  // What the speed-up boost adds to the visitors' speed while it runs.
  static constexpr int kSpeedUpBonus = 50;

  // The server's answers (online/requests.cpp, online/banner.cpp).
  int newReleaseCnt = 0;                         // the maker's app count, from the server
  bool newReleaseFlg = false;                    // the maker has an app the player has not seen
  std::string bannerImgUrl;                      // the banner's picture
  std::string bannerLinkUrl;                     // and where a tap on it leads
  engine::NodeRef<engine::Sprite> bannerSprite;  // tag 999; shown only while the menu is open
  bool bannerDone = false;   // the banner request chain has ended (the menu waits for it)
  std::string tweetUrlText;  // the store links, from the server (empty until it answers)
  int reviewDone = 0;        // 0: the shop offers the review item; "REVIEW"

  // The server date and its timers (online/date.cpp, online/away_bonus.cpp).
  bool noDateFlg = false;                       // no server date is known: date-bound items off
  engine::NodeRef<engine::Armature> dataAnime;  // the communication animation of the date request
  double insentD1Sec = 0;                       // the speed-up flyer's cooldown left, seconds
  double insentD2Sec = 0;                       // the rare-up flyer's
  double insentD3Sec = 0;                       // the experience flyer's
  double insentT1Sec = 0;                       // the food tweet's
  double speedUpSec = 0;                        // the visitor speed-up left
  double rareUpSec = 0;                         // the rare-cat boost left
  engine::Sprite* speedUpIcon = nullptr;        // shown while the speed-up runs
  engine::Sprite* rareUpIcon = nullptr;         // shown while the rare-cat boost runs
  engine::Sprite* foreMWin = nullptr;           // the away-bonus window
  engine::Label* foreMCntLabel = nullptr;       // its visitor count
  engine::Label* foreMMoneyLabel = nullptr;     // its amount
  engine::Menu* foreMCloseBtn = nullptr;
  // The away-bonus window opened over another window (the shop, the menu, ...), whose mask
  // and windowOpen its close leaves standing.
  bool foreMOverWindow = false;

 private:
  // Sends a GET of `url` whose answer goes to `answer` (sendServerRequest, owned by the scene).
  void ask(std::string url, bool cookies,
           void (Online::*answer)(engine::HttpClient&, const engine::HttpResponse*));
  // The visitors' speed and rare-cat odds follow the boosts' timers.
  void applyBoosts();

  Context c_;
};

}  // namespace neko
