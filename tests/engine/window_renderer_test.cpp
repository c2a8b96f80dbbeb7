// The window's renderer, drawing off screen with SDL's software renderer (no display): what
// lands on which pixel for sprites, flips, hidden subtrees, opacity and tint, drawing order,
// labels, menu items and armature bones; and screen captures of the drawn frame.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/armature.h"
#include "engine/core/capture.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/platform/sdl/renderer.h"
#include "engine/services/files.h"
#include "engine/services/image.h"
#include "tests/engine/core_fixture.h"

namespace engine::testing {
namespace {

constexpr const char* kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// One output pixel per design point: the frame is 480 x 960 pixels for the 480 x 960 points.
constexpr int kWidth = 480;
constexpr int kHeight = 960;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

class WindowRendererTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    renderer_ = SdlRenderer::createOffscreen(kWidth, kHeight);
    ASSERT_NE(renderer_, nullptr);
    d().files().addSearchPath(tempDir().string());
    d().files().setWritablePath(tempDir().string());
    // 40 x 40 pixels (20 x 20 points): left half red, right half blue.
    writePicture("halves.png", 40, 40, [](int x, int) {
      return x < 20 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
    });
    writePicture("white.png", 20, 20, [](int, int) { return Rgb{255, 255, 255}; });
    writePicture("green.png", 20, 20, [](int, int) { return Rgb{0, 255, 0}; });
    std::filesystem::create_symlink(kIpaGothic, tempDir() / "font.ttf");
  }
  void TearDown() override {
    d().setRenderer(nullptr);
    renderer_.reset();
    CoreTest::TearDown();
  }

  template <class F>
  void writePicture(const std::string& name, int w, int h, F colourAt) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Rgb c = colourAt(x, y);
        rgba.insert(rgba.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                 static_cast<uint8_t>(c.b), 255});
      }
    }
    Image img;
    img.assign(w, h, std::move(rgba));
    ASSERT_TRUE(img.saveToPNG((tempDir() / name).string(), true));
  }
  void writeText(const std::string& name, const std::string& text) {
    std::ofstream(tempDir() / name) << text;
  }

  // Draws the running scene and reads the frame back.
  void draw() {
    renderer_->draw(*scene());
    ASSERT_TRUE(renderer_->readPixels(frame_));
    ASSERT_EQ(frame_.width(), kWidth);
    ASSERT_EQ(frame_.height(), kHeight);
  }
  // The colour at a scene point (origin bottom-left).
  Rgb at(float x, float y) const {
    const int px = static_cast<int>(x);
    const int py = kHeight - 1 - static_cast<int>(y);
    const size_t i = (static_cast<size_t>(py) * kWidth + static_cast<size_t>(px)) * 4;
    const auto& p = frame_.pixels();
    return {p[i], p[i + 1], p[i + 2]};
  }
  static bool isBlack(Rgb c) { return c.r < 8 && c.g < 8 && c.b < 8; }
  static bool isRed(Rgb c) { return c.r > 240 && c.g < 16 && c.b < 16; }
  static bool isBlue(Rgb c) { return c.b > 240 && c.r < 16 && c.g < 16; }
  // Pixels brighter than black inside the box [x0, x1) x [y0, y1) in scene points.
  int litIn(float x0, float y0, float x1, float y1) const {
    int lit = 0;
    for (float y = y0; y < y1; ++y) {
      for (float x = x0; x < x1; ++x) lit += isBlack(at(x, y)) ? 0 : 1;
    }
    return lit;
  }

  std::unique_ptr<SdlRenderer> renderer_;
  Image frame_;
};

using WindowRendererEvictionTest = WindowRendererTest;

