#pragma once
// Feeding: the food held, the fullness meters shown while the full-stomach button is held,
// and the two windows of feeding, the food window (the gimmick's picture, its fullness
// meter, feed and do-not-feed) and the no-food window. The windows are built hidden with the
// scene; their nodes belong to the scene's node tree, and their buttons' handlers are bound
// to this Feeding, which the scene holds for as long as the tree.
#include <nlohmann/json.hpp>

#include "engine/core/node_fwd.h"

namespace neko {

class LevelUpHooks;
class Tour;
class TourHooks;
class Items;
struct Hud;
struct SceneFlags;
struct SceneGeometry;
struct Sound;

class Feeding {
 public:
  // What feeding reads and writes outside its own members.
  struct Context {
    engine::Node& scene;  // the node tree: the windows, the meters, the gimmicks' figures
    const SceneGeometry& geometry;
    const int& stageNo;  // the house on show, for the gimmicks' pictures
    const Hud& hud;      // the mask, the full-stomach button, the food label
    SceneFlags& flags;   // windowOpen and tapLock written; the waits read
    Items& items;        // the owned gimmicks and their fullness (set to 100 and saved when fed)
    const Tour& tour;    // the tour's step
    const Sound& sound;
    TourHooks& tourHooks;
    LevelUpHooks& levelUp;
  };

  explicit Feeding(Context context) : c_(context) {}
  Feeding(const Feeding&) = delete;
  Feeding& operator=(const Feeding&) = delete;

  // Saves the food held as "ESA".
  void setEsaCnt();
  // The food and no-food windows, built hidden at creation.
  void makeEsaWin();
  void makeNoEsaWin();
  // The fullness meters of every owned gimmick (tags 2000 + i and 2100 + i), shown while
  // the full-stomach button is held; then the tour hears of the hold (it may be waiting
  // for it), so the touch handler does not repeat that.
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

  // Writes its members into the driver's state, each under its own name.
  void describe(nlohmann::json& out) const;

  int esaCnt = 0;            // food held, 0..99 (a larger count from an old save is kept); "ESA"
  int esaSikakeNo = 0;       // the gimmick the food window was opened for
  bool manpukuPush = false;  // a touch began on the full-stomach button and has not ended
  engine::Sprite* esaWin = nullptr;        // the food window
  engine::Sprite* esaPict = nullptr;       // the gimmick's picture in it
  engine::Sprite* esaMeter1 = nullptr;     // its fullness meter's frame
  engine::Sprite* esaMeter2 = nullptr;     // the meter's fill, scaled to the fullness
  engine::Menu* esaYesMenu = nullptr;      // feed ("tapEsaYES")
  engine::Menu* esaNoMenu = nullptr;       // do not feed ("tapEsaNO")
  engine::Sprite* noEsaWin = nullptr;      // the no-food window
  engine::Menu* noEsaCloseMenu = nullptr;  // its close button ("tapNoEsaClose")

 private:
  Context c_;
};

}  // namespace neko
