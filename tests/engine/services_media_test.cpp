// Audio (the recording engine's semantics; the SDL engine only for safety), image files and
// screen captures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/core/capture.h"
#include "engine/core/director.h"
#include "engine/core/image_source.h"
#include "engine/core/renderer.h"
#include "engine/platform/sdl/backends.h"
#include "engine/services/audio.h"
#include "engine/services/events.h"
#include "engine/services/files.h"
#include "engine/services/image.h"

namespace fs = std::filesystem;
using engine::Director;
using nlohmann::json;

namespace {

// Gives each test a folder of its own and a reset Director whose writable path and search path
// both point there. A bare name such as "b.png" and the full path under dir_ therefore reach the
// same file, and several tests below rely on that.
class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and the process id together keep tests apart when several processes run them
    // at once; a folder left over from an earlier run is emptied before use.
    dir_ = fs::temp_directory_path() /
           ("neko_media_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Director is a single object shared by the whole process, so state from an earlier test would
    // carry over. The reset comes before the paths and the recorder are set, so these settings
    // apply to the fresh state.
    Director::getInstance().reset();
    Director::getInstance().files().setWritablePath(dir_.string());
    Director::getInstance().files().addSearchPath(dir_.string());
    recorder().enable(true);
  }
  void TearDown() override {
    Director::getInstance().reset();
    fs::remove_all(dir_);
  }
  static engine::EventRecorder& recorder() { return Director::getInstance().recorder(); }
  // The recorded events other than log lines, without their times.
  static std::vector<json> events() {
    // Tests compare the result with an exact list, so what varies from run to run has to go: the
    // time stamp is erased, and log lines are left out because their text is not what these tests
    // check.
    std::vector<json> out;
    for (json& e : recorder().take()) {
      if (e["type"] == "log") continue;
      e.erase("t");
      out.push_back(e);
    }
    return out;
  }
  fs::path dir_;
};

// A small picture whose pixels all differ.
engine::Image testPicture(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  // The cast wraps modulo 256: byte 0 is 11, byte 3 (the first alpha) is 122, and byte 7 is 270 -
  // 256 = 14. Since 37 is odd, 256 bytes in a row are all different, so swapped channels or
  // shifted rows show up. Alpha varies too, which makes a save without alpha visible.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 37 + 11);
  engine::Image img;
  img.assign(w, h, std::move(px));
  return img;
}

}  // namespace

// --- audio ---------------------------------------------------------------------------------

TEST_F(MediaTest, RecordingAudioKeepsTheMusicState) {
  auto audio = engine::makeRecordingAudio();
  struct Step {
    const char* what;
    std::function<void(engine::AudioEngine&)> run;
    bool playing;
  };
  // The rows run in order on one engine, and each expectation depends on the state left by the
  // rows above it. Resume, for example, gives true after pause but false after stop or end, so
  // rows can't be reordered or removed on their own.
  const Step steps[] = {
      {"nothing yet", [](auto&) {}, false},
      {"preload", [](auto& a) { a.preloadBackgroundMusic("sound/bgm.ogg"); }, false},
      {"play", [](auto& a) { a.playBackgroundMusic("sound/bgm.ogg", true); }, true},
      {"pause", [](auto& a) { a.pauseBackgroundMusic(); }, false},
      {"resume", [](auto& a) { a.resumeBackgroundMusic(); }, true},
      {"stop", [](auto& a) { a.stopBackgroundMusic(); }, false},
      {"resume after stop", [](auto& a) { a.resumeBackgroundMusic(); }, false},
      {"pause when stopped", [](auto& a) { a.pauseBackgroundMusic(); }, false},
      {"play again", [](auto& a) { a.playBackgroundMusic("sound/bgm.ogg", true); }, true},
      {"end", [](auto& a) { a.end(); }, false},
      {"resume after end", [](auto& a) { a.resumeBackgroundMusic(); }, false},
      {"play after end", [](auto& a) { a.playBackgroundMusic("sound/other.ogg", false); }, true},
      {"paused then played",
       [](auto& a) {
         // The row before left music playing, so this pause takes effect. The play that follows
         // has to clear the paused state, not just change the path.
         a.pauseBackgroundMusic();
         a.playBackgroundMusic("x.ogg", true);
       },
       true},
  };
  for (const Step& s : steps) {
    s.run(*audio);
    EXPECT_EQ(audio->isBackgroundMusicPlaying(), s.playing) << s.what;
  }
}