TEST_F(WindowRendererTest, SpriteLandsOnItsBoxWithTheOriginBottomLeft) {
  auto* s = add(Sprite::create("halves.png"));
  s->setPosition(100, 200);  // 20 x 20 points around (100, 200)
  draw();
  EXPECT_TRUE(isRed(at(95, 200)));
  EXPECT_TRUE(isBlue(at(105, 200)));
  EXPECT_TRUE(isRed(at(91, 191)));
  EXPECT_TRUE(isBlue(at(108, 208)));
  EXPECT_TRUE(isBlack(at(100, 212)));
  EXPECT_TRUE(isBlack(at(100, 188)));
  EXPECT_TRUE(isBlack(at(88, 200)));
  EXPECT_TRUE(isBlack(at(100, 760)));  // where it would be with the origin at the top
}

TEST_F(WindowRendererTest, AnchorAndScaleOfParentsCompose) {
  auto* parent = addNode();
  parent->setPosition(200, 300);
  parent->setScale(2);
  auto* s = parent->addChild(Sprite::create("halves.png"));
  s->setAnchorPoint({0, 0});
  s->setPosition(10, 10);  // scene box: (220, 320) to (260, 360)
  draw();
  EXPECT_TRUE(isRed(at(222, 322)));
  EXPECT_TRUE(isRed(at(238, 358)));
  EXPECT_TRUE(isBlue(at(242, 322)));
  EXPECT_TRUE(isBlue(at(258, 358)));
  EXPECT_TRUE(isBlack(at(218, 340)));
  EXPECT_TRUE(isBlack(at(262, 340)));
  EXPECT_TRUE(isBlack(at(240, 362)));
}

