// A weak node handle reads as no node once its node is freed, and remove() takes the node out
// of the tree and forgets it.
#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/node_ref.h"

namespace {

TEST(NodeRef, ReadsAsNoNodeOnceTheNodeIsFreed) {
  auto parent = engine::Node::create();
  engine::Node* child = parent->addChild(engine::Node::create());
  engine::NodeRef<engine::Node> ref = child;
  EXPECT_EQ(ref.get(), child);
  EXPECT_TRUE(ref != nullptr);
  parent.reset();  // frees the child with it
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(ref == nullptr);
}

TEST(NodeRef, RemoveTakesTheNodeOutAndForgetsIt) {
  engine::Director::getInstance().reset();
  auto parent = engine::Node::create();
  engine::NodeRef<engine::Node> ref = parent->addChild(engine::Node::create());
  ref.remove();
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(parent->getChildren().empty());
  ref.remove();  // nothing left to remove
  EXPECT_EQ(ref.get(), nullptr);

  engine::NodeRef<engine::Node> none;
  EXPECT_EQ(none.get(), nullptr);
  none.remove();
  engine::Director::getInstance().reset();
}

}  // namespace