TEST_F(MediaTest, RecordingAudioRecordsEveryCall) {
  auto audio = engine::makeRecordingAudio();
  audio->preloadBackgroundMusic("sound/bgm.ogg");
  audio->playBackgroundMusic("sound/bgm.ogg", true);
  audio->setBackgroundMusicVolume(0.5f);
  audio->pauseBackgroundMusic();
  audio->resumeBackgroundMusic();
  audio->stopBackgroundMusic();
  audio->preloadEffect("sound/Button.ogg");
  const unsigned id1 = audio->playEffect("sound/Button.ogg");
  // 1.5, -0.25 and 0.75 have exact binary forms, so the float arguments equal the double literals
  // in the expected JSON. A value like 0.1f would differ from 0.1 once widened. The call above
  // passes only a path, and its expected event shows the defaults: no loop, pitch 1, pan 0, gain
  // 1.
  const unsigned id2 = audio->playEffect("sound/Odoroki.ogg", true, 1.5f, -0.25f, 0.75f);
  audio->setEffectsVolume(0.0f);
  audio->end();
  EXPECT_NE(id1, id2);

  const std::vector<json> want = {
      {{"type", "music"}, {"action", "preload"}, {"path", "sound/bgm.ogg"}},
      {{"type", "music"}, {"action", "play"}, {"path", "sound/bgm.ogg"}, {"loop", true}},
      {{"type", "music"}, {"action", "volume"}, {"volume", 0.5}},
      {{"type", "music"}, {"action", "pause"}},
      {{"type", "music"}, {"action", "resume"}},
      {{"type", "music"}, {"action", "stop"}},
      {{"type", "sound_preload"}, {"path", "sound/Button.ogg"}},
      {{"type", "sound"},
       {"path", "sound/Button.ogg"},
       {"loop", false},
       {"pitch", 1.0},
       {"pan", 0.0},
       {"gain", 1.0}},
      {{"type", "sound"},
       {"path", "sound/Odoroki.ogg"},
       {"loop", true},
       {"pitch", 1.5},
       {"pan", -0.25},
       {"gain", 0.75}},
      {{"type", "sound_volume"}, {"volume", 0.0}},
      {{"type", "audio_end"}},
  };
  // As JSON arrays the two lists must agree in length, order and every field, so an extra event or
  // an unexpected key fails as well. The order of keys inside an event doesn't matter.
  EXPECT_EQ(json(events()), json(want));
}

TEST_F(MediaTest, VolumesStayBetweenZeroAndOne) {
  auto audio = engine::makeRecordingAudio();
  EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
  // NaN needs its own handling, because each ordered comparison with it is false and a plain
  // std::clamp would hand it back. The volume is 1 before that row, so the expected 0 also shows
  // that NaN is not simply ignored.
  const std::pair<float, float> cases[] = {{0.3f, 0.3f},
                                           {-1.0f, 0.0f},
                                           {7.0f, 1.0f},
                                           {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                           {std::numeric_limits<float>::infinity(), 1.0f}};
  for (auto [in, out] : cases) {
    audio->setBackgroundMusicVolume(in);
    audio->setEffectsVolume(in);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), out) << in;
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), out) << in;
  }
}

// The window platform's engine: with the dummy device (or none) no call crashes, a missing
// file is only logged, and end() followed by play works.
TEST_F(MediaTest, SdlAudioSurvivesMissingFilesAndRestarts) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // SDL picks its audio driver from the environment when audio is initialised, so the variable has
  // to be set before the engine is made.
  auto audio = engine::makeSdlAudio();
  audio->preloadBackgroundMusic("sound/none.ogg");
  audio->playBackgroundMusic("sound/none.ogg", true);
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  audio->preloadEffect("sound/none.ogg");
  audio->playEffect("sound/none.ogg", false, 1, 0, 1);
  audio->setBackgroundMusicVolume(0.2f);
  // The volume is remembered although no music could be loaded.
  EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.2f);
  audio->pauseBackgroundMusic();
  audio->resumeBackgroundMusic();
  audio->end();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  // Playing after end() must cope with an engine that has already been shut down, and the second
  // end() must be harmless too.
  audio->playBackgroundMusic("sound/none.ogg", false);
  audio->end();
  ::unsetenv("SDL_AUDIODRIVER");
}