TEST_F(WindowRendererTest, NegativeScaleMirrors) {
  struct Case {
    const char* name;
    float sx, sy;
    bool redOnLeft;
  };
  const Case cases[] = {{"plain", 1, 1, true},
                        {"mirroredAcross", -1, 1, false},
                        {"upsideDown", 1, -1, true},
                        {"both", -1, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene()->removeAllChildren();
    auto* s = add(Sprite::create("halves.png"));
    s->setPosition(300, 400);
    s->setScale(c.sx, c.sy);
    draw();
    EXPECT_EQ(isRed(at(295, 400)), c.redOnLeft);
    EXPECT_EQ(isBlue(at(305, 400)), c.redOnLeft);
    EXPECT_EQ(isBlue(at(295, 400)), !c.redOnLeft);
    EXPECT_EQ(isRed(at(305, 400)), !c.redOnLeft);
  }
}

TEST_F(WindowRendererTest, HiddenNodesAndTheirSubtreesAreNotDrawn) {
  auto* hidden = add(Sprite::create("white.png"));
  hidden->setPosition(100, 100);
  hidden->setVisible(false);
  auto* child = hidden->addChild(Sprite::create("white.png"));
  child->setPosition(100, 100);  // (200, 200) in the scene, under a hidden parent
  auto* shown = add(Sprite::create("white.png"));
  shown->setPosition(300, 100);
  draw();
  EXPECT_EQ(litIn(80, 80, 120, 120), 0);
  EXPECT_EQ(litIn(180, 180, 220, 220), 0);
  EXPECT_GT(litIn(290, 90, 310, 110), 0);
  hidden->setVisible(true);
  draw();
  EXPECT_GT(litIn(90, 90, 110, 110), 0);
  EXPECT_GT(litIn(190, 190, 210, 210), 0);
}

TEST_F(WindowRendererTest, OpacityMultipliesDownTheTreeAndTintColours) {
  auto* parent = add(Sprite::create("white.png"));
  parent->setPosition(100, 100);
  parent->setOpacity(128);
  auto* child = parent->addChild(Sprite::create("white.png"));
  child->setPosition(110, 10);  // (200, 100) in the scene
  child->setOpacity(128);
  auto* tinted = add(Sprite::create("white.png"));
  tinted->setPosition(300, 100);
  tinted->setColor({0, 255, 0});
  auto* faded = add(Sprite::create("white.png"));
  faded->setPosition(400, 100);
  faded->setOpacity(0);
  faded->addChild(Sprite::create("white.png"))->setPosition(5, 5);
  draw();
  EXPECT_NEAR(at(100, 100).r, 128, 3);
  EXPECT_NEAR(at(200, 100).r, 64, 3);
  const Rgb t = at(300, 100);
  EXPECT_TRUE(t.r < 8 && t.g > 247 && t.b < 8);
  EXPECT_EQ(litIn(385, 85, 415, 115), 0);
}

TEST_F(WindowRendererTest, DrawingOrderIsZThenArrivalWithNegativeZUnderTheParent) {
  auto* red = add(Sprite::create("halves.png"), 2);
  red->setPosition(100, 100);
  red->setScale(-1, 1);                                        // blue on the left now
  add(Sprite::create("green.png"), 1)->setPosition(100, 100);  // lower z: under the halves
  auto* first = add(Sprite::create("white.png"), 5);
  first->setPosition(300, 100);
  add(Sprite::create("green.png"), 5)->setPosition(300, 100);  // same z, later: on top
  auto* parent = add(Sprite::create("white.png"));             // 10 x 10 points around (200, 300)
  parent->setPosition(200, 300);
  parent->addChild(Sprite::create("green.png"), -1)->setPosition(5, 5);   // under its parent
  parent->addChild(Sprite::create("halves.png"), 1)->setPosition(15, 5);  // over it, from x 200
  draw();
  EXPECT_TRUE(isBlue(at(95, 100)));
  const Rgb later = at(300, 100);
  EXPECT_TRUE(later.g > 247 && later.r < 8);
  EXPECT_EQ(at(197, 300).r, 255);
  EXPECT_EQ(at(197, 300).g, 255);
  EXPECT_TRUE(isRed(at(203, 300)));
}

TEST_F(WindowRendererTest, SpriteFromImageBytesIsDrawn) {
  std::ifstream in(tempDir() / "halves.png", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  auto s = Sprite::createWithImageData(bytes);
  ASSERT_NE(s, nullptr);
  add(std::move(s))->setPosition(100, 100);
  draw();
  EXPECT_TRUE(isRed(at(95, 100)));
  EXPECT_TRUE(isBlue(at(105, 100)));
}

TEST_F(WindowRendererTest, MissingPicturesDrawNothingAndDoNotStopTheFrame) {
  add(Sprite::create("nowhere.png"))->setPosition(100, 100);
  writeText("broken.png", "not a picture");
  add(Sprite::create("broken.png"))->setPosition(150, 100);
  add(Sprite::create("white.png"))->setPosition(300, 100);
  draw();
  draw();  // told once, still no crash
  EXPECT_EQ(litIn(0, 0, 250, 250), 0);
  EXPECT_GT(litIn(290, 90, 310, 110), 0);
}

TEST_F(WindowRendererTest, LabelTextIsDrawnInsideItsBoxInItsColour) {
  auto* label = add(Label::createWithTTF("■■", "font.ttf", 20));
  label->setPosition(240, 500);
  label->setColor({255, 0, 0});
  const Rect box = label->getBoundingBoxInScene();
  ASSERT_GT(box.size.width, 30);
  draw();
  const int inside = litIn(box.minX(), box.minY(), box.maxX(), box.maxY());
  EXPECT_GT(inside, 300);  // two filled squares of about 16 x 16 points
  EXPECT_EQ(litIn(box.minX() - 20, box.minY() - 20, box.maxX() + 20, box.maxY() + 20), inside);
  EXPECT_TRUE(isRed(at(box.minX() + box.size.width / 4, box.minY() + box.size.height / 2)));
  label->setString("");
  draw();
  EXPECT_EQ(litIn(box.minX(), box.minY(), box.maxX(), box.maxY()), 0);
}

// An edge lies under the text, round it, in its own colour; the text keeps its colour, its
// place and its size.
TEST_F(WindowRendererTest, LabelEdgeIsDrawnRoundTheTextInItsOwnColour) {
  auto* back = add(Sprite::create("white.png"));
  back->setPosition(240, 500);
  back->setScale(20);  // 200 x 200 points of white
  auto* label = add(Label::createWithTTF("■■", "font.ttf", 20));
  label->setPosition(240, 500);
  label->setColor({255, 0, 0});
  const Size plain = label->getContentSize();
  label->setOutline(3, {0, 0, 255});
  EXPECT_EQ(label->getContentSize().width, plain.width);
  EXPECT_EQ(label->getContentSize().height, plain.height);
  const Rect box = label->getBoundingBoxInScene();
  draw();
  const float y = box.minY() + box.size.height / 2;
  EXPECT_TRUE(isRed(at(box.minX() + box.size.width / 4, y)));
  // Along the row from the left: white, then the blue edge, then the red text.
  float firstRed = -1;
  for (float x = box.minX() - 10; x < box.maxX(); ++x) {
    if (isRed(at(x, y))) {
      firstRed = x;
      break;
    }
  }
  ASSERT_GT(firstRed, box.minX() - 10);
  EXPECT_TRUE(isBlue(at(firstRed - 2, y)));
  const Rgb far = at(firstRed - 6, y);
  EXPECT_TRUE(far.r > 240 && far.g > 240 && far.b > 240);
  // Without the edge the text starts at the same place.
  label->setOutline(0);
  draw();
  EXPECT_TRUE(isRed(at(firstRed, y)));
  EXPECT_FALSE(isRed(at(firstRed - 1, y)));
}

TEST_F(WindowRendererTest, MultiLineLabelsKeepTheirLinesApart) {
  auto* label = add(Label::createWithTTF("■\n■", "font.ttf", 20));
  label->setAnchorPoint({0, 0});
  label->setPosition(100, 500);
  const Size size = label->getContentSize();
  ASSERT_GT(size.height, 35);
  draw();
  EXPECT_GT(litIn(100, 500 + size.height / 2, 100 + size.width, 500 + size.height), 100);
  EXPECT_GT(litIn(100, 500, 100 + size.width, 500 + size.height / 2), 100);
}

TEST_F(WindowRendererTest, TextsNotDrawnForAWhileLeaveTheCache) {
  auto* label = add(Label::createWithTTF("0", "font.ttf", 20));
  label->setPosition(240, 500);
  for (int i = 0; i < 2000; ++i) {
    label->setString(std::to_string(i));  // a rolling counter: a new text every frame
    renderer_->draw(*scene());
  }
  EXPECT_LE(renderer_->cachedTexts(), 400u);
  EXPECT_GE(renderer_->cachedTexts(), 1u);
}

TEST_F(WindowRendererTest, MenuItemShowsItsPressedImageWhileSelected) {
  auto item = MenuItemImage::create(
      "white.png", "green.png", [](Node*) {}, "tapTest");
  MenuItemImage* raw = item.get();
  raw->setPosition(100, 100);
  add(Menu::create(std::move(item)));
  draw();
  EXPECT_EQ(at(100, 100).r, 255);
  raw->setSelected(true);
  draw();
  const Rgb pressed = at(100, 100);
  EXPECT_TRUE(pressed.g > 247 && pressed.r < 8);
}

constexpr const char* kArmature = R"({
  "format": "nekoyashiki-armature", "version": 1,
  "armatures": [{
    "name": "Test", "size": [40, 40],
    "bones": [{"name": "top", "image": "green.png", "z": 2},
              {"name": "body", "image": "halves.png", "z": 1},
              {"name": "ghost", "image": "white.png", "z": 3}],
    "movements": [
      {"name": "Slide", "duration": 1.0, "loop": false,
       "tracks": {"body": [{"t": 0, "x": 0}, {"t": 1.0, "x": 100}],
                  "top": [{"t": 0, "x": 0, "y": 60}],
                  "ghost": [{"t": 0, "x": 0, "y": -60, "opacity": 0}]}},
      {"name": "Mirror", "duration": 1.0, "loop": true,
       "tracks": {"body": [{"t": 0, "scaleX": -1}],
                  "top": [{"t": 0, "y": 60, "rotation": 90, "scaleY": 0.5}],
                  "ghost": [{"t": 0, "opacity": 0}]}},
      {"name": "Turn", "duration": 1.0, "loop": true,
       "tracks": {"body": [{"t": 0, "rotation": 90}],
                  "top": [{"t": 0, "opacity": 0}], "ghost": [{"t": 0, "opacity": 0}]}}
    ]
  }]
})";

