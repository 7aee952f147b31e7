// The structure of a picture's bytes, checked before the system's picture loader sees them.
// Stored settings may come from anywhere, and the loader trusts the counts, offsets and sizes
// inside an image file: an icon header that claims 65535 images and holds none makes it read
// far past the data. Portable (no windows.h), so it is tested and fuzzed natively.
//
// Held, and nothing else:
//  - BMP: a known info header inside the data, width > 0, height != 0, one plane, 1, 4, 8, 16,
//    24 or 32 bits a pixel with a compression that fits them, the palette inside the data and
//    before the pixels, and the pixel rows inside the data (RLE: at least one byte of them);
//    no side longer than kMaxPictureSide pixels.
//  - ICO and CUR: at least one image, the entry table inside the data, and every image inside
//    the data: a PNG with its IHDR, or a DIB with a sound header whose palette, colour bits and
//    mask bits all fit inside the image's own bytes.
//  - GIF: the "GIF87a" or "GIF89a" signature, a logical screen of at least 1 x 1 with its
//    colour table inside the data, then blocks that each lie inside the data, with at least one
//    image, every image inside the logical screen.
//  - EMF: the header record with its signature, a length inside the data, and records of sound
//    sizes that end with the end-of-file record exactly at that length.
//  - WMF with its placeable header: a sound metafile header, and records of sound sizes up to
//    the end-of-file record, all inside the data.
// Everything else (PNG or JPEG files on their own among them, which only some systems load) is
// refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace brindlemark::forms {

inline constexpr std::int64_t kMaxPictureSide = 16384;

// Nothing when `bytes` hold one of the formats above in a sound structure; otherwise what is
// wrong, in words for a load error ("an icon header claims 65535 images, but the data holds
// the entries of at most 2").
std::optional<std::string> ProblemWithPictureBytes(std::span<const std::uint8_t> bytes);

}  // namespace brindlemark::forms
