// The first image of a GIF file as 32-bit pixels, decoded by our own small decoder: the system's
// picture loader would bring its whole codec stack into the process (under Wine, WIC and four
// more DLLs, 2 MiB and 7 to 14 ms at start-up) to show one picture. Portable (no windows.h), so
// it is tested and fuzzed natively.
//
// Read: "GIF87a" and "GIF89a", the global and local colour tables, the graphic control
// extension's transparent colour for the first image, interlaced and sequential rows, codes up
// to 12 bits (a full table keeps its codes until the next clear code). Every other extension is
// skipped; images after the first are not read.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "basics/expected.h"

namespace brindlemark::forms {

// The largest logical screen decoded (2048 x 2048 pixels, 16 MiB of pixels).
inline constexpr std::uint64_t kMaxGifPixels = std::uint64_t{1} << 22;

struct GifImage {
  std::uint32_t width = 0;  // the logical screen's size
  std::uint32_t height = 0;
  // Rows top to bottom, each pixel 0xAARRGGBB (a 32-bit DIB's layout): alpha 0xFF where the first
  // image has a colour, 0 where it is transparent or does not cover the logical screen.
  std::vector<std::uint32_t> pixels;
};

// The picture, or what is wrong with the bytes ("GIF pixel data that ends after 120 of 48760
// pixels").
Expected<GifImage, std::string> DecodeGif(std::span<const std::uint8_t> bytes);

// The same pixels, written where the caller keeps them (a bitmap's own bits, so that they are
// not held twice): once the bytes have passed their checks up to the pixel data, `storage`
// is asked for room for width x height pixels, which are then cleared and decoded in the
// layout above; nullptr from it ends the decoding with an error. Bytes that fail before that
// never ask for room.
Expected<void, std::string> DecodeGifInto(
    std::span<const std::uint8_t> bytes,
    const std::function<std::uint32_t*(std::uint32_t width, std::uint32_t height)>& storage);

}  // namespace brindlemark::forms