TEST_F(WindowRendererTest, ArmatureBonesFollowTheirKeyFrames) {
  writeText("test.ExportJson", kArmature);
  ASSERT_TRUE(d().armatures().addFile("test.ExportJson"));
  auto* a = add(Armature::create("Test"));
  a->setPosition(100, 400);
  a->play("Slide");
  frames(30);  // half way: the body has slid 50 points right
  draw();
  EXPECT_TRUE(isRed(at(145, 400)));
  EXPECT_TRUE(isBlue(at(155, 400)));
  EXPECT_TRUE(isBlack(at(100, 400)));
  const Rgb top = at(100, 460);  // the bone 60 points up (y upward)
  EXPECT_TRUE(top.g > 247 && top.r < 8);
  EXPECT_EQ(litIn(85, 330, 115, 350), 0);  // the bone at opacity 0
  frames(60);                              // past the end: holds the last frame
  draw();
  EXPECT_TRUE(isRed(at(195, 400)));
  EXPECT_TRUE(isBlue(at(205, 400)));
}

// A looping movement whose "flash" bone runs once: visible for the first half second after
// the movement is played, then held invisible in every later round, while "body" loops.
constexpr const char* kOnceArmature = R"({
  "format": "nekoyashiki-armature", "version": 1,
  "armatures": [{
    "name": "Once", "size": [40, 40],
    "bones": [{"name": "body", "image": "halves.png", "z": 1},
              {"name": "flash", "image": "white.png", "z": 2}],
    "movements": [
      {"name": "Rest", "duration": 1.0, "loop": true, "once": ["flash"],
       "tracks": {"body": [{"t": 0, "x": 0}, {"t": 0.5, "x": 100}, {"t": 1.0, "x": 0}],
                  "flash": [{"t": 0, "y": 60, "opacity": 255}, {"t": 0.5, "opacity": 255},
                            {"t": 0.6, "opacity": 0}]}}
    ]
  }]
})";