// --- images --------------------------------------------------------------------------------

TEST_F(MediaTest, PngRoundTripWithAndWithoutAlpha) {
  // Unequal sides reveal a swapped width and height.
  const engine::Image src = testPicture(7, 5);
  const std::string withAlpha = (dir_ / "a.png").string();
  const std::string noAlpha = (dir_ / "b.png").string();
  ASSERT_TRUE(src.saveToPNG(withAlpha, true));
  ASSERT_TRUE(src.saveToPNG(noAlpha, false));
  EXPECT_FALSE(fs::exists(withAlpha + ".tmp"));

  engine::Image a;
  ASSERT_TRUE(a.load(withAlpha));
  EXPECT_EQ(a.width(), 7);
  EXPECT_EQ(a.height(), 5);
  // Byte equality covers the colours of partly transparent pixels too, so neither saving nor
  // loading may premultiply them by alpha.
  EXPECT_EQ(a.pixels(), src.pixels());

  engine::Image b;
  ASSERT_TRUE(b.load("b.png"));  // through the search path
  ASSERT_EQ(b.pixels().size(), src.pixels().size());
  for (size_t i = 0; i < src.pixels().size(); ++i) {
    // Each fourth byte is alpha. A file saved without it loads as opaque, while the colour bytes
    // stay as they were and are not blended with a background.
    const uint8_t want = i % 4 == 3 ? 255 : src.pixels()[i];
    ASSERT_EQ(b.pixels()[i], want) << "byte " << i;
  }
}

// A PNG with a pHYs chunk (pixels per unit across and down, and the unit) after its header.
void writeWithDensity(const std::string& path, uint32_t x, uint32_t y, uint8_t unit) {
  // A failed ASSERT here returns from this helper only; the calling test goes on.
  ASSERT_TRUE(testPicture(16, 8).saveToPNG(path, true));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // A PNG chunk is a big-endian length, a type, the data and a CRC. The length counts the data
  // alone: 4 + 4 + 1 = 9. Numbers go in high byte first, so 11339 (0x2C4B) becomes 0, 0, 0x2C,
  // 0x4B.
  std::vector<uint8_t> chunk = {0, 0, 0, 9, 'p', 'H', 'Y', 's'};
  for (uint32_t v : {x, y})
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(v >> shift));
  chunk.push_back(unit);
  // The CRC covers the type and the data but not the length, hence the skip of 4 bytes and the
  // count of 4 + 9 = 13.
  const uLong crc = crc32(0, chunk.data() + 4, 13);
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(crc >> shift));
  // The offset is 8 bytes of signature plus 25 of IHDR (length 4, type 4, data 13, CRC 4). The PNG
  // format wants pHYs before the image data.
  png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // after the signature and IHDR
  // The temporary stream is closed at the end of this statement, so the file is complete when the
  // helper returns.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// A picture drawn finer than the content scale says so in its pHYs chunk (at 72 points an
// inch); its point size follows. Coarser, odd or absent declarations leave the content scale.
TEST_F(MediaTest, APictureDeclaringFinerPixelsHasItsOwnPointSize) {
  // At this scale a 16 pixel wide picture measures 16 / 2 = 8 points, unless its file declares
  // more than 2 pixels a point.
  engine::Director::getInstance().setContentScaleFactor(2);
  struct Case {
    const char* file;
    uint32_t x, y;
    uint8_t unit;
    float declared;  // what imageFileSize reads
    float width;     // points
  };
  const Case cases[] = {
      {"fine4.png", 11339, 11339, 1, 4, 4},  // 288 dpi: 4 pixels a point
      {"fine2.png", 5669, 5669, 1, 2, 8},    // 144 dpi: the content scale itself
      {"dpi72.png", 2835, 2835, 1, 1, 8},    // 72 dpi, as many programs write: ignored
      {"odd.png", 11339, 5669, 1, 0, 8},     // not square
      {"ratio.png", 4, 4, 0, 0, 8},          // an aspect ratio, no unit
      {"huge.png", 4000000, 4000000, 1, 0, 8},
  };
  for (const Case& c : cases) {
    writeWithDensity((dir_ / c.file).string(), c.x, c.y, c.unit);
    const engine::ImageSize size = engine::imageFileSize(c.file);
    EXPECT_EQ(size.width, 16) << c.file;
    // 11339 pixels a metre is 11339 * 0.0254 / 72 = 4.00015 pixels a point, which is further from
    // 4 than EXPECT_FLOAT_EQ allows. The declared density must therefore come back rounded.
    EXPECT_FLOAT_EQ(size.pixelsPerPoint, c.declared) << c.file;
    // The larger of the content scale and the declared density divides the width: fine4.png gives
    // 16 / 4 = 4 points, while dpi72.png declares 1 and still gives 16 / 2 = 8.
    EXPECT_FLOAT_EQ(engine::imagePointSize(c.file).width, c.width) << c.file;
  }
  ASSERT_TRUE(testPicture(16, 8).saveToPNG((dir_ / "plain.png").string(), true));
  EXPECT_EQ(engine::imageFileSize("plain.png").pixelsPerPoint, 0);
  EXPECT_FLOAT_EQ(engine::imagePointSize("plain.png").width, 8);
}

