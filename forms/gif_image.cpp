#include "forms/gif_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "basics/decimal_text.h"
#include "basics/joined_text.h"

namespace brindlemark::forms {

namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t U16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}

// A number in a message.
using Number = DecimalDigits<char>;

// Skips data sub-blocks (a length byte, that many bytes, ... up to a length of 0).
bool SkipSubBlocks(const Bytes& b, std::size_t& at) {
  while (at < b.size()) {
    const std::size_t length = b[at++];
    if (length == 0) return true;
    if (length > b.size() - at) return false;
    at += length;
  }
  return false;
}

// The LZW codes of an image, least significant bit first, from its chain of sub-blocks.
class CodeReader {
 public:
  CodeReader(Bytes b, std::size_t at) : b_(b), at_(at) {}

  // The next code of `bits` bits; -1 when the sub-blocks end first, -2 when they run past the
  // data.
  int Next(int bits) {
    while (held_ < bits) {
      if (left_ == 0) {
        if (ended_) return -1;
        if (at_ >= b_.size()) return -2;
        left_ = b_[at_++];
        if (left_ == 0) {
          ended_ = true;
          return -1;
        }
        if (left_ > b_.size() - at_) return -2;
      }
      buffer_ |= static_cast<std::uint32_t>(b_[at_++]) << held_;
      --left_;
      held_ += 8;
    }
    const int code = static_cast<int>(buffer_ & ((1u << bits) - 1));
    buffer_ >>= bits;
    held_ -= bits;
    return code;
  }

 private:
  Bytes b_;
  std::size_t at_;
  std::size_t left_ = 0;  // bytes left in the current sub-block
  bool ended_ = false;
  std::uint32_t buffer_ = 0;
  int held_ = 0;
};

// Where the decoded pixels of an image go: its rows in order, or in the four passes of an
// interlaced image (every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1).
class RowWalker {
 public:
  RowWalker(std::uint32_t height, bool interlaced) : height_(height), interlaced_(interlaced) {}
  std::uint32_t row() const { return row_; }
  void Advance() {
    static constexpr std::uint32_t kStart[] = {0, 4, 2, 1};
    static constexpr std::uint32_t kStep[] = {8, 8, 4, 2};
    if (!interlaced_) {
      ++row_;
      return;
    }
    row_ += kStep[pass_];
    while (row_ >= height_ && pass_ < 3) row_ = kStart[++pass_];
  }

 private:
  std::uint32_t height_;
  bool interlaced_;
  std::uint32_t row_ = 0;
  int pass_ = 0;
};

struct Frame {
  std::uint32_t left, top, width, height;
  bool interlaced;
  Bytes colours;          // 3 bytes a colour
  int transparent = -1;   // the colour index shown as transparent, or none
  int minimumCodeSize;
  std::size_t dataAt;     // the first sub-block of the codes
};

std::optional<std::string> DecodeFrame(const Bytes& b, const Frame& frame, std::uint32_t screenWidth,
                                       std::uint32_t* pixels) {
  constexpr int kMaxCodes = 4096;
  std::array<std::uint16_t, kMaxCodes> prefix{};
  std::array<std::uint8_t, kMaxCodes> suffix{};
  std::array<std::uint8_t, kMaxCodes> first{};  // the first index of each code's string
  std::array<std::uint8_t, kMaxCodes> string{};

  const int clear = 1 << frame.minimumCodeSize;
  const int end = clear + 1;
  int next = clear + 2;
  int bits = frame.minimumCodeSize + 1;
  for (int code = 0; code < clear; ++code) {
    suffix[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(code);
    first[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(code);
  }

  const std::uint64_t total = std::uint64_t{frame.width} * frame.height;
  const std::size_t colourCount = frame.colours.size() / 3;
  std::uint64_t done = 0;
  std::uint32_t column = 0;
  RowWalker rows(frame.height, frame.interlaced);
  CodeReader codes(b, frame.dataAt);
  int previous = -1;
  while (done < total) {
    const int code = codes.Next(bits);
    if (code == -2) return "GIF pixel data that runs past the end of the data";
    if (code == -1 || code == end) {
      return Formatted("GIF pixel data that ends after {} of {} pixels",
                       {Number(done), Number(total)});
    }
    if (code == clear) {
      next = clear + 2;
      bits = frame.minimumCodeSize + 1;
      previous = -1;
      continue;
    }
    if (code > next || (previous < 0 && code >= clear)) {
      return Formatted("a GIF code {} that names no entry of its table at pixel {}",
                       {Number(code), Number(done)});
    }
    // The new entry is the previous string and the first index of this one. A code may name
    // the entry being made (code == next): its first index is the previous string's, set first.
    if (previous >= 0 && next < kMaxCodes) {
      const auto entry = static_cast<std::size_t>(next);
      prefix[entry] = static_cast<std::uint16_t>(previous);
      first[entry] = first[static_cast<std::size_t>(previous)];
      suffix[entry] = first[static_cast<std::size_t>(code)];
      ++next;
    }
    // The width grows once the table reaches it (already after the first code when the minimum
    // code size is 1, whose first free entry is 4), up to 12 bits.
    if (next >= (1 << bits) && bits < 12) ++bits;
    // The code's string, last index first.
    std::size_t length = 0;
    for (int at = code;; at = prefix[static_cast<std::size_t>(at)]) {
      string[length++] = suffix[static_cast<std::size_t>(at)];
      if (at < clear) break;
    }
    while (length > 0 && done < total) {
      const std::uint8_t index = string[--length];
      if (index >= colourCount) {
        return Formatted("a GIF colour index {} beyond its table of {} colours",
                         {Number(index), Number(colourCount)});
      }
      std::uint32_t pixel = 0;
      if (index != frame.transparent) {
        const std::uint8_t* rgb = frame.colours.data() + 3 * std::size_t{index};
        pixel = 0xFF000000u | (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) |
                rgb[2];
      }
      const std::size_t at = std::size_t{frame.top + rows.row()} * screenWidth + frame.left + column;
      pixels[at] = pixel;
      ++done;
      if (++column == frame.width) {
        column = 0;
        rows.Advance();
      }
    }
    previous = code;
  }
  return std::nullopt;
}

}  // namespace

Expected<GifImage, std::string> DecodeGif(std::span<const std::uint8_t> bytes) {
  GifImage image;
  auto decoded = DecodeGifInto(bytes, [&image](std::uint32_t width, std::uint32_t height) {
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t{width} * height);
    return image.pixels.data();
  });
  if (!decoded) return Fail(decoded.error());
  return image;
}

