// Sprites take their size from their pictures, labels from real font metrics.
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/font_cache.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/files.h"
#include "tests/engine/core_fixture.h"

namespace engine::testing {
namespace {

// Measures sprites, menu items and labels made from real pictures and a real font, and feeds them
// missing, broken and oversized input. Files are looked up through the director's search paths, so
// each test names its picture or font relative to a folder added beforehand, or gives a full path.
// Sizes come out in points, which are pixels divided by the content scale of 2 unless a test
// changes it. The label tests need this font on the machine, since their expected widths rest on
// its glyph widths.
constexpr const char* kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

class SpriteLabelTest : public CoreTest {
 protected:
  // The base set-up comes first because it resets the director, whose file service then gets the
  // test pictures' folder.
  void SetUp() override {
    CoreTest::SetUp();
    d().files().addSearchPath(std::string(NEKO_TEST_DATA_DIR) + "/core");
  }
  // Reads a whole test file in binary. A file that can't be opened gives an empty vector and no
  // error.
  static std::vector<uint8_t> bytesOf(const std::string& file) {
    std::ifstream in(std::string(NEKO_TEST_DATA_DIR) + "/core/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(SpriteLabelTest, SpriteSizeIsThePicturesPixelsOverTheContentScale) {
  auto s = Sprite::create("wide.png");  // 40 x 20 pixels
  // 40 x 20 pixels at content scale 2 are 20 x 10 points.
  EXPECT_EQ(s->getContentSize(), Size(20, 10));
  EXPECT_EQ(s->getImageFile(), "wide.png");
  s->setTexture("tiny.png");  // 3 x 5
  // Odd pixel counts give half points: the size is not rounded.
  EXPECT_EQ(s->getContentSize(), Size(1.5f, 2.5f));
  EXPECT_EQ(s->getImageFile(), "tiny.png");
  // The scale is read when a sprite is made, so the same picture now measures one point per pixel.
  d().setContentScaleFactor(1.0f);
  EXPECT_EQ(Sprite::create("wide.png")->getContentSize(), Size(40, 20));
}

TEST_F(SpriteLabelTest, PicturesAndFontsAreFoundThroughARelativeAssetFolder) {
  const auto dir = tempDir();
  std::filesystem::copy_file(std::string(NEKO_TEST_DATA_DIR) + "/core/tiny.png", dir / "rel.png");
  // A link avoids copying the font and also shows that files are found through links.
  std::filesystem::create_symlink(kIpaGothic, dir / "rel.ttf");
  // The path is made relative to the working directory, so this works only while that directory
  // stays the same.
  d().files().addSearchPath(std::filesystem::relative(dir).string());
  EXPECT_EQ(Sprite::create("rel.png")->getContentSize(), Size(1.5f, 2.5f));
  EXPECT_EQ(Label::createWithTTF("あ", "rel.ttf", 18)->getContentSize(), Size(18, 18));
}

TEST_F(SpriteLabelTest, MissingPictureGivesAnEmptySprite) {
  auto s = Sprite::create("back/none.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getContentSize(), Size(0, 0));
  // The name asked for is kept even though nothing was loaded, so it doesn't tell whether the
  // picture exists.
  EXPECT_EQ(s->getImageFile(), "back/none.png");
  EXPECT_EQ(Sprite::create()->getContentSize(), Size(0, 0));
  auto notPicture = Sprite::create("../core/../core/wide.png.missing");
  EXPECT_EQ(notPicture->getContentSize(), Size(0, 0));
}

TEST_F(SpriteLabelTest, SpriteFromImageBytes) {
  auto s = Sprite::createWithImageData(bytesOf("wide.png"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getContentSize(), Size(20, 10));
  EXPECT_EQ(s->getImageFile(), "");
  ASSERT_NE(s->getImageData(), nullptr);
  // The sprite keeps the encoded bytes as they came, not the decoded pixels.
  EXPECT_EQ(*s->getImageData(), bytesOf("wide.png"));
  // Unlike a missing file, which gives an empty sprite, bytes that can't be used give null, so
  // callers must check.
  EXPECT_EQ(Sprite::createWithImageData({}), nullptr);
  EXPECT_EQ(Sprite::createWithImageData({'<', 'h', 't', 'm', 'l', '>'}), nullptr);
  auto cut = bytesOf("wide.png");
  // Half the file still starts with a valid PNG signature, so looking at the first bytes is not
  // enough to accept it.
  cut.resize(cut.size() / 2);
  EXPECT_EQ(Sprite::createWithImageData(cut), nullptr);
}

// A valid all-black 1-bit grey PNG of side x side pixels. Such a picture compresses to almost
// nothing, however many pixels it claims.
std::vector<uint8_t> blackSquarePng(uint32_t side) {
  // PNG stores its numbers with the highest byte first, whatever the machine's own order.
  auto put32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(v >> shift));
  };
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Appends one chunk: length, type, data, checksum. The length counts only the data, while the
  // checksum covers the type and the data, which is why both are joined in one buffer first.
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  };
  std::vector<uint8_t> header;
  put32(header, side);
  put32(header, side);
  header.insert(header.end(), {1, 0, 0, 0, 0});  // 1 bit, grey, deflate, filters, no interlace
  chunk("IHDR", header);
  // Each row is a filter byte of 0 followed by its pixels, eight to a byte and rounded up. A side
  // of 64 gives 1 + 8 = 9 bytes a row and 576 in all.
  const std::vector<uint8_t> rows(static_cast<size_t>(side) * (1 + (side + 7) / 8), 0);
  // Starts as the largest size the packed data could have. The compression call below replaces it
  // with the real size, and the buffer is then cut to that.
  uLongf packed = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> data(packed);
  EXPECT_EQ(compress2(data.data(), &packed, rows.data(), static_cast<uLong>(rows.size()), 9), Z_OK);
  data.resize(packed);
  chunk("IDAT", data);
  chunk("IEND", {});
  return png;
}

TEST_F(SpriteLabelTest, ImageBytesOfAPictureTooLargeToDecodeAreRefused) {
  // Bytes from the network: a few kilobytes that would unpack to 67 million pixels.
  const auto bomb = blackSquarePng(8193);
  // The file itself is small, so a limit on the number of bytes would let it through; the refusal
  // must come from the picture's 8193 x 8193 size.
  EXPECT_LT(bomb.size(), 64u * 1024);
  EXPECT_EQ(Sprite::createWithImageData(bomb), nullptr);
  // A small picture from the same builder is accepted, so the refusal above is not due to a badly
  // built file.
  auto fine = Sprite::createWithImageData(blackSquarePng(64));
  ASSERT_NE(fine, nullptr);
  EXPECT_EQ(fine->getContentSize(), Size(32, 32));
}

TEST_F(SpriteLabelTest, MenuItemTakesTheSizeOfItsNormalPicture) {
  auto item = MenuItemImage::create("wide.png", "tiny.png", nullptr, "tapX");
  EXPECT_EQ(item->getContentSize(), Size(20, 10));
  EXPECT_EQ(item->getCurrentImage(), "wide.png");
  // Selecting swaps the picture shown; the size checked above was taken from the normal one.
  item->setSelected(true);
  EXPECT_EQ(item->getCurrentImage(), "tiny.png");
  EXPECT_EQ(item->getHandlerName(), "tapX");
}

TEST_F(SpriteLabelTest, LabelSizeComesFromTheFontJapaneseIncluded) {
  // IPA Gothic: full-width glyphs one em wide, half-width ones half an em; at 18 points and
  // content scale 2 the font is opened at 36 pixels, one line is 36 pixels high.
  struct Case {
    const char* text;
    float size;
    Size expected;
  };
  // For the mixed text, nine half-width characters and one full-width one give 9 * 9 + 18 = 99
  // points. An empty text has no height either, not that of one empty line.
  const Case cases[] = {
      {"所持金", 18, {54, 18}}, {"あ", 18, {18, 18}},         {"1,234,567円", 18, {99, 18}},
      {"AB12", 18, {36, 18}},   {"評判レベル", 13, {65, 13}}, {"", 18, {0, 0}},
  };
  for (const Case& c : cases) {
    auto l = Label::createWithTTF(c.text, kIpaGothic, c.size);
    EXPECT_EQ(l->getContentSize(), c.expected) << c.text;
  }
}

TEST_F(SpriteLabelTest, MultiLineTextIsItsWidestLineByTheLines) {
  // Three lines of 18 points are 54 high, and the widest has three full-width glyphs, also 54.
  auto l = Label::createWithTTF("あ\nあいう\nA", kIpaGothic, 18);
  EXPECT_EQ(l->getContentSize(), Size(54, 54));
  l->setString("あいう\n");
  // The line break at the end opens a second, empty line that counts in the height: 2 * 18 = 36.
  EXPECT_EQ(l->getContentSize(), Size(54, 36));
}

TEST_F(SpriteLabelTest, SetStringRemeasuresAndFontsAreOpenedOnce) {
  auto l = Label::createWithTTF("1", kIpaGothic, 18);
  EXPECT_EQ(l->getContentSize(), Size(9, 18));
  // Taken once the first label has opened the font, so the later checks count only what is opened
  // after it.
  const size_t open = d().fonts().openFonts();
  // Runs for 10 and 100, so the label ends with three half-width digits: 3 * 9 = 27 points wide.
  for (int i = 10; i < 1000; i *= 10) {
    l->setString(std::to_string(i));
    auto other = Label::createWithTTF("x", kIpaGothic, 18);
  }
  EXPECT_EQ(l->getContentSize(), Size(27, 18));
  EXPECT_EQ(d().fonts().openFonts(), open);
  auto bigger = Label::createWithTTF("x", kIpaGothic, 25);
  // A font is kept per size as well as per file, so one new size adds exactly one.
  EXPECT_EQ(d().fonts().openFonts(), open + 1);
}

TEST_F(SpriteLabelTest, GameFontIsFoundThroughTheAssetFolder) {
  const auto dir = tempDir();
  std::filesystem::create_directories(dir / "Font");
  std::filesystem::create_symlink(kIpaGothic, dir / "Font" / "sikkoku.ttf");
  d().files().addSearchPath(dir.string());
  auto l = Label::createWithTTF("円", "Font/sikkoku.ttf", 20);
  EXPECT_EQ(l->getContentSize(), Size(20, 20));
  // The label reports the name it was given, not the path where the file was found.
  EXPECT_EQ(l->getFontFile(), "Font/sikkoku.ttf");
  EXPECT_EQ(l->getFontSize(), 20);
}

TEST_F(SpriteLabelTest, DimensionsGiveTheContentSize) {
  // The text alone would measure 54 x 18; the given dimensions take its place.
  auto l = Label::createWithTTF("あいう", kIpaGothic, 18, Size(200, 40), TextHAlignment::Center);
  EXPECT_EQ(l->getContentSize(), Size(200, 40));
  EXPECT_EQ(l->getAlignment(), TextHAlignment::Center);
}

TEST_F(SpriteLabelTest, UnusableFontsGiveAnEmptyLabelNotACrash) {
  EXPECT_EQ(Label::createWithTTF("abc", "Font/none.ttf", 18)->getContentSize(), Size(0, 0));
  // The file exists but is a picture, so opening it as a font fails, which must end like a missing
  // font.
  EXPECT_EQ(Label::createWithTTF("abc", std::string(NEKO_TEST_DATA_DIR) + "/core/wide.png", 18)
                ->getContentSize(),
            Size(0, 0));
  EXPECT_EQ(Label::createWithTTF("abc", kIpaGothic, 0)->getContentSize(), Size(0, 0));
  EXPECT_EQ(Label::createWithTTF("abc", kIpaGothic, -3)->getContentSize(), Size(0, 0));
  // A size far beyond the range of an int, which must be turned down before it is converted to a
  // pixel size.
  EXPECT_EQ(Label::createWithTTF("abc", kIpaGothic, 1e30f)->getContentSize(), Size(0, 0));
  // Bytes that are not UTF-8 are measured, not trusted.
  auto odd = Label::createWithTTF(std::string("\xff\xfe\x80", 3), kIpaGothic, 18);
  // What such bytes measure is left open: the test asks only that the call returns a width that
  // isn't negative.
  EXPECT_GE(odd->getContentSize().width, 0);
}

TEST_F(SpriteLabelTest, TextColourIsTheTint) {
  auto l = Label::createWithTTF("x", kIpaGothic, 18);
  EXPECT_EQ(l->getColor(), Color3B::white());
  l->setTextColor(Color3B::black());
  EXPECT_EQ(l->getColor(), Color3B::black());
}

}  // namespace
}  // namespace engine::testing