TEST_F(MediaTest, ImageFileSizeReadsTheHeaderAndNoticesAChangedFile) {
  const std::string p = (dir_ / "pic.png").string();
  ASSERT_TRUE(testPicture(12, 34).saveToPNG(p, true));
  EXPECT_EQ(engine::imageFileSize("pic.png").width, 12);
  EXPECT_EQ(engine::imageFileSize(p).height, 34);

  // Rewritten with another size (a later mtime): the new size.
  ASSERT_TRUE(testPicture(3, 4).saveToPNG(p, false));
  // Both saves can fall within one tick of the file system's clock and get equal times. Moving the
  // time ahead makes the change certain to be noticeable.
  fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(2));
  EXPECT_EQ(engine::imageFileSize("pic.png").width, 3);
  EXPECT_EQ(engine::imageFileSize("pic.png").height, 4);

  std::ofstream(dir_ / "text.png") << "not a picture";
  for (const char* bad : {"missing.png", "text.png", ""}) {
    const engine::ImageSize s = engine::imageFileSize(bad);
    EXPECT_EQ(s.width, 0) << bad;
    EXPECT_EQ(s.height, 0) << bad;
  }
}

TEST_F(MediaTest, UndecodableBytesAreRefusedAndTheImageIsKept) {
  // The image starts with content, so a load that cleared or resized it before decoding succeeded
  // would be caught below.
  engine::Image img = testPicture(2, 2);
  const auto before = img.pixels();
  EXPECT_FALSE(img.loadFromMemory({}));
  EXPECT_FALSE(img.loadFromMemory({'e', 'r', 'r', 'o', 'r'}));
  // A PNG signature followed by garbage.
  EXPECT_FALSE(img.loadFromMemory({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3}));
  EXPECT_EQ(img.width(), 2);
  EXPECT_EQ(img.pixels(), before);
}

// Only PNG and JPEG are pictures: bytes of any other format are refused without a decoder
// guessing at them (SDL_image's SVG decoder leaked on these bytes, found by fuzzing).
TEST_F(MediaTest, BytesOfOtherFormatsAreNotDecoded) {
  const std::string svg = "================<svg==============\x89";
  // These bytes begin with the JPEG signature, so a check of the first bytes alone lets them
  // through. The JPEG decoder has to refuse them, with no fallback to another format.
  const std::string jpegThenSvg = "\xFF\xD8\xFF\xBD\xBD\xBD\xBD\xBD<svg\xBD\xBD\xBD";
  // The zeros are added as a counted string because a literal would end at the first one. With
  // "BM" they make 54 bytes, the size of the two usual BMP headers.
  const std::string bmp = std::string("BM") + std::string(52, '\0');
  for (const std::string& bytes :
       {svg, jpegThenSvg, bmp, std::string("GIF89a"), std::string("<svg/>")}) {
    engine::Image img;
    EXPECT_FALSE(img.loadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()))) << bytes;
    EXPECT_EQ(img.width(), 0);
  }
}

