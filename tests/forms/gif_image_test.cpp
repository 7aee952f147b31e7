// Our GIF decoder: Image1's own picture read as ImageMagick reads it; files written by a small
// encoder of the test's own (every code width, a full table with and without a clear code,
// interlaced rows, transparency, local colour tables, an image smaller than its screen) read
// back to the pixels they were made from; and broken files refused with what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "forms/gif_image.h"

namespace brindlemark::forms {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

void Put16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Codes least significant bit first, in sub-blocks of at most 255 bytes.
class CodeWriter {
 public:
  void Put(unsigned code, int bits) {
    buffer_ |= static_cast<std::uint64_t>(code) << held_;
    held_ += bits;
    while (held_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
      buffer_ >>= 8;
      held_ -= 8;
    }
  }
  Bytes SubBlocks() {
    if (held_ > 0) bytes_.push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
    Bytes out;
    for (std::size_t at = 0; at < bytes_.size(); at += 255) {
      const std::size_t length = std::min<std::size_t>(255, bytes_.size() - at);
      out.push_back(static_cast<std::uint8_t>(length));
      out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    out.push_back(0);
    return out;
  }

 private:
  Bytes bytes_;
  std::uint64_t buffer_ = 0;
  int held_ = 0;
};

// GIF's LZW: the code width grows as the decoder's table does; a full table either sends a
// clear code or keeps its codes (the decoder must then stop adding entries).
Bytes Lzw(const Bytes& indices, int minimumCodeSize, bool clearWhenFull) {
  const unsigned clear = 1u << minimumCodeSize;
  CodeWriter writer;
  std::map<std::pair<unsigned, std::uint8_t>, unsigned> table;
  unsigned next = clear + 2;
  int bits = minimumCodeSize + 1;
  writer.Put(clear, bits);
  unsigned prefix = indices[0];
  for (std::size_t i = 1; i < indices.size(); ++i) {
    const auto key = std::pair{prefix, indices[i]};
    if (auto found = table.find(key); found != table.end()) {
      prefix = found->second;
      continue;
    }
    writer.Put(prefix, bits);
    if (next < 4096) {
      table[key] = next++;
      if (next > (1u << bits) && bits < 12) ++bits;
    } else if (clearWhenFull) {
      writer.Put(clear, bits);
      table.clear();
      next = clear + 2;
      bits = minimumCodeSize + 1;
    }
    prefix = indices[i];
  }
  writer.Put(prefix, bits);
  writer.Put(clear + 1, bits);
  return writer.SubBlocks();
}

struct TestImage {
  unsigned left = 0, top = 0, width = 0, height = 0;
  Bytes indices;  // rows top to bottom
  bool interlaced = false;
  Bytes localColours;  // 3 bytes a colour, a power of two of them; none: the global table
  int transparent = -1;
  int minimumCodeSize = 8;
  bool clearWhenFull = true;
};

Bytes Table(std::size_t colours, unsigned seed) {
  Bytes rgb;
  for (std::size_t i = 0; i < colours * 3; ++i) rgb.push_back(static_cast<std::uint8_t>(i * 37 + seed));
  return rgb;
}

int TableBits(const Bytes& rgb) {
  int bits = 0;
  while ((std::size_t{3} << (bits + 1)) < rgb.size()) ++bits;
  return bits;
}

Bytes MakeGif(unsigned width, unsigned height, const Bytes& globalColours,
              const std::vector<TestImage>& images) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(out, width);
  Put16(out, height);
  out.push_back(static_cast<std::uint8_t>(globalColours.empty() ? 0 : 0x80 | TableBits(globalColours)));
  out.push_back(0);
  out.push_back(0);
  out.insert(out.end(), globalColours.begin(), globalColours.end());
  out.insert(out.end(), {0x21, 0xFE, 3, 'a', 'r', 't', 0});  // a comment, skipped
  for (const TestImage& image : images) {
    if (image.transparent >= 0) {
      out.insert(out.end(), {0x21, 0xF9, 4, 0x01, 0, 0, static_cast<std::uint8_t>(image.transparent), 0});
    }
    out.push_back(0x2C);
    Put16(out, image.left);
    Put16(out, image.top);
    Put16(out, image.width);
    Put16(out, image.height);
    std::uint8_t flags = image.interlaced ? 0x40 : 0;
    if (!image.localColours.empty()) flags = static_cast<std::uint8_t>(flags | 0x80 | TableBits(image.localColours));
    out.push_back(flags);
    out.insert(out.end(), image.localColours.begin(), image.localColours.end());
    Bytes sent;  // the rows in the order they are sent
    std::vector<unsigned> order;
    if (image.interlaced) {
      for (auto [start, step] : {std::pair{0u, 8u}, {4u, 8u}, {2u, 4u}, {1u, 2u}}) {
        for (unsigned row = start; row < image.height; row += step) order.push_back(row);
      }
    } else {
      for (unsigned row = 0; row < image.height; ++row) order.push_back(row);
    }
    for (unsigned row : order) {
      const auto first = image.indices.begin() + static_cast<std::ptrdiff_t>(row * image.width);
      sent.insert(sent.end(), first, first + image.width);
    }
    out.push_back(static_cast<std::uint8_t>(image.minimumCodeSize));
    const Bytes data = Lzw(sent, image.minimumCodeSize, image.clearWhenFull);
    out.insert(out.end(), data.begin(), data.end());
  }
  out.push_back(0x3B);
  return out;
}

// The screen the decoder must show for the first image: its colours, transparent elsewhere.
std::vector<std::uint32_t> Expected(unsigned width, unsigned height, const Bytes& globalColours,
                                    const TestImage& image) {
  std::vector<std::uint32_t> pixels(std::size_t{width} * height, 0);
  const Bytes& rgb = image.localColours.empty() ? globalColours : image.localColours;
  for (unsigned y = 0; y < image.height; ++y) {
    for (unsigned x = 0; x < image.width; ++x) {
      const unsigned index = image.indices[y * image.width + x];
      if (static_cast<int>(index) == image.transparent) continue;
      pixels[(image.top + y) * width + image.left + x] =
          0xFF000000u | std::uint32_t{rgb[3 * index]} << 16 | std::uint32_t{rgb[3 * index + 1]} << 8 |
          rgb[3 * index + 2];
    }
  }
  return pixels;
}

// Indices that make every kind of code: long runs (a code naming the entry being made) and noise
// (many short strings, so the table fills).
Bytes Indices(std::size_t count, unsigned colours, unsigned seed) {
  std::mt19937 random(seed);
  Bytes indices;
  while (indices.size() < count) {
    const auto index = static_cast<std::uint8_t>(random() % colours);
    const std::size_t run = random() % 4 == 0 ? random() % 40 : 1;
    for (std::size_t i = 0; i <= run && indices.size() < count; ++i) indices.push_back(index);
  }
  return indices;
}

// Image1's own picture, as ImageMagick reads it (image1.rgba, made from it when the tests are
// built): 265 x 184, every pixel opaque and of the same colour.
TEST(GifImage, ReadsImage1AsImageMagickDoes) {
  const Bytes gif = ReadAll("image1.gif");
  const Bytes rgba = ReadAll("image1.rgba");
  ASSERT_FALSE(gif.empty());
  ASSERT_EQ(rgba.size(), 265u * 184u * 4u);
  const auto image = DecodeGif(gif);
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->width, 265u);
  EXPECT_EQ(image->height, 184u);
  ASSERT_EQ(image->pixels.size(), 265u * 184u);
  std::size_t different = 0;
  for (std::size_t i = 0; i < image->pixels.size(); ++i) {
    const std::uint32_t want = std::uint32_t{rgba[4 * i + 3]} << 24 | std::uint32_t{rgba[4 * i]} << 16 |
                               std::uint32_t{rgba[4 * i + 1]} << 8 | rgba[4 * i + 2];
    if (image->pixels[i] != want && different++ < 5) {
      ADD_FAILURE() << "pixel " << i % 265 << "," << i / 265 << ": " << std::hex
                    << image->pixels[i] << " instead of " << want;
    }
  }
  EXPECT_EQ(different, 0u);
}

