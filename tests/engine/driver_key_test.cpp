// The back key (Escape on a desktop): offered to the running scene's layers from the top,
// until one acts on it; through the driver's "key" command.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "tests/engine/driver_fixture.h"

namespace driver_test {
namespace {

class KeyLayer : public engine::Layer {
 public:
  KeyLayer(std::vector<std::string>& asked, std::string name, bool acts)
      : asked_(asked), name_(std::move(name)), acts_(acts) {}
  bool onKeyBack() override {
    asked_.push_back(name_);
    if (acts_ && removeSelf) removeFromParent();  // safe from inside: freed after the call
    return acts_;
  }
  bool removeSelf = false;

 private:
  std::vector<std::string>& asked_;
  std::string name_;
  bool acts_;
};

TEST_F(DriverTest, TheBackKeyGoesToTheLayersFromTheTopUntilOneActs) {
  launch();
  std::vector<std::string> asked;
  engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(ask({{"cmd", "key"}, {"key", "back"}}),
            (nlohmann::json{{"ok", true}, {"handled", false}}));

  auto* bottom = scene->addChild(std::make_unique<KeyLayer>(asked, "bottom", true), 1);
  scene->addChild(std::make_unique<KeyLayer>(asked, "middle", false), 2);
  auto* hidden = scene->addChild(std::make_unique<KeyLayer>(asked, "hidden", true), 3);
  hidden->setVisible(false);
  bottom->removeSelf = true;

  EXPECT_EQ(ask({{"cmd", "key"}, {"key", "back"}}),
            (nlohmann::json{{"ok", true}, {"handled", true}}));
  EXPECT_EQ(asked, (std::vector<std::string>{"middle", "bottom"}));
  // The layer that removed itself is gone; nobody else acts now.
  asked.clear();
  EXPECT_EQ(ask({{"cmd", "key"}, {"key", "back"}})["handled"], false);
  EXPECT_EQ(asked, (std::vector<std::string>{"middle"}));

  const auto bad = ask({{"cmd", "key"}, {"key", "enter"}});
  EXPECT_EQ(bad["ok"], false);
}

}  // namespace
}  // namespace driver_test
