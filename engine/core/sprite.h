#pragma once
// A picture from an image file (or image bytes). Content size in points is the image's
// pixel size divided by the content scale. An empty sprite has size 0 until an image is set.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/services/image.h"

namespace engine {

class Sprite : public Node {
 public:
  // An unknown file is logged and gives an empty sprite (size 0).
  static std::unique_ptr<Sprite> create(const std::string& file);
  static std::unique_ptr<Sprite> create();
  // Decodes encoded image bytes (PNG or JPEG); nullptr when they are not an image or their
  // header claims more than `limit` (checked before any pixel is decoded).
  static std::unique_ptr<Sprite> createWithImageData(const std::vector<uint8_t>& bytes,
                                                     PictureLimit limit = {});

  Sprite();
  NodeType type() const override { return NodeType::Sprite; }

  // Changes the picture; the content size becomes the new image's.
  void setTexture(const std::string& file);
  // The file path exactly as the game passed it ("" for none or in-memory images).
  const std::string& getImageFile() const { return file_; }
  // The encoded bytes of an in-memory image (nullptr for file images), for a renderer.
  const std::shared_ptr<const std::vector<uint8_t>>& getImageData() const { return data_; }

 private:
  std::string file_;
  std::shared_ptr<const std::vector<uint8_t>> data_;
};

}  // namespace engine