// Files of every shape read back to the pixels they were made from.
TEST(GifImage, ReadsBackWhatWasWritten) {
  const Bytes global256 = Table(256, 1);
  struct Case {
    const char* what;
    unsigned width, height;
    Bytes global;
    TestImage image;
  };
  std::vector<Case> cases;
  auto whole = [](unsigned w, unsigned h, unsigned colours, unsigned seed) {
    TestImage image;
    image.width = w;
    image.height = h;
    image.indices = Indices(std::size_t{w} * h, colours, seed);
    return image;
  };
  // 256 colours of noise on 300 x 200 pixels fill the 12-bit table many times over.
  cases.push_back({"a full table, then a clear code", 300, 200, global256, whole(300, 200, 256, 2)});
  TestImage deferred = whole(300, 200, 256, 3);
  deferred.clearWhenFull = false;
  cases.push_back({"a full table kept to the end", 300, 200, global256, deferred});
  for (int codeSize = 1; codeSize <= 8; ++codeSize) {
    TestImage image = whole(61, 7, 1u << codeSize, static_cast<unsigned>(codeSize));
    image.minimumCodeSize = codeSize;
    cases.push_back({"each minimum code size", 61, 7, Table(std::size_t{1} << std::max(codeSize, 1), 5), image});
  }
  for (unsigned height = 1; height <= 17; ++height) {
    TestImage image = whole(5, height, 16, height);
    image.interlaced = true;
    image.minimumCodeSize = 4;
    cases.push_back({"interlaced, each height of the passes", 5, height, Table(16, 7), image});
  }
  TestImage transparent = whole(40, 30, 4, 9);
  transparent.transparent = 2;
  transparent.minimumCodeSize = 2;
  cases.push_back({"a transparent colour", 40, 30, Table(4, 3), transparent});
  TestImage local = whole(20, 10, 8, 11);
  local.localColours = Table(8, 99);
  local.minimumCodeSize = 3;
  cases.push_back({"a local colour table over the global one", 20, 10, Table(2, 0), local});
  cases.push_back({"a local colour table and no global one", 20, 10, {}, local});
  TestImage inset = whole(7, 5, 4, 13);
  inset.left = 3;
  inset.top = 2;
  inset.minimumCodeSize = 2;
  cases.push_back({"an image smaller than its screen", 12, 9, Table(4, 1), inset});

  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.width) + " x " +
                 std::to_string(c.height));
    TestImage second = whole(c.width, c.height, 2, 17);
    second.minimumCodeSize = 2;
    second.localColours = Table(2, 200);
    // A second image follows; only the first is shown.
    const Bytes gif = MakeGif(c.width, c.height, c.global, {c.image, second});
    const auto image = DecodeGif(gif);
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_TRUE(image->pixels == Expected(c.width, c.height, c.global, c.image));
  }
}