TEST_F(WindowRendererTest, ArmatureBoneThatRunsOnceHoldsItsEndWhileTheOthersLoop) {
  writeText("once.ExportJson", kOnceArmature);
  ASSERT_TRUE(d().armatures().addFile("once.ExportJson"));
  auto* a = add(Armature::create("Once"));
  a->setPosition(100, 400);
  a->play("Rest");
  frames(6);  // 0.1 s: the flash shows, 60 points up
  draw();
  EXPECT_GT(litIn(95, 455, 105, 465), 0);
  frames(60);  // 1.1 s, in the second round: the body starts again (20 points on), the flash
  draw();      // stays gone
  EXPECT_TRUE(isRed(at(115, 400)));
  EXPECT_TRUE(isBlue(at(125, 400)));
  EXPECT_EQ(litIn(95, 455, 105, 465), 0);
  frames(60);
  draw();
  EXPECT_EQ(litIn(95, 455, 105, 465), 0);
  a->play("Rest");  // played again: the flash runs once more
  frames(6);
  draw();
  EXPECT_GT(litIn(95, 455, 105, 465), 0);
}

TEST_F(WindowRendererTest, ArmatureBonesMirrorAndRotate) {
  writeText("test.ExportJson", kArmature);
  ASSERT_TRUE(d().armatures().addFile("test.ExportJson"));
  auto* a = add(Armature::create("Test"));
  a->setPosition(100, 400);
  a->play("Mirror");
  frames(1);
  draw();
  EXPECT_TRUE(isBlue(at(95, 400)));
  EXPECT_TRUE(isRed(at(105, 400)));
  // 10 x 5 points (scaled by half upright) turned a quarter: 5 across, 10 high.
  EXPECT_EQ(litIn(98, 456, 102, 464), 32);
  EXPECT_EQ(litIn(93, 452, 97, 468), 0);
  EXPECT_EQ(litIn(98, 466, 102, 470), 0);
  // The whole armature mirrored as a walk to the left is.
  a->setScaleX(-1);
  draw();
  EXPECT_TRUE(isRed(at(95, 400)));
  EXPECT_TRUE(isBlue(at(105, 400)));
  // A quarter turn clockwise brings the left (red) half to the top.
  a->setScaleX(1);
  a->play("Turn");
  frames(1);
  draw();
  EXPECT_TRUE(isRed(at(100, 405)));
  EXPECT_TRUE(isBlue(at(100, 395)));
}

