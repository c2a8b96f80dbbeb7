// Touch input: menus claim the touches that begin on their shown items, the rest go to the
// all-at-once listeners, topmost first.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/menu.h"
#include "engine/core/touch.h"
#include "tests/engine/core_fixture.h"

namespace engine::testing {
namespace {

// Sends touches to menus and listeners and checks who gets them, from a log of short strings and
// from tap counters. Most events go through an immediate dispatch, so their effects can be read on
// the next line with no frame run; one test uses the queue that a frame empties. A menu claims a
// touch when it begins, and that touch then stays with the menu until it ends or is cancelled,
// even if it leaves the item. The last tests change the tree from inside a handler, where the
// objects in use must outlive the event.
class TouchTest : public CoreTest {
 protected:
  // A menu at the origin holding one 40 x 20 item centred on (x, y).
  MenuItemImage* button(float x, float y, int z, int* taps, Node* parent = nullptr) {
    // The handler adds to the caller's counter through a borrowed pointer, so the counter must
    // live as long as taps can reach the item.
    auto item = MenuItemImage::create(
        "", "", [taps](Node*) { ++*taps; }, "tapTest");
    // With empty picture names the item would have no area to hit, so its size is set by hand.
    // Centred on (100, 100), for example, it covers x from 80 to 120 and y from 90 to 110.
    item->setContentSize({40, 20});
    item->setPosition(x, y);
    // Taken before ownership moves into the menu; it is good only while that menu stands.
    MenuItemImage* raw = item.get();
    (parent != nullptr ? parent : scene())->addChild(Menu::create(std::move(item)), z);
    return raw;
  }

  // A listener that writes what it gets: "<name>:<phase>:<ids>".
  void listen(Node* node, const std::string& name) {
    TouchListener l;
    // The name is copied but the log is reached through the test object, so the listeners must not
    // be called after the test is gone.
    auto note = [this, name](const char* phase, const std::vector<Touch*>& ts) {
      std::string s = name + ":" + phase + ":";
      // The ids are joined with nothing between them, so touches 0 and 2 are written as "02".
      for (const Touch* t : ts) s += std::to_string(t->id);
      log.push_back(s);
    };
    l.onTouchesBegan = [note](const std::vector<Touch*>& ts) { note("b", ts); };
    l.onTouchesMoved = [note](const std::vector<Touch*>& ts) { note("m", ts); };
    l.onTouchesEnded = [note](const std::vector<Touch*>& ts) { note("e", ts); };
    d().touches().addListener(std::move(l), node);
  }

  static void touch(TouchPhase phase, std::vector<Vec2> points) {
    std::vector<Touch> ts;
    // The id is the place in the list. To follow one finger over several calls, its point must
    // stay at the same place in each of them.
    for (size_t i = 0; i < points.size(); ++i) ts.push_back(Touch{static_cast<int>(i), points[i]});
    d().touches().dispatch(phase, ts);
  }
  static void tap(float x, float y) {
    touch(TouchPhase::Began, {{x, y}});
    touch(TouchPhase::Ended, {{x, y}});
  }

  std::vector<std::string> log;
};

TEST_F(TouchTest, TapOnAShownItemRunsItsHandlerAndSkipsTheListeners) {
  int taps = 0;
  MenuItemImage* item = button(100, 100, 10, &taps);
  listen(scene(), "scene");
  // The point is 10 right of and 5 above the item's centre, inside its 20 x 10 half size. The
  // touch beginning only selects the item; the handler waits for the end.
  touch(TouchPhase::Began, {{110, 105}});
  EXPECT_TRUE(item->isSelected());
  EXPECT_EQ(taps, 0);
  touch(TouchPhase::Ended, {{110, 105}});
  EXPECT_FALSE(item->isSelected());
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(log.empty());
  tap(300, 300);  // off the item: the listener has it
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"scene:b:0", "scene:e:0"}));
}

