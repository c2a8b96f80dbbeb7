#pragma once
// The first-run tour: its step (tutorial_steps.h names them), the page it shows next, whether
// it waits for the player's tap, and its nodes, with the pages, the arrow and the step
// machine. The nodes exist only while the tour runs (built hidden at creation on a first
// run) and belong to the scene's node tree; every method does nothing to a node that is not
// there. Whether the tour runs at all (tutorialFlg) is one of the scene's shared flags.
//
// Its pages and arrow are in tutorial.cpp, its steps' reactions in tutorial_steps.cpp.
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/armature.h"
#include "engine/core/node_ref.h"
#include "engine/core/sprite.h"
#include "game/progress/tour_hooks.h"
#include "game/progress/tutorial_steps.h"

namespace neko {

class Feeding;
class GameScene;
class MoneyExp;
struct Hud;
struct Ledger;
struct SceneFlags;
struct SceneGeometry;
struct Sound;

class Tour final : public TourHooks {
 public:
  // What the tour reads and writes outside its own members.
  struct Context {
    engine::Node& scene;  // the node tree: its nodes, its timers, the controls it points at
    SceneFlags& flags;    // tutorialFlg cleared at the end, windowOpen after the purchase
    const SceneGeometry& geometry;
    const Hud& hud;  // the controls it lifts and points at, the windows' mask, the food label
    const Sound& sound;
    const int& stageNo;  // the house whose save it reads
    MoneyExp& moneyExp;  // the money gift, the fee of a visit at level 1
    Ledger& ledger;      // counts the gift
    Feeding& feeding;    // the food gift, the fullness meters
    GameScene& game;     // until the cats are their own class: spawnNeko, cats.raikyakuCnt
  };

  explicit Tour(Context context) : c_(context) {}
  Tour(const Tour&) = delete;
  Tour& operator=(const Tour&) = delete;

  // The mask, the page, its triangle and the arrow, built hidden; the tour starts at its
  // first step and page.
  void makeTutorial();
  // Shows the next page: pops in (0.1 s), waits 0.5 s, then shows the triangle and takes
  // taps. Closing the page cancels an opening still under way.
  void openTutorialWin() override;
  void closeTutorialWin() override;
  void tutorialNextPageIn(double seconds) override;
  // The arrow at (x, y), pointing up if `up` is non-zero, else down.
  void dispTutoYajirusi(float x, float y, int up);
  // The arrow pointing down at n from above, or up at n from below (nothing for no node).
  void dispTutoYajirusiOver(const engine::Node* n);
  void dispTutoYajirusiUnder(const engine::Node* n);
  void hideTutoYajirusi() override;
  // One scripted visitor of kind 0.
  void tutorial3();
  void mainTutorial() override;
  void tutorialFullStomachHeld() override;
  void tutorialBuyStep() override;
  // Whether the save holds progress the tour never gives (a level above 1, an item other
  // than the tour's gimmick, a kind other than the tour's visitors', more money or food than
  // the tour hands out): a first run over such a save keeps a copy of it first.
  bool saveBeyondTutorial() const;

  // Writes its members into the driver's state, each under its own name.
  void describe(nlohmann::json& out) const;

  int tutorialStep = 0;          // 0..29
  int tutorialPage = 0;          // the next page picture, counted by closeTutorialWin
  bool tutorialWaitFlg = false;  // the tour takes the player's next tap
  engine::NodeRef<engine::Sprite> tutorialMask;        // the tour's own dark mask
  engine::NodeRef<engine::Sprite> tutorialWin;         // the page
  engine::NodeRef<engine::Armature> tutorialSankaku;   // "next" triangle on the page
  engine::NodeRef<engine::Armature> tutorialYajirusi;  // the arrow at the control to use next

 private:
  // One row of the step table (tutorial_steps.cpp): how a step reacts to a plain tap, and
  // what it points at when it begins.
  struct StepRow {
    tour::Step step;
    void (Tour::*onTap)();    // nullptr: it waits for a control or an event of its own
    void (Tour::*pointer)();  // nullptr: it points at nothing
  };
  static const StepRow kSteps[];
  static const StepRow* stepRow(int step);

  // The reactions to a tap: the next step with its page, or without (both with the next
  // step's pointer, if it has one), and the steps that do more.
  void moveOn(bool withPage);
  void nextPage();
  void pointerOnly();
  void firstVisitor();
  void moneyGift();
  void secondVisitor();
  void metersSeen();
  void foodGift();
  void tourEnd();
  // The pointers: the control lifted above the mask where the mask covers it, and the arrow
  // at it.
  void pointAtExpBar();
  void pointAtMenuButton();
  void pointAtZukanButton();
  void pointAtShopButton();
  void pointAtGimmickCard();
  void pointAtManpukuButton();
  void pointAtGimmick();
  void pointAtMenuItem(const char* handler);
  void showPointer();  // the pointer of the step on now, if it has one

  // `fn` runs `seconds` from now, on the scene's clock.
  void later(double seconds, std::function<void()> fn);
  // The triangle at the page's lower right corner.
  void placeSankaku();

  Context c_;
};

}  // namespace neko