TEST_F(WindowRendererTest, NothingToReadBeforeAFrameIsDrawnOrAfterItIsShown) {
  Image img;
  EXPECT_FALSE(renderer_->readPixels(img));
  renderer_->draw(*scene());
  EXPECT_TRUE(renderer_->readPixels(img));
  renderer_->present();
  EXPECT_FALSE(renderer_->readPixels(img));
}

TEST_F(WindowRendererTest, ScreenCaptureSavesTheDrawnFrame) {
  d().setRenderer(renderer_.get());
  add(Sprite::create("halves.png"))->setPosition(100, 200);
  bool called = false;
  bool success = false;
  std::string path;
  captureScreen(
      [&](bool ok, const std::string& full) {
        called = true;
        success = ok;
        path = full;
      },
      "shot.png");
  frames(1);
  ASSERT_TRUE(called);
  EXPECT_TRUE(success);
  EXPECT_EQ(path, (tempDir() / "shot.png").string());
  Image shot;
  ASSERT_TRUE(shot.load(path));
  ASSERT_EQ(shot.width(), kWidth);
  ASSERT_EQ(shot.height(), kHeight);
  const auto pixel = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4;
    return Rgb{shot.pixels()[i], shot.pixels()[i + 1], shot.pixels()[i + 2]};
  };
  EXPECT_TRUE(isRed(pixel(95, 200)));
  EXPECT_TRUE(isBlue(pixel(105, 200)));
  EXPECT_TRUE(isBlack(pixel(300, 500)));
}

TEST_F(WindowRendererTest, ADrawingAreaHoldsTheWholeSceneAndCapturesOnlyIt) {
  // A window twice as wide as the game: the game keeps its shape in the middle half.
  auto wide = SdlRenderer::createOffscreen(2 * kWidth, kHeight);
  ASSERT_NE(wide, nullptr);
  d().getView()->setFrameSize({kWidth / 2, kHeight / 2});
  wide->setDrawingArea(kWidth / 2, 0, kWidth, kHeight);
  add(Sprite::create("halves.png"))->setPosition(5, 5);     // bottom-left corner
  add(Sprite::create("white.png"))->setPosition(475, 955);  // top-right corner
  wide->draw(*scene());
  Image img;
  ASSERT_TRUE(wide->readPixels(img));
  ASSERT_EQ(img.width(), kWidth);
  ASSERT_EQ(img.height(), kHeight);
  frame_ = img;
  EXPECT_TRUE(isRed(at(2, 2)));
  EXPECT_EQ(at(477, 957).r, 255);
  // The area goes back to the whole output: the scene spans all of it again.
  wide->setDrawingArea(0, 0, 0, 0);
  wide->draw(*scene());
  ASSERT_TRUE(wide->readPixels(img));
  EXPECT_EQ(img.width(), 2 * kWidth);
}

