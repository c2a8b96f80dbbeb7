// The driver's view of the node tree and its touches.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "driver_fixture.h"

namespace driver_test {
namespace {

using nlohmann::json;

// Indexes a node list by its "member" field. Nodes without one, such as the scene, are left out,
// and of two nodes with the same name the later in the list wins.
std::map<std::string, json> byMember(const json& nodes) {
  std::map<std::string, json> out;
  for (const json& n : nodes) {
    if (n.contains("member")) out[n["member"].get<std::string>()] = n;
  }
  return out;
}

// Gives one entry per node in list order. A node without a member becomes "-", so a comparison
// also checks where unnamed nodes stand.
std::vector<std::string> memberOrder(const json& nodes) {
  std::vector<std::string> out;
  for (const json& n : nodes) out.push_back(n.value("member", "-"));
  return out;
}

TEST_F(DriverTest, NodesListsTheSceneInDrawingOrderWithTheirFields) {
  launch();
  const json a = ask({{"cmd", "nodes"}});
  ASSERT_EQ(a["ok"], true);
  const json& nodes = a["nodes"];
  ASSERT_TRUE(nodes.is_array());

  // The picture's negative z puts it before its parent; the scene has no member.
  EXPECT_EQ(memberOrder(nodes),
            (std::vector<std::string>{"-", "picture", "holder", "moneyLabel", "ghost", "shade",
                                      "menu", "startButton"}));

  // insert().second is false for an id already seen, so a repeated id fails and prints the node
  // that carries it.
  std::set<uint64_t> ids;
  for (const json& n : nodes) EXPECT_TRUE(ids.insert(n["id"].get<uint64_t>()).second) << n;

  // The order check above puts the scene first. As the root it has no "parent" key at all, rather
  // than a null one.
  const json& scene = nodes[0];
  EXPECT_FALSE(scene.contains("parent"));
  EXPECT_EQ(scene["type"], "node");

  // Not const, because std::map's operator[] inserts a null value for a name it lacks. The
  // references taken below stay valid across later lookups, since a std::map never moves its
  // elements.
  auto m = byMember(nodes);
  const json& holder = m["holder"];
  EXPECT_EQ(holder["parent"], scene["id"]);
  EXPECT_EQ(holder["type"], "node");
  EXPECT_EQ(holder["tag"], 7);
  EXPECT_EQ(holder["z"], 1);
  EXPECT_EQ(holder["opacity"], 128);
  EXPECT_EQ(holder["x"], 100);
  EXPECT_EQ(holder["y"], 200);
  EXPECT_EQ(holder["anchor"], json({0, 0}));
  // Fields that do not apply to a plain node are left out of its entry, not sent empty.
  for (const char* absent : {"image", "text", "handler", "armature", "movement"}) {
    EXPECT_FALSE(holder.contains(absent)) << absent;
  }

  const json& picture = m["picture"];
  EXPECT_EQ(picture["parent"], holder["id"]);
  EXPECT_EQ(picture["type"], "sprite");
  EXPECT_EQ(picture["image"], "pic.png");
  EXPECT_FALSE(picture.contains("tag"));
  EXPECT_EQ(picture["z"], -1);
  EXPECT_EQ(picture["anchor"], json({0.5, 0.5}));
  EXPECT_EQ(picture["scale"], json({2, 2}));
  // The size is in the node's own points, before scaling, while the box is what it covers in the
  // scene. 20 x 10 scaled by 2 is 40 x 20, so the left edge is 100 + 10 - 20 = 90 and the bottom
  // edge 200 + 20 - 10 = 210.
  EXPECT_EQ(picture["size"], json({20, 10}));
  // Centre (10, 20) in the holder at (100, 200), twice its 20 x 10 points.
  EXPECT_EQ(picture["box"], json({90, 210, 40, 20}));
  EXPECT_EQ(picture["color"], json({255, 255, 255}));

  const json& label = m["moneyLabel"];
  EXPECT_EQ(label["type"], "label");
  EXPECT_EQ(label["text"], "ねこ");
  EXPECT_EQ(label["color"], json({255, 0, 0}));
  // The exact width depends on the font, so the test asks only that the text was measured.
  EXPECT_GT(label["size"][0].get<double>(), 0);

  const json& ghost = m["ghost"];
  EXPECT_EQ(ghost["type"], "armature");
  EXPECT_EQ(ghost["armature"], "NoSuchArmature");
  EXPECT_TRUE(ghost.contains("movement"));
  // "visible" is the node's own flag, while "shown" also takes its ancestors into account. The
  // ghost is off itself, so both are false; the shade below differs in the two.
  EXPECT_EQ(ghost["visible"], false);
  EXPECT_EQ(ghost["shown"], false);
  EXPECT_EQ(m["shade"]["visible"], true);
  EXPECT_EQ(m["shade"]["shown"], false);       // a hidden ancestor hides it
  EXPECT_FALSE(m["shade"].contains("image"));  // an empty sprite has no file

  EXPECT_EQ(m["menu"]["type"], "menu");
  const json& button = m["startButton"];
  EXPECT_EQ(button["type"], "menuitem");
  EXPECT_EQ(button["parent"], m["menu"]["id"]);
  EXPECT_EQ(button["handler"], "tapMenu");
  EXPECT_EQ(button["image"], "pic.png");
  // The centre of this box is (230 + 10, 475 + 5) = (240, 480), the point that the tap and touch
  // tests use to hit the button.
  EXPECT_EQ(button["box"], json({230, 475, 20, 10}));
  EXPECT_EQ(button["visible"], true);
  EXPECT_EQ(button["shown"], true);
}

TEST_F(DriverTest, IdsStayUniqueAcrossRemovalsAndNewNodes) {
  launch();
  const json before = ask({{"cmd", "nodes"}})["nodes"];
  const uint64_t oldId = byMember(before)["picture"]["id"];
  // The old node goes before the new one is made, so the new one may get the same memory. An id
  // taken from the address could then repeat.
  app_.picture->removeFromParent();
  auto fresh = engine::Sprite::create("pic.png");
  // With the removed node's name, the replacement is found by byMember under the same key.
  fresh->setName("picture");
  app_.holder->addChild(std::move(fresh), -1);
  const auto a = drive(R"({"cmd":"step","frames":1})"
                       "\n"
                       R"({"cmd":"nodes"})"
                       "\n");
  ASSERT_EQ(a.size(), 2u);
  // If the new picture were missing from the list, converting the null value to a number would
  // throw, so the test cannot pass by comparing with nothing.
  const uint64_t newId = byMember(a[1]["nodes"])["picture"]["id"];
  EXPECT_NE(newId, oldId);
}

TEST_F(DriverTest, TapReachesTheMenuItemHandlerAndMissesElsewhere) {
  launch();
  // Answers come back in command order, so a[i] belongs to the i-th command. The state is read
  // after each tap to tell the two apart.
  const auto a = drive(R"({"cmd":"tap","x":240,"y":480})"
                       "\n"
                       R"({"cmd":"state"})"
                       "\n"
                       R"({"cmd":"tap","x":10,"y":10})"
                       "\n"
                       R"({"cmd":"state"})"
                       "\n");
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0], json({{"ok", true}}));
  EXPECT_EQ(a[1]["state"]["taps"], 1);  // at once, with no frame run
  EXPECT_EQ(a[1]["state"]["frames"], 0);
  EXPECT_EQ(a[1]["state"]["touches"], json::array());  // the menu claimed it
  // (10, 10) lies outside the button's box, so the count stays at 1. The unclaimed tap reaches the
  // app instead, as a began and an ended touch with id 0 at the same point.
  EXPECT_EQ(a[3]["state"]["taps"], 1);
  EXPECT_EQ(a[3]["state"]["touches"], json({{"began", 0, 10, 10}, {"ended", 0, 10, 10}}));
}