// Broken files: refused with what is wrong, never read past their end (the fuzzer and the
// sanitizers watch that part).
TEST(GifImage, RefusesBrokenFiles) {
  TestImage image;
  image.width = 30;
  image.height = 20;
  image.indices = Indices(600, 4, 21);
  image.minimumCodeSize = 2;
  const Bytes good = MakeGif(30, 20, Table(4, 0), {image});
  ASSERT_TRUE(DecodeGif(good));
  const std::size_t imageAt = 13 + 12 + 7;  // header, 4 colours, the comment
  ASSERT_EQ(good[imageAt], 0x2C);
  const std::size_t dataAt = imageAt + 11;  // after the descriptor and the code size

  auto changed = [&](std::size_t at, std::uint8_t value) {
    Bytes bytes = good;
    bytes[at] = value;
    return bytes;
  };
  auto cut = [&](std::size_t length) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)); };
  TestImage shorter = image;
  shorter.height = 19;
  shorter.indices.resize(570);
  Bytes endsEarly = MakeGif(30, 20, Table(4, 0), {shorter});
  endsEarly[imageAt + 7] = 20;  // the descriptor claims one row more than the codes hold
  TestImage pale = image;  // indices up to 3 against a table of 2 colours
  pale.localColours = Table(2, 0);
  Bytes wideCode = good;
  wideCode[dataAt + 1] = 0xFF;  // after the clear code (4), codes 7 and more: no such entry yet

  const std::pair<Bytes, std::string> cases[] = {
      {Bytes{'G', 'I', 'F'}, "bytes that are no GIF"},
      {changed(4, '8'), "bytes that are no GIF"},
      {changed(6, 0), "a GIF logical screen of 0 x 20 pixels"},
      {MakeGif(2049, 2048, Table(4, 0), {}), "a GIF logical screen of 2049 x 2048 pixels"},
      {cut(13 + 6), "a GIF colour table that runs past the data"},
      {MakeGif(30, 20, Table(4, 0), {}), "a GIF that holds no image"},
      {changed(imageAt, 0x2D), "a GIF block of unknown kind 45 at byte 32"},
      {changed(imageAt + 1, 1), "a GIF image of 30 x 20 at 1, 0 outside its logical screen of 30 x 20"},
      {cut(imageAt + 5), "a GIF image descriptor cut off"},
      {MakeGif(30, 20, {}, {image}), "a GIF image without a colour table"},
      {changed(imageAt + 10, 9), "a GIF image with a code size of 9"},
      {changed(imageAt + 10, 0), "a GIF image with a code size of 0"},
      {cut(dataAt + 20), "GIF pixel data that runs past the end of the data"},
      {endsEarly, "GIF pixel data that ends after 570 of 600 pixels"},
      {MakeGif(30, 20, Table(4, 0), {pale}), "beyond its table of 2 colours"},
      {wideCode, "that names no entry of its table at pixel 0"},
  };
  for (const auto& [bytes, message] : cases) {
    SCOPED_TRACE(message);
    const auto decoded = DecodeGif(bytes);
    ASSERT_FALSE(decoded);
    EXPECT_NE(decoded.error().find(message), std::string::npos) << decoded.error();
  }
}