// The fixture's frame has half the pixels per point the pictures were made for (a window
// smaller than the design). Kept scaled down once, pictures land where the scaled drawing put
// them, take a quarter of the bytes, and are copied by our loops: a frame where one small
// picture moved over a large one redraws only around it, where the large picture scaled as it
// is drawn is redrawn whole.
TEST_F(WindowRendererTest, PicturesKeptAtTheFramesPixelScaleLookTheSameAndRedrawOnlyWhatMoved) {
  writePicture("backdrop.png", 200, 200, [](int x, int y) { return Rgb{x, y, 128}; });
  auto* backdrop = add(Sprite::create("backdrop.png"));
  backdrop->setPosition(200, 300);
  auto* halves = add(Sprite::create("halves.png"));
  halves->setPosition(100, 700);
  auto* walker = add(Sprite::create("white.png"));
  walker->setPosition(200.25f, 300.5f);  // off the pixel grid, over the backdrop
  auto* label = add(Label::createWithTTF("Neko", "font.ttf", 24));
  label->setPosition(240, 500);

  struct Run {
    Image frame;
    uint64_t movedRedraw = 0;
    size_t pictureBytes = 0;
  };
  auto run = [&](bool prescaled) {
    Run r;
    walker->setPosition(200.25f, 300.5f);
    auto target = SdlRenderer::createOffscreen(kWidth, kHeight);
    target->setPrescaledPictures(prescaled);
    target->setDamageTracking(true);
    target->draw(*scene());
    EXPECT_TRUE(target->readPixels(r.frame));
    walker->setPosition(203.25f, 300.5f);
    target->draw(*scene());
    r.movedRedraw = target->redrawnPixels();
    r.pictureBytes = target->cachedPictureBytes();
    return r;
  };
  const Run scaledAsDrawn = run(false);
  const Run prescaled = run(true);

  EXPECT_GE(scaledAsDrawn.movedRedraw, 100u * 100u);  // the whole backdrop
  EXPECT_GT(prescaled.movedRedraw, 0u);
  EXPECT_LE(prescaled.movedRedraw, 2u * 32u * 32u);  // the tiles the walker crossed
  EXPECT_EQ(prescaled.pictureBytes * 4, scaledAsDrawn.pictureBytes);

  // Pixel for pixel close: the same filter, applied once; edges may move by a pixel.
  const auto& a = scaledAsDrawn.frame.pixels();
  const auto& b = prescaled.frame.pixels();
  ASSERT_EQ(a.size(), b.size());
  size_t differing = 0;
  size_t lit = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int{a[i + c]} - int{b[i + c]}));
    differing += most > 48 ? 1 : 0;
    lit += (a[i] | a[i + 1] | a[i + 2]) != 0 ? 1 : 0;
  }
  EXPECT_GT(lit, 100u * 100u);
  EXPECT_LT(differing * 50, lit);
  frame_ = prescaled.frame;
  EXPECT_TRUE(isRed(at(95, 700)));
  EXPECT_TRUE(isBlue(at(105, 700)));
  EXPECT_TRUE(isBlack(at(100, 712)));
  EXPECT_TRUE(isBlack(at(88, 700)));
}