TEST_F(MediaTest, AHugePictureIsRefusedBeforeDecoding) {
  // Signature and a valid IHDR chunk for 100000 x 100000 RGBA, and nothing else.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  // 0, 1, 0x86, 0xA0 is 100000, given for width and height; 8 is the bit depth and 6 means RGBA.
  // Decoded, the picture would take 100000 * 100000 * 4 bytes, about 40 GB.
  const std::vector<uint8_t> ihdr = {'I', 'H',  'D',  'R', 0, 1, 0x86, 0xA0, 0,
                                     1,   0x86, 0xA0, 8,   6, 0, 0,    0};
  png.insert(png.end(), ihdr.begin(), ihdr.end());
  // The CRC is correct, so the header can't be turned down as corrupt.
  const uLong crc = crc32(0, ihdr.data(), static_cast<uInt>(ihdr.size()));
  for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<uint8_t>(crc >> shift));
  engine::Image img;
  EXPECT_FALSE(img.loadFromMemory(png));
  EXPECT_EQ(img.width(), 0);
}

TEST_F(MediaTest, SavingFailsCleanly) {
  engine::Image empty;
  EXPECT_FALSE(empty.saveToPNG((dir_ / "empty.png").string(), true));
  EXPECT_FALSE(fs::exists(dir_ / "empty.png"));
  EXPECT_FALSE(testPicture(2, 2).saveToPNG((dir_ / "no/such/dir/x.png").string(), true));

  engine::Image bad;
  // 4 x 4 pixels need 64 bytes. On a mismatch assign leaves an empty image, so width and height
  // never promise more pixels than there are.
  bad.assign(4, 4, std::vector<uint8_t>(10));  // too few bytes for 4 x 4
  EXPECT_EQ(bad.width(), 0);
  EXPECT_TRUE(bad.pixels().empty());
}

// Only a new file or an existing regular file is written; whatever else stands at the path is
// left exactly as it was, and the reason is given.
TEST_F(MediaTest, SavingWritesOnlyANewFileOrOverARegularFile) {
  const engine::Image pic = testPicture(3, 3);
  const fs::path target = dir_ / "target.txt";
  std::ofstream(target) << "keep me";
  struct Case {
    const char* name;
    std::function<fs::path()> make;  // makes what stands at the path, returns the path
    const char* why;                 // a part of the reason; "" when the write succeeds
  };
  // Each make runs only when the loop reaches its row, so the object stands there just before the
  // save. The long name is 251 + 4 = 255 characters, the usual limit on Linux, so a temporary name
  // formed by adding to it would be too long.
  const Case cases[] = {
      {"new file", [&] { return dir_ / "new.png"; }, ""},
      {"regular file written over",
       [&] {
         std::ofstream(dir_ / "old.png") << "text";
         ::chmod((dir_ / "old.png").c_str(), 0640);
         return dir_ / "old.png";
       },
       ""},
      {"a name as long as a name may be", [&] { return dir_ / (std::string(251, 'n') + ".png"); },
       ""},
      {"symbolic link to a regular file",
       [&] {
         fs::create_symlink(target, dir_ / "link.png");
         return dir_ / "link.png";
       },
       "symbolic link"},
      {"dangling symbolic link",
       [&] {
         // Opening this path for writing in the ordinary way would follow the link and create
         // "nowhere".
         fs::create_symlink(dir_ / "nowhere", dir_ / "dangling.png");
         return dir_ / "dangling.png";
       },
       "symbolic link"},
      {"folder",
       [&] {
         fs::create_directories(dir_ / "folder.png");
         return dir_ / "folder.png";
       },
       "folder"},
      {"named pipe",
       [&] {
         // Opening a pipe for writing normally blocks until a reader comes, so the save must check
         // the type first. EXPECT is used because ASSERT can't stand in a function that returns a
         // value.
         EXPECT_EQ(::mkfifo((dir_ / "fifo.png").c_str(), 0644), 0);
         return dir_ / "fifo.png";
       },
       "not a regular file"},
      {"folder that is not there", [&] { return dir_ / "no" / "such" / "x.png"; }, "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = c.make();
    // symlink_status looks at the link itself, where status would report its target. For the
    // missing folder the type is not_found, and the same check afterwards shows that nothing was
    // created.
    const auto before = fs::symlink_status(p).type();
    const engine::Status saved = pic.saveToPNG(p.string(), false);
    if (*c.why == '\0') {
      ASSERT_TRUE(saved.ok()) << saved.why();
      engine::Image back;
      ASSERT_TRUE(back.load(p.string()));
      EXPECT_EQ(back.width(), 3);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p)));
    } else {
      ASSERT_FALSE(saved.ok());
      EXPECT_NE(saved.why().find(c.why), std::string::npos) << saved.why();
      EXPECT_EQ(fs::symlink_status(p).type(), before);
    }
  }
  // old.png had mode 0640 before it was written over. The save has to carry that over, even if it
  // puts a new file in the old one's place.
  EXPECT_EQ(fs::status(dir_ / "old.png").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // target is what link.png points to, so its text shows that the save did not write through the
  // link.
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  // No temporary file is left behind.
  for (const auto& e : fs::directory_iterator(dir_)) {
    // With position 0, rfind matches only at the start of the name, so a result of 0 means the
    // name begins with ".tmp".
    EXPECT_NE(e.path().filename().string().rfind(".tmp", 0), 0u) << e.path();
  }
}

