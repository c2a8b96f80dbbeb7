// Sizes claimed by outside input are checked before memory is spent on them: one row per
// case, so the next member of the class is one more row.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/sprite.h"
#include "engine/services/files.h"
#include "engine/services/image.h"
#include "tests/jpeg_bytes.h"

namespace fs = std::filesystem;

namespace {

// A PNG signature and a valid header chunk claiming w x h RGBA, and nothing else.
std::vector<uint8_t> pngClaiming(uint32_t w, uint32_t h) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  std::vector<uint8_t> ihdr = {'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h})
    for (int shift : {24, 16, 8, 0}) ihdr.push_back(static_cast<uint8_t>(v >> shift));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  png.insert(png.end(), ihdr.begin(), ihdr.end());
  const uLong crc = crc32(0, ihdr.data(), static_cast<uInt>(ihdr.size()));
  for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<uint8_t>(crc >> shift));
  return png;
}

class ClaimedSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("neko_claimed_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::Director::getInstance().reset();
    engine::Director::getInstance().files().addSearchPath(dir_.string());
  }
  void TearDown() override {
    engine::Director::getInstance().reset();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

}  // namespace

// Pictures: the header's size is read for every format decoded, and a picture larger than its
// use allows is refused without decoding (a 631-byte JPEG claiming 30,000 x 30,000 took 7 GB).
TEST_F(ClaimedSizes, PicturesAreMeasuredByTheirHeaderBeforeDecoding) {
  const std::vector<uint8_t> small = jpeg_bytes::encode(44, 7);
  const engine::PictureLimit any;
  const engine::PictureLimit banner{2048, 2048ll * 512};
  struct Row {
    const char* what;
    std::vector<uint8_t> bytes;
    engine::PictureLimit limit;
    int headerW, headerH;  // what the header says (0: no readable header)
    bool decodes;
  };
  const Row rows[] = {
      {"a small JPEG", small, any, 44, 7, true},
      {"a small JPEG as a banner", small, banner, 44, 7, true},
      {"a JPEG claiming 30000 x 30000", jpeg_bytes::claiming(small, 30000, 30000), any, 30000,
       30000, false},
      {"a JPEG claiming 16000 x 16000", jpeg_bytes::claiming(small, 16000, 16000), any, 16000,
       16000, false},
      {"a JPEG claiming a side too long", jpeg_bytes::claiming(small, 9000, 8), any, 9000, 8,
       false},
      {"a JPEG claiming 3000 x 3000 as a banner", jpeg_bytes::claiming(small, 3000, 3000), banner,
       3000, 3000, false},
      {"a JPEG whose scan does not fill a claim within the limit",
       jpeg_bytes::claiming(small, 400, 300), any, 400, 300, true},
      {"a PNG claiming 100000 x 100000", pngClaiming(100000, 100000), any, 100000, 100000, false},
      {"a PNG claiming 8192 x 8192", pngClaiming(8192, 8192), any, 8192, 8192, false},
      {"a PNG claiming 4000 x 1000 as a banner", pngClaiming(4000, 1000), banner, 4000, 1000,
       false},
      {"a JPEG cut after its start", {0xFF, 0xD8, 0xFF}, any, 0, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    int w = 0, h = 0;
    EXPECT_EQ(engine::pictureHeaderSize(row.bytes.data(), row.bytes.size(), w, h), row.headerW > 0);
    EXPECT_EQ(w, row.headerW);
    EXPECT_EQ(h, row.headerH);
    engine::Image img;
    EXPECT_EQ(img.loadFromMemory(row.bytes, row.limit), row.decodes);
    EXPECT_EQ(img.width(), row.decodes ? row.headerW : 0);
    EXPECT_EQ(engine::Sprite::createWithImageData(row.bytes, row.limit) != nullptr, row.decodes);
  }
}

// A picture file's size is read from its header alone, JPEG as PNG: a forged header gives
// the size it claims at once, never a decode of that many pixels.
TEST_F(ClaimedSizes, APictureFileIsMeasuredWithoutDecodingIt) {
  const auto forged = jpeg_bytes::claiming(jpeg_bytes::encode(16, 16), 30000, 30000);
  std::ofstream(dir_ / "forged.jpg", std::ios::binary)
      .write(reinterpret_cast<const char*>(forged.data()),
             static_cast<std::streamsize>(forged.size()));
  const engine::ImageSize size = engine::imageFileSize("forged.jpg");
  EXPECT_EQ(size.width, 30000);
  EXPECT_EQ(size.height, 30000);
  engine::Image img;
  EXPECT_FALSE(img.load("forged.jpg"));
}