Expected<void, std::string> DecodeGifInto(
    std::span<const std::uint8_t> b,
    const std::function<std::uint32_t*(std::uint32_t width, std::uint32_t height)>& storage) {
  if (b.size() < 13 || (std::memcmp(b.data(), "GIF87a", 6) != 0 &&
                        std::memcmp(b.data(), "GIF89a", 6) != 0)) {
    return Fail(std::string("bytes that are no GIF (no GIF87a or GIF89a header)"));
  }
  struct {
    std::uint32_t width, height;
  } image{U16(b, 6), U16(b, 8)};
  const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
  if (pixels == 0 || pixels > kMaxGifPixels) {
    return Fail(Formatted("a GIF logical screen of {} x {} pixels (from 1 to {} pixels are read)",
                          {Number(image.width), Number(image.height), Number(kMaxGifPixels)}));
  }
  std::size_t at = 13;
  Bytes global;
  if ((b[10] & 0x80) != 0) {
    const std::size_t table = std::size_t{3} << ((b[10] & 0x07) + 1);
    if (table > b.size() - at) return Fail(std::string("a GIF colour table that runs past the data"));
    global = b.subspan(at, table);
    at += table;
  }
  int transparent = -1;
  while (at < b.size()) {
    const std::uint8_t introducer = b[at++];
    if (introducer == 0x3B) break;  // the trailer
    if (introducer == 0x21) {       // an extension: a label, then sub-blocks
      if (at >= b.size()) return Fail(std::string("a GIF extension cut off"));
      const std::uint8_t label = b[at++];
      // The graphic control extension: its fourth byte is the transparent colour's index.
      if (label == 0xF9 && b.size() - at >= 5 && b[at] >= 4) {
        transparent = (b[at + 1] & 0x01) != 0 ? b[at + 4] : -1;
      }
      if (!SkipSubBlocks(b, at)) return Fail(std::string("a GIF extension that runs past the data"));
      continue;
    }
    if (introducer != 0x2C) {
      return Fail(Formatted("a GIF block of unknown kind {} at byte {}",
                            {Number(introducer), Number(at - 1)}));
    }
    if (b.size() - at < 10) return Fail(std::string("a GIF image descriptor cut off"));
    Frame frame{U16(b, at), U16(b, at + 2), U16(b, at + 4), U16(b, at + 6),
                (b[at + 8] & 0x40) != 0, global, transparent, 0, 0};
    const std::uint8_t flags = b[at + 8];
    if (frame.width == 0 || frame.height == 0 || frame.left + frame.width > image.width ||
        frame.top + frame.height > image.height) {
      return Fail(
          Formatted("a GIF image of {} x {} at {}, {} outside its logical screen of {} x {}",
                    {Number(frame.width), Number(frame.height), Number(frame.left),
                     Number(frame.top), Number(image.width), Number(image.height)}));
    }
    at += 9;
    if ((flags & 0x80) != 0) {
      const std::size_t table = std::size_t{3} << ((flags & 0x07) + 1);
      if (table > b.size() - at) {
        return Fail(std::string("a GIF local colour table that runs past the data"));
      }
      frame.colours = b.subspan(at, table);
      at += table;
    }
    if (frame.colours.empty()) return Fail(std::string("a GIF image without a colour table"));
    if (at >= b.size()) return Fail(std::string("a GIF image without its pixel data"));
    frame.minimumCodeSize = b[at++];
    if (frame.minimumCodeSize < 1 || frame.minimumCodeSize > 8) {
      return Fail(Formatted("a GIF image with a code size of {}", {Number(b[at - 1])}));
    }
    frame.dataAt = at;
    std::uint32_t* out = storage(image.width, image.height);
    if (out == nullptr) {
      return Fail(Formatted("no room for the pixels of a GIF of {} x {}",
                            {Number(image.width), Number(image.height)}));
    }
    std::fill_n(out, static_cast<std::size_t>(pixels), 0u);
    if (auto problem = DecodeFrame(b, frame, image.width, out)) return Fail(std::move(*problem));
    return {};
  }
  return Fail(std::string("a GIF that holds no image"));
}

}  // namespace brindlemark::forms