// Into the caller's storage: asked once, for the logical screen's size, after the checks up to
// the pixel data; the pixels there are cleared first and come out as DecodeGif gives them; no
// room ends the decoding with an error, and bytes that fail earlier never ask.
TEST(GifImage, DecodesIntoTheCallersStorage) {
  TestImage image;
  image.left = 3;
  image.top = 2;
  image.width = 20;
  image.height = 10;
  image.indices = Indices(200, 4, 7);
  image.minimumCodeSize = 2;
  const Bytes gif = MakeGif(30, 20, Table(4, 0), {image});
  const auto reference = DecodeGif(gif);
  ASSERT_TRUE(reference) << reference.error();

  std::vector<std::uint32_t> storage(30 * 20, 0xDEADBEEFu);  // left over from before
  int asked = 0;
  const auto decoded = DecodeGifInto(gif, [&](std::uint32_t w, std::uint32_t h) {
    ++asked;
    EXPECT_EQ(w, 30u);
    EXPECT_EQ(h, 20u);
    return storage.data();
  });
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(storage, reference->pixels);

  const auto noRoom = DecodeGifInto(gif, [](std::uint32_t, std::uint32_t) -> std::uint32_t* {
    return nullptr;
  });
  ASSERT_FALSE(noRoom);
  EXPECT_NE(noRoom.error().find("no room for the pixels of a GIF of 30 x 20"), std::string::npos)
      << noRoom.error();

  Bytes broken = gif;
  broken[6] = 0;  // a logical screen 0 pixels wide
  asked = 0;
  EXPECT_FALSE(DecodeGifInto(broken, [&](std::uint32_t, std::uint32_t) {
    ++asked;
    return storage.data();
  }));
  EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace brindlemark::forms
