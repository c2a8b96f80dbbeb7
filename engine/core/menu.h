#pragma once
// Buttons. A menu item has a normal and a pressed image and a handler; a menu holds items.
// A touch that begins on a shown item is claimed by its menu (the item shows its pressed
// image) and is not given to any all-at-once touch listener; when it ends on the same item,
// the handler runs. Menus are asked from the top of the drawing order down.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"

namespace engine {

class MenuItemImage : public Node {
 public:
  using Handler = std::function<void(Node* sender)>;
  // handlerName names the handler for the driver, e.g. "tapMenu".
  static std::unique_ptr<MenuItemImage> create(const std::string& normalImage,
                                               const std::string& pressedImage, Handler handler,
                                               std::string handlerName);
  MenuItemImage();
  ~MenuItemImage() override;
  NodeType type() const override { return NodeType::MenuItem; }
  void onExit() override;

  const std::string& getNormalImage() const { return normal_; }
  const std::string& getPressedImage() const { return pressed_; }
  // The image on show: the pressed one while a claimed touch rests on the item.
  const std::string& getCurrentImage() const { return selected_ ? pressed_ : normal_; }
  const std::string& getHandlerName() const { return handlerName_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool s) { selected_ = s; }
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  // Runs the handler (as a completed tap would).
  void activate();

 private:
  std::string normal_;
  std::string pressed_;
  std::string handlerName_;
  Handler handler_;
  bool selected_ = false;
  bool enabled_ = true;
};

class Menu : public Node {
 public:
  static std::unique_ptr<Menu> create();
  // A menu holding one item (the common case in this game).
  static std::unique_ptr<Menu> create(std::unique_ptr<MenuItemImage> item);
  Menu();
  ~Menu() override;
  NodeType type() const override { return NodeType::Menu; }
  void onEnter() override;
  void onExit() override;
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  // The first shown, enabled item whose bounding box contains the scene point.
  MenuItemImage* itemAt(Vec2 scenePoint) const;

 private:
  bool enabled_ = true;
};

}  // namespace engine