TEST_F(TouchTest, SelectionFollowsTheTouchAndAnEndOffTheItemDoesNothing) {
  int taps = 0;
  MenuItemImage* item = button(100, 100, 10, &taps);
  listen(scene(), "scene");
  touch(TouchPhase::Began, {{100, 100}});
  // x = 200 is well past the item's right edge at 120, so the selection goes, but the menu keeps
  // the touch: coming back selects the item again.
  touch(TouchPhase::Moved, {{200, 100}});
  EXPECT_FALSE(item->isSelected());
  EXPECT_EQ(item->getCurrentImage(), item->getNormalImage());
  touch(TouchPhase::Moved, {{101, 101}});
  EXPECT_TRUE(item->isSelected());
  touch(TouchPhase::Moved, {{200, 100}});
  touch(TouchPhase::Ended, {{200, 100}});
  EXPECT_EQ(taps, 0);
  EXPECT_TRUE(log.empty());  // a claimed touch never reaches the listeners
  touch(TouchPhase::Began, {{100, 100}});
  // The cancel comes over the item itself, so it is the phase and not the place that keeps the
  // handler from running.
  touch(TouchPhase::Cancelled, {{100, 100}});
  EXPECT_FALSE(item->isSelected());
  EXPECT_EQ(taps, 0);
}

TEST_F(TouchTest, ItemsThatAreNotShownOrEnabledDoNotClaim) {
  struct Case {
    const char* what;
    // Gets the item and the node that holds its menu, and changes one of them so that the item
    // should no longer claim.
    std::function<void(MenuItemImage*, Node*)> spoil;
  };
  const std::vector<Case> cases = {
      {"hidden item", [](MenuItemImage* i, Node*) { i->setVisible(false); }},
      {"hidden menu", [](MenuItemImage* i, Node*) { i->getParent()->setVisible(false); }},
      {"hidden ancestor", [](MenuItemImage*, Node* holder) { holder->setVisible(false); }},
      {"disabled item", [](MenuItemImage* i, Node*) { i->setEnabled(false); }},
      {"disabled menu",
       [](MenuItemImage* i, Node*) { static_cast<Menu*>(i->getParent())->setEnabled(false); }},
      {"window at scale 0", [](MenuItemImage*, Node* holder) { holder->setScale(0); }},
  };
  for (const Case& c : cases) {
    // Each case gets its own holder, so that what is spoiled in one does not carry over to the
    // next.
    Node* holder = addNode();
    int taps = 0;
    MenuItemImage* item = button(100, 100, 0, &taps, holder);
    c.spoil(item, holder);
    log.clear();
    listen(holder, "holder");
    tap(100, 100);
    EXPECT_EQ(taps, 0) << c.what;
    // The listener hangs on the holder and still gets the touch when that holder is hidden or at
    // scale 0. Being shown matters to menu items, not to listeners.
    EXPECT_EQ(log, (std::vector<std::string>{"holder:b:0", "holder:e:0"})) << c.what;
    holder->removeFromParent();
    // The frame frees the removed holder together with its listener before the next case begins.
    frames(1);
  }
}

TEST_F(TouchTest, AMenuFollowsOneTouchAtATime) {
  int taps = 0;
  button(100, 100, 10, &taps);
  listen(scene(), "scene");
  // Both points lie on the item. The menu takes touch 0 and is then busy, so touch 1 goes on to
  // the listener, and the handler runs once.
  touch(TouchPhase::Began, {{100, 100}, {105, 102}});
  touch(TouchPhase::Ended, {{100, 100}, {105, 102}});
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"scene:b:1", "scene:e:1"}));
}

TEST_F(TouchTest, TheTopmostMenuClaims) {
  int low = 0;
  int high = 0;
  int nested = 0;
  button(100, 100, 5, &low);
  button(100, 100, 20, &high);
  tap(100, 100);
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 0);
  // A menu deep in a node of a higher z is on top of both.
  Node* win = add(Node::create(), 30);
  // The menu's own z of -50 counts only among its siblings. Its window has z 30, above the other
  // menus' 5 and 20, so it is still on top.
  button(100, 100, -50, &nested, win);
  tap(100, 100);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(high, 1);
}

TEST_F(TouchTest, ListenersAreAskedTopmostFirstWithTheUnclaimedTouchesTogether) {
  Node* low = add(Node::create(), 1);
  Node* high = add(Node::create(), 2);
  // A child with a negative z is drawn before its parent and so lies beneath it, which is why it
  // is asked after its parent below.
  Node* under = low->addChild(Node::create(), -1);
  listen(low, "low");
  listen(under, "under");
  listen(high, "high");
  listen(scene(), "scene");
  int taps = 0;
  button(100, 100, 3, &taps);
  touch(TouchPhase::Began, {{10, 10}, {100, 100}, {20, 20}});
  // The menu has claimed touch 1, so each listener gets touches 0 and 2 in one call. No listener
  // uses a touch up: all four are told, from the top down to the scene.
  EXPECT_EQ(log, (std::vector<std::string>{"high:b:02", "low:b:02", "under:b:02", "scene:b:02"}));
  log.clear();
  touch(TouchPhase::Ended, {{10, 10}, {100, 100}, {20, 20}});
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(log.front(), "high:e:02");
  log.clear();
  // An event whose touches are all claimed reaches no listener.
  touch(TouchPhase::Began, {{100, 100}});
  touch(TouchPhase::Ended, {{100, 100}});
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(taps, 2);
}