TEST_F(DriverTest, TouchPhasesArriveAtOnceWithIndexIds) {
  launch();
  // First a press and release on the button, with the nodes listed in between, then a two-finger
  // touch that misses it. Each finger's id is its index in "points".
  const auto a = drive(R"({"cmd":"touch","phase":"began","points":[[240,480]]})"
                       "\n"
                       R"({"cmd":"nodes"})"
                       "\n"
                       R"({"cmd":"touch","phase":"ended","points":[[240,480]]})"
                       "\n"
                       R"({"cmd":"nodes"})"
                       "\n"
                       R"({"cmd":"touch","phase":"began","points":[[1,2],[30.5,40]]})"
                       "\n"
                       R"({"cmd":"touch","phase":"moved","points":[[3,4],[31,41]]})"
                       "\n"
                       R"({"cmd":"state"})"
                       "\n");
  ASSERT_EQ(a.size(), 7u);
  // While the claimed touch rests on the item it shows its pressed image.
  EXPECT_EQ(byMember(a[1]["nodes"])["startButton"]["image"], "pic_on.png");
  EXPECT_EQ(byMember(a[3]["nodes"])["startButton"]["image"], "pic.png");
  // The state is read once, at the end. Its touch list holds only the four points that missed the
  // button, so the claimed press and release left no entry.
  const json& s = a[6]["state"];
  EXPECT_EQ(s["taps"], 1);
  EXPECT_EQ(
      s["touches"],
      json({{"began", 0, 1, 2}, {"began", 1, 30.5, 40}, {"moved", 0, 3, 4}, {"moved", 1, 31, 41}}));
}

}  // namespace
}  // namespace driver_test
