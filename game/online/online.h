#pragma once
// What the online features own: the server's answers, the six timers on the server's clock,
// the reward flow's state, and the nodes of the banner, the boost icons, the away-bonus
// window, the reward windows and the shop's other items. The nodes are built with the scene
// and belong to its node tree. The waits other subsystems read (busyFlg, dougaPlaying) are
// among the scene's shared flags.
#include <array>
#include <string>

#include "engine/core/node_fwd.h"
#include "engine/core/node_ref.h"

namespace neko {

struct Online {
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

  // Sharing (online/share.cpp).
  std::string newNekoTweetText;  // the new-cat tweet's text, kept for the capture
};

}  // namespace neko