// A device node is never replaced (made here only when we may make one: as root).
TEST_F(MediaTest, SavingOverADeviceIsRefused) {
  const fs::path dev = dir_ / "null.png";
  // Making a device normally needs root, so an ordinary user's run is skipped rather than failed.
  if (::mknod(dev.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device";
  const engine::Status saved = testPicture(2, 2).saveToPNG(dev.string(), false);
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.why().find("not a regular file"), std::string::npos) << saved.why();
  EXPECT_TRUE(fs::is_character_file(fs::symlink_status(dev)));
}

// --- screen capture ------------------------------------------------------------------------

namespace {

// Stands in for a screen: it hands out a fixed 6 x 4 picture and counts the reads, so a test can
// tell whether the queue touched the renderer at all.
class FakeRenderer : public engine::Renderer {
 public:
  void draw(engine::Scene&) override {}
  bool readPixels(engine::Image& out) override {
    out = testPicture(6, 4);
    ++reads;
    return true;
  }
  int reads = 0;
};

}  // namespace

TEST_F(MediaTest, HeadlessCaptureFailsAtTheNextFrame) {
  Director& d = Director::getInstance();
  std::vector<std::pair<bool, std::string>> calls;
  // The request is only queued here, and the closure runs during a later frame. It is given the
  // full path under the writable folder, not the bare name passed in.
  engine::captureScreen([&](bool ok, const std::string& p) { calls.emplace_back(ok, p); },
                        "shot.png");
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(d.mainLoop(1.0 / 60));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].first);
  EXPECT_EQ(calls[0].second, (dir_ / "shot.png").string());
  const std::vector<json> want = {
      {{"type", "capture"}, {"path", (dir_ / "shot.png").string()}, {"ok", false}}};
  EXPECT_EQ(json(events()), json(want));
  ASSERT_TRUE(d.mainLoop(1.0 / 60));
  EXPECT_EQ(calls.size(), 1u);  // once only
}

TEST_F(MediaTest, CaptureSavesTheRendererPixelsInOrder) {
  FakeRenderer renderer;
  engine::ScreenCapture queue;
  std::vector<std::string> order;
  const std::string p1 = (dir_ / "one.png").string();
  const std::string p2 = (dir_ / "two.png").string();
  queue.request(p1, [&](bool ok, const std::string& p) {
    EXPECT_TRUE(ok);
    order.push_back(p);
    // Asked from the closure: waits for the next frame.
    queue.request(p2, [&](bool ok2, const std::string& q) {
      EXPECT_TRUE(ok2);
      order.push_back(q);
    });
  });
  queue.afterFrame(&renderer);
  ASSERT_EQ(order, std::vector<std::string>{p1});
  EXPECT_EQ(queue.pending(), 1u);
  queue.afterFrame(&renderer);
  ASSERT_EQ(order, (std::vector<std::string>{p1, p2}));
  EXPECT_EQ(renderer.reads, 2);

  engine::Image saved;
  ASSERT_TRUE(saved.load(p1));
  EXPECT_EQ(saved.width(), 6);
  EXPECT_EQ(saved.height(), 4);
  EXPECT_EQ(saved.pixels()[0], testPicture(6, 4).pixels()[0]);
  // The renderer's alpha here was 3 * 37 + 11 = 122, so 255 shows it was dropped, while byte 0
  // keeps its value of 11.
  EXPECT_EQ(saved.pixels()[3], 255);  // saved without alpha

  queue.afterFrame(&renderer);  // nothing pending: the screen is not read
  EXPECT_EQ(renderer.reads, 2);
}