// A frame with more pixels per point than the pictures were made for (a phone's canvas at its
// pixel ratio): kept scaled up once, pictures take the frame's scale in bytes, look as they do
// scaled as drawn, and a small picture moving over a large one redraws only around it.
TEST_F(WindowRendererTest, PicturesKeptScaledUpForALargerFrameLookTheSameAndRedrawOnlyWhatMoved) {
  writePicture("backdrop.png", 200, 200, [](int x, int y) { return Rgb{x, y, 128}; });
  add(Sprite::create("backdrop.png"))->setPosition(200, 300);
  auto* walker = add(Sprite::create("white.png"));
  walker->setPosition(200.25f, 300.5f);
  struct Run {
    Image frame;
    uint64_t movedRedraw = 0;
    size_t pictureBytes = 0;
  };
  // Three frame pixels a point: one and a half times the pictures' two.
  auto run = [&](bool larger) {
    Run r;
    walker->setPosition(200.25f, 300.5f);
    auto target = SdlRenderer::createOffscreen(3 * kWidth, 3 * kHeight);
    target->setPrescaledPictures(true, larger);
    target->setDamageTracking(true);
    target->draw(*scene());
    EXPECT_TRUE(target->readPixels(r.frame));
    walker->setPosition(203.25f, 300.5f);
    target->draw(*scene());
    r.movedRedraw = target->redrawnPixels();
    r.pictureBytes = target->cachedPictureBytes();
    return r;
  };
  const Run scaledAsDrawn = run(false);
  const Run keptLarger = run(true);

  EXPECT_GE(scaledAsDrawn.movedRedraw, 300u * 300u);  // the whole backdrop
  EXPECT_GT(keptLarger.movedRedraw, 0u);
  EXPECT_LE(keptLarger.movedRedraw, 2u * 48u * 48u);  // the tiles the walker crossed
  EXPECT_EQ(keptLarger.pictureBytes * 4, scaledAsDrawn.pictureBytes * 9);

  const auto& a = scaledAsDrawn.frame.pixels();
  const auto& b = keptLarger.frame.pixels();
  ASSERT_EQ(a.size(), b.size());
  size_t differing = 0;
  size_t lit = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int{a[i + c]} - int{b[i + c]}));
    differing += most > 48 ? 1 : 0;
    lit += (a[i] | a[i + 1] | a[i + 2]) != 0 ? 1 : 0;
  }
  EXPECT_GE(lit, 300u * 300u);
  EXPECT_LT(differing * 50, lit);
}

TEST_F(WindowRendererTest, OffscreenFramesOfNoSizeAreRefused) {
  EXPECT_EQ(SdlRenderer::createOffscreen(0, 100), nullptr);
  EXPECT_EQ(SdlRenderer::createOffscreen(100, -1), nullptr);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Over the byte budget, pictures not drawn in the last frame lose their textures, the one
// drawn longest ago first; a picture the frame uses stays even when the frame alone is over.
TEST_F(WindowRendererEvictionTest, PicturesDrawnLongestAgoGoFirstAndAFramesOwnStay) {
  // Each picture is 40 x 40 or 20 x 20 pixels: 6,400 or 1,600 bytes.
  renderer_->setTextureBudget(6400 + 1600);
  auto* halves = scene()->addChild(Sprite::create("halves.png"));
  halves->setPosition(100, 100);
  auto* white = scene()->addChild(Sprite::create("white.png"));
  white->setPosition(200, 100);
  auto* green = scene()->addChild(Sprite::create("green.png"));
  green->setPosition(300, 100);
  draw();  // all three in one frame: over the budget, but all are in use
  EXPECT_EQ(renderer_->cachedPictures(), 3u);
  EXPECT_EQ(renderer_->evictedPictures(), 0u);

  green->setVisible(false);
  draw();
  white->setVisible(false);
  draw();  // green (drawn longest ago) goes; the rest fits
  EXPECT_EQ(renderer_->evictedPictures(), 1u);
  EXPECT_EQ(renderer_->cachedPictures(), 2u);
  EXPECT_EQ(renderer_->cachedPictureBytes(), 6400u + 1600u);

  // Shown again, it is decoded again and drawn as before.
  green->setVisible(true);
  draw();
  const Rgb c = at(300, 100);
  EXPECT_EQ(c.g, 255);
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(renderer_->evictedPictures(), 2u);  // white, unused for two frames, made room
}

}  // namespace
}  // namespace engine::testing
