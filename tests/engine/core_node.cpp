// The node tree: default anchors, drawing order, tags, geometry in parent and scene space.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/armature.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "tests/engine/core_fixture.h"

namespace engine::testing {
namespace {

// Builds small trees under the fixture's running scene and checks the order, lookup, geometry and
// visibility that nodes report. The geometry tests use sizes and scales whose results can be
// worked out by hand, first in the parent's space and then through a chain of ancestors. Nodes are
// owned by their parents, so the raw pointers used here are good only while the tree, or a removal
// still waiting for the frame's end, keeps them.
class NodeTest : public CoreTest {};

TEST_F(NodeTest, DefaultAnchorsByKind) {
  const Vec2 corner(0, 0);
  const Vec2 centre(0.5f, 0.5f);
  EXPECT_EQ(Node::create()->getAnchorPoint(), corner);
  EXPECT_EQ(Scene::create()->getAnchorPoint(), corner);
  EXPECT_EQ(Layer::create()->getAnchorPoint(), corner);
  EXPECT_EQ(Menu::create()->getAnchorPoint(), corner);
  EXPECT_EQ(Sprite::create()->getAnchorPoint(), centre);
  // The missing font here, the empty picture names and the unknown armature below must still give
  // objects, since the anchor is read with no null check.
  EXPECT_EQ(Label::createWithTTF("", "none.ttf", 10)->getAnchorPoint(), centre);
  EXPECT_EQ(MenuItemImage::create("", "", nullptr, "tap")->getAnchorPoint(), centre);
  EXPECT_EQ(Armature::create("nobody")->getAnchorPoint(), centre);
  EXPECT_EQ(Node::create()->getPosition(), Vec2(0, 0));
}

// Lists the children's tags in the order the node keeps them, so that a whole ordering can be
// compared at once.
std::vector<int> tagsOf(const Node& n) {
  std::vector<int> tags;
  for (const Node* c : n.getChildren()) tags.push_back(c->getTag());
  return tags;
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
  Node* root = addNode();
  // The second argument is the z order and the third the tag; the tags here number the children by
  // arrival.
  root->addChild(Node::create(), 5, 1);
  root->addChild(Node::create(), -1, 2);
  root->addChild(Node::create(), 5, 3);
  root->addChild(Node::create(), 0, 4);
  // The z orders are -1, 0, 5, 5; the two equal ones stay in the order they came, tag 1 before tag
  // 3.
  EXPECT_EQ(tagsOf(*root), (std::vector<int>{2, 4, 1, 3}));
  root->getChildByTag(1)->setLocalZOrder(6);
  root->getChildByTag(2)->setLocalZOrder(5);
  // Tag 2 now shares z 5 with tag 3 and comes before it, since it arrived earlier. Changing the z
  // order does not make a node count as a late arrival.
  EXPECT_EQ(tagsOf(*root), (std::vector<int>{4, 2, 3, 1}));
}

TEST_F(NodeTest, TagsFindAndRemoveChildren) {
  Node* root = addNode();
  Node* a = root->addChild(Node::create(), 0, 1000);
  root->addChild(Node::create(), 0, 1001);
  EXPECT_EQ(root->getChildByTag(1000), a);
  EXPECT_EQ(root->getChildByTag(42), nullptr);
  root->removeChildByTag(1000);
  EXPECT_EQ(root->getChildByTag(1000), nullptr);
  root->removeChildByTag(42);  // nothing there: no harm
  EXPECT_EQ(tagsOf(*root), (std::vector<int>{1001}));
  root->removeAllChildren();
  EXPECT_TRUE(root->getChildren().empty());
  // One frame with the children gone checks that the loop copes with their removal.
  frames(1);
}

TEST_F(NodeTest, AddChildKeepsAnExistingTagWhenNoneIsGiven) {
  auto n = Node::create();
  n->setTag(999);
  // No tag is passed, so the one set earlier must survive and not be overwritten by a default.
  Node* raw = scene()->addChild(std::move(n), 3);
  EXPECT_EQ(raw->getTag(), 999);
  EXPECT_EQ(raw->getLocalZOrder(), 3);
}

TEST_F(NodeTest, BoundingBoxAppliesAnchorAndScale) {
  Node* n = addNode();
  n->setContentSize({40, 20});
  n->setPosition(100, 200);
  EXPECT_EQ(n->getBoundingBox().origin, Vec2(100, 200));
  n->setAnchorPoint({0.5f, 0.5f});
  n->setScale(2.0f, 0.5f);
  const Rect b = n->getBoundingBox();
  // The scaled size is 80 x 10, and half of it lies left of and below the position: 100 - 40 = 60
  // and 200 - 5 = 195.
  EXPECT_EQ(b.origin, Vec2(60, 195));
  EXPECT_EQ(b.size, Size(80, 10));
  n->setScaleX(-1);  // a mirrored node still has a positive box
  EXPECT_EQ(n->getBoundingBox().size, Size(40, 10));
  // Mirrored about its centre, the 40-point width still runs from 80 to 120, so the origin is the
  // lower edge and not the flipped one.
  EXPECT_EQ(n->getBoundingBox().origin, Vec2(80, 195));
}

TEST_F(NodeTest, SceneBoxAppliesEveryAncestor) {
  Node* win = addNode();
  win->setContentSize({200, 100});
  win->setAnchorPoint({0.5f, 0.5f});
  win->setPosition(240, 480);
  win->setScale(0.5f);
  Node* button = win->addChild(Node::create());
  button->setContentSize({20, 10});
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(100, 50);  // the window's centre
  const Rect box = button->getBoundingBoxInScene();
  // The button's centre lies on the window's centre, which is at (240, 480) in the scene. At half
  // scale its size is 10 x 5, so the corner is at 240 - 5 and 480 - 2.5.
  EXPECT_EQ(box.origin, Vec2(235, 477.5f));
  EXPECT_EQ(box.size, Size(10, 5));
  EXPECT_EQ(button->getBoundingBox().origin, Vec2(90, 45));  // parent space: no ancestors
  // A round trip through the window's scale and both anchors must give the starting point back, up
  // to float rounding.
  const Vec2 p = button->convertToScene({3, 4});
  const Vec2 back = button->convertFromScene(p);
  EXPECT_NEAR(back.x, 3, 1e-4);
  EXPECT_NEAR(back.y, 4, 1e-4);
  win->setScale(0);  // a window before it pops in: no division by zero
  EXPECT_EQ(button->getBoundingBoxInScene().size, Size(0, 0));
  // At scale 0 all points fall together and no true inverse exists, so only a finite answer is
  // asked for.
  const Vec2 z = button->convertFromScene({1, 1});
  EXPECT_TRUE(std::isfinite(z.x) && std::isfinite(z.y));
}

TEST_F(NodeTest, ShownMeansItAndAllAncestorsAreVisible) {
  Node* a = addNode();
  Node* b = a->addChild(Node::create());
  Node* c = b->addChild(Node::create());
  EXPECT_TRUE(c->isShown());
  b->setVisible(false);
  EXPECT_FALSE(c->isShown());
  // The node's own flag is untouched when an ancestor is hidden, so showing the ancestor again
  // brings back the old state.
  EXPECT_TRUE(c->isVisible());
  EXPECT_TRUE(a->isShown());
  b->setVisible(true);
  // The scene itself counts as an ancestor, so hiding it hides the whole tree.
  scene()->setVisible(false);
  EXPECT_FALSE(c->isShown());
}

TEST_F(NodeTest, LookPropertiesAreKept) {
  Node* n = addNode();
  n->setOpacity(128);
  n->setColor(Color3B::red());
  n->setName("zukanWaku[3]");
  EXPECT_EQ(n->getOpacity(), 128);
  EXPECT_EQ(n->getColor(), Color3B::red());
  EXPECT_EQ(n->getName(), "zukanWaku[3]");
}

TEST_F(NodeTest, AddingNoNodeIsHarmless) {
  // An empty pointer gives null back and adds no child, so a caller that uses the result must
  // check it.
  Node* n = scene()->addChild(std::unique_ptr<Node>());
  EXPECT_EQ(n, nullptr);
  EXPECT_TRUE(scene()->getChildren().empty());
}

}  // namespace
}  // namespace engine::testing
