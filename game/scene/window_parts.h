#pragma once
// What the game's windows are built from: a button alone in a menu of its own, hidden until
// its window shows it; the pop-in every window opens with; and the sound switch as the
// windows read it.
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/core/types.h"

// A handler and the name the driver presses its button by, spelled once: the two arguments
// a button takes, `NEKO_TAP(tapShop)` standing for tapShop of the object whose member makes
// the button (the scene, or a subsystem such as Feeding) and "tapShop".
#define NEKO_TAP(handler) [this](::engine::Node* s) { (handler)(s); }, #handler
// The same for the handler of another object (a subsystem the maker is handed).
#define NEKO_TAP_ON(object, handler) [&o = (object)](::engine::Node* s) { o.handler(s); }, #handler

namespace neko {

// A hidden menu at the origin holding `item` (which keeps its position), named for the driver.
std::unique_ptr<engine::Menu> oneButtonMenu(std::unique_ptr<engine::MenuItemImage> item,
                                            const std::string& name);
// The same with the button made here from its normal and pressed pictures and placed at `at`.
std::unique_ptr<engine::Menu> oneButtonMenu(const std::string& normal, const std::string& pressed,
                                            engine::MenuItemImage::Handler handler,
                                            std::string handlerName, engine::Vec2 at,
                                            const std::string& name);

// `sprite` hidden at `at`, named for the driver: a window or a part it shows later.
std::unique_ptr<engine::Sprite> hiddenSprite(std::unique_ptr<engine::Sprite> sprite,
                                             engine::Vec2 at, const std::string& name);

// Two things side by side in a window: a quarter of its width, less 20, left and right of
// its centre line.
inline std::array<float, 2> sideBySideX(float centreX, float width) {
  const float side = width / 4 - 20;
  return {centreX - side, centreX + side};
}

// Where a window's two buttons stand: side by side, 75 over its bottom edge.
inline std::array<engine::Vec2, 2> buttonPairAt(const engine::Node& win) {
  const float y = win.getPositionY() - win.getContentSize().height / 2 + 75;
  const std::array<float, 2> x = sideBySideX(win.getPositionX(), win.getContentSize().width);
  return {engine::Vec2{x[0], y}, engine::Vec2{x[1], y}};
}

// A button of a window: its pictures, its handler with the name the driver presses it by
// (NEKO_TAP gives both), and the menu's own name.
struct WindowButton {
  std::string normal;
  std::string pressed;
  engine::MenuItemImage::Handler handler;
  std::string handlerName;
  std::string name;
};

// Adds `win`'s two buttons, hidden, to `scene` at z `order`, where buttonPairAt places them;
// answers the two menus, left first.
std::array<engine::Menu*, 2> addButtonPair(engine::Node& scene, const engine::Node& win,
                                           WindowButton left, WindowButton right, int order);
// Adds `win`'s one button, hidden, to `scene` at z `order`: centred, 75 over its bottom edge.
engine::Menu* addButtonUnder(engine::Node& scene, const engine::Node& win, WindowButton button,
                             int order);

// A notice window: a picture, hidden, with its one close button under it (addButtonUnder).
struct Notice {
  engine::Sprite* win = nullptr;
  engine::Menu* close = nullptr;
};
Notice addNotice(engine::Node& scene, const std::string& image, engine::Vec2 at,
                 const std::string& name, int order, WindowButton close, int closeOrder);

// A window with a picture of what it asks about, both hidden and added to `scene`: the
// window at `at` (z `order`), the picture `pictureRise` over the window's centre (z
// `pictureOrder`), each named for the driver. The food and buy windows are built this way.
struct PictureWindow {
  engine::Sprite* win = nullptr;
  engine::Sprite* pict = nullptr;
};
PictureWindow addPictureWindow(engine::Node& scene, const std::string& image, engine::Vec2 at,
                               const std::string& name, int order, float pictureRise,
                               const std::string& pictureName, int pictureOrder);

// Closes `win` at once: an opening still under way stops, so its parts are not shown
// afterwards, and the window and `parts` hide.
void closeWindow(engine::Node& win, std::initializer_list<engine::Node*> parts);

// Opens `win`: an opening still under way stops, the window shows at scale 0 with `mask`
// (when there is one) and grows to full size in 0.1 s; then `shown` shows its parts.
void popInWindow(engine::Node* win, engine::Node* mask, std::function<void()> shown);

// Shows or hides a node that may not have been built (nullptr: nothing).
inline void show(engine::Node* n, bool visible) {
  if (n != nullptr) n->setVisible(visible);
}

// A gain or a cost floating up from (x, y) over `scene` and fading in 2 s: "+" or "-"
// (`minus` non-zero), the value, and "円" unless `noYen`.
void makeNumAnimation(engine::Node& scene, int value, int minus, float x, float y, int noYen);

// The sound switch is on (CommonItem's soundFlg 0).
bool soundOn();

// The button with this handler among the menus directly under `parent` (the scene), or
// nullptr; with `shownOnly`, only a button on show counts.
engine::MenuItemImage* buttonByHandler(const engine::Node& parent, const std::string& handler,
                                       bool shownOnly);

}  // namespace neko