TEST_F(TouchTest, ListenersOfNodesOutsideTheSceneOrFreedGetNothing) {
  auto outside = Node::create();
  listen(outside.get(), "outside");
  Node* gone = addNode();
  listen(gone, "gone");
  // Registering does not need a node in the scene, but only a running node's listener is called.
  EXPECT_EQ(d().touches().listenerCount(), 2u);
  // The node is out of the tree at once, so the tap reaches nothing although its listener is still
  // registered.
  gone->removeFromParent();
  tap(5, 5);
  EXPECT_TRUE(log.empty());
  frames(1);  // the removed node is freed, and its listener with it
  EXPECT_EQ(d().touches().listenerCount(), 1u);
  // A node that never was in the scene is freed right here, and its listener goes with it without
  // waiting for a frame.
  outside.reset();
  EXPECT_EQ(d().touches().listenerCount(), 0u);
}

TEST_F(TouchTest, QueuedEventsAreDeliveredAtTheNextFrameStart) {
  listen(scene(), "scene");
  // The two events are kept apart and delivered in the order they were queued, both in the same
  // frame.
  d().touches().queue(TouchPhase::Began, {Touch{0, {1, 2}}});
  d().touches().queue(TouchPhase::Ended, {Touch{0, {1, 2}}});
  EXPECT_TRUE(log.empty());
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"scene:b:0", "scene:e:0"}));
  EXPECT_EQ(d().touches().queuedCount(), 0u);
}

TEST_F(TouchTest, HandlerMayReplaceTheSceneHoldingIt) {
  bool ran = false;
  auto item = MenuItemImage::create(
      "", "",
      [&](Node* sender) {
        // Replaces the scene whose item is running this very handler, so freeing it at once would
        // destroy the sender and the handler in use.
        d().replaceScene(Scene::create());
        // The old scene and its item still stand until the event is over.
        ran = sender->getParent() != nullptr;
      },
      "tapGo");
  item->setContentSize({40, 20});
  item->setPosition(50, 50);
  Scene* old = scene();
  scene()->addChild(Menu::create(std::move(item)));
  tap(50, 50);
  EXPECT_TRUE(ran);
  // No frame has run since the tap: outside the loop the change is carried out when the event is
  // over.
  EXPECT_NE(d().getRunningScene(), old);
  tap(50, 50);  // the old menu is gone
  frames(1);
}

TEST_F(TouchTest, HandlerMayHideOrRemoveItsMenu) {
  int taps = 0;
  // Captured by reference, because the menu is made only after the handler that needs it. The
  // pointer must be set before the first tap.
  Menu* menu = nullptr;
  auto item = MenuItemImage::create(
      "", "",
      [&](Node*) {
        ++taps;
        menu->removeFromParent();
      },
      "tapClose");
  item->setContentSize({40, 20});
  item->setPosition(50, 50);
  menu = scene()->addChild(Menu::create(std::move(item)));
  // The handler takes its menu away while another finger is down elsewhere.
  listen(scene(), "scene");
  // Touch 0 is claimed by the menu and touch 1 misses it and goes to the listener, so both are
  // under way when the menu disappears.
  touch(TouchPhase::Began, {{50, 50}, {300, 300}});
  touch(TouchPhase::Ended, {{50, 50}, {300, 300}});
  EXPECT_EQ(taps, 1);
  // The listener still gets the end of touch 1, although the menu was removed while the same event
  // was being delivered.
  EXPECT_EQ(log, (std::vector<std::string>{"scene:b:1", "scene:e:1"}));
  // Freed once the event was delivered (the removal waited for the handler to return).
  EXPECT_TRUE(scene()->getChildren().empty());
  tap(50, 50);
  // A second tap at the same place finds no menu, so the count stays at one and the freed handler
  // is not called.
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace engine::testing
