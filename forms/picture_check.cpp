/*
 * Walks the headers, tables and records of a picture held in memory and reports the first
 * structural fault as text, or nothing when the layout holds together. ProblemWithPictureBytes
 * picks one checker by the leading bytes, and that checker follows the format's own counts and
 * offsets, proving each lies inside the data before reading through it. Pixels and drawing
 * commands are not decoded. The little-endian readers have no bounds checks, so each checker
 * depends on its own size tests, and for icons and enhanced metafiles also on the minimum size
 * tested by the dispatcher. Sizes taken from the data are mostly widened to 64 bits, so sums and
 * products cannot wrap.
 */
#include "forms/picture_check.h"

#include <cstring>

#include "basics/decimal_text.h"
#include "basics/joined_text.h"

namespace brindlemark::forms {

namespace {

using Bytes = std::span<const std::uint8_t>;
using Problem = std::optional<std::string>;

// Reads without a bounds check: the caller must already know that at + 1 is inside the data, and
// at + 3 for the 32-bit readers below.
std::uint16_t U16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::int32_t I32(const Bytes& b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }
// PNG stores its integers with the most significant byte first, unlike the other formats here, so
// only CheckPngHeader uses this.
std::uint32_t U32BigEndian(const Bytes& b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
         (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}

// The size is compared first, so data shorter than the signature gives false without being read.
bool StartsWith(const Bytes& b, const char* signature, std::size_t length) {
  return b.size() >= length && std::memcmp(b.data(), signature, length) == 0;
}

// A number in a message.
using Number = DecimalDigits<char>;

// Bytes of one row of `width` pixels of `bits` bits, padded to 32 bits as DIBs keep them.
std::uint64_t RowBytes(std::uint64_t width, std::uint64_t bits) {
  // Rounds the bits up to whole 32-bit units, then turns units into bytes: 10 pixels of 24 bits
  // are 240 bits, (240 + 31) / 32 = 8 units, 32 bytes.
  return (width * bits + 31) / 32 * 4;
}

bool KnownDepth(std::uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;

// ---------------------------------------------------------------- BMP

Problem CheckBitmap(const Bytes& b) {
  // The file header takes 14 bytes and the info header's size field the next 4; both reads below
  // need them.
  if (b.size() < 18) return "a bitmap file shorter than its file header";
  const std::uint64_t pixelsAt = U32(b, 10);
  const std::uint32_t headerSize = U32(b, 14);
  if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
      headerSize != 64 && headerSize != 108 && headerSize != 124) {
    return Formatted("a bitmap info header of {} bytes, which no bitmap has", {Number(headerSize)});
  }
  // With the list of sizes above, this makes the field reads below valid: a 12-byte header ends at
  // byte 26 and the last read there is bytes 24 and 25; the others reach at least byte 54 and the
  // last read ends at byte 49.
  if (14 + std::uint64_t{headerSize} > b.size()) {
    return Formatted("a bitmap info header of {} bytes, but the data ends after {}",
                     {Number(headerSize), Number(b.size() - 14)});
  }
  std::int64_t width = 0, height = 0;
  std::uint32_t planes = 0, bits = 0, compression = kRgb, coloursUsed = 0;
  // The 12-byte header has unsigned 16-bit sides and no compression or colour count, so those two
  // keep their initial zeros.
  if (headerSize == 12) {
    width = U16(b, 18);
    height = U16(b, 20);
    planes = U16(b, 22);
    bits = U16(b, 24);
  } else {
    width = I32(b, 18);
    height = I32(b, 22);
    planes = U16(b, 26);
    bits = U16(b, 28);
    compression = U32(b, 30);
    coloursUsed = U32(b, 46);
  }
  if (width <= 0 || height == 0 || height == INT32_MIN) {
    return Formatted("a bitmap of {} x {} pixels", {Number(width), Number(height)});
  }
  // A negative height marks rows stored from the top down; its magnitude is the row count.
  const std::int64_t rows = height < 0 ? -height : height;
  // The limit also bounds the pixel size worked out later: at most 65536 bytes a row times 16384
  // rows, which is 2^30 bytes.
  if (width > kMaxPictureSide || rows > kMaxPictureSide) {
    return Formatted("a bitmap of {} x {} pixels, more than {} on a side",
                     {Number(width), Number(rows), Number(kMaxPictureSide)});
  }
  if (planes != 1) return Formatted("a bitmap with {} planes", {Number(planes)});
  if (!KnownDepth(bits)) return Formatted("a bitmap of {} bits a pixel", {Number(bits)});
  // Each run-length form belongs to one depth, and bit masks only make sense for 16 or 32 bits a
  // pixel.
  const bool fits = compression == kRgb || (compression == kRle8 && bits == 8) ||
                    (compression == kRle4 && bits == 4) ||
                    (compression == kBitfields && (bits == 16 || bits == 32) && headerSize >= 40);
  if (!fits) {
    return Formatted("a bitmap compression {} with {} bits a pixel",
                     {Number(compression), Number(bits)});
  }
  if ((compression == kRle8 || compression == kRle4) && height < 0) {
    return "a compressed bitmap stored top-down";
  }
  // The palette (and the three masks of a version 1 header) follow the info header.
  const std::uint64_t maxColours = bits <= 8 ? (std::uint64_t{1} << bits) : 256;
  // A count of 0 means the full palette at 8 bits or fewer, so 4 bits give 16 colours, and no
  // palette at greater depths. Greater depths may still carry an optional palette of up to 256
  // colours.
  const std::uint64_t colours = coloursUsed != 0 ? coloursUsed : (bits <= 8 ? maxColours : 0);
  if (colours > maxColours) {
    return Formatted("a bitmap palette of {} colours for {} bits a pixel",
                     {Number(colours), Number(bits)});
  }
  const std::uint64_t masks = compression == kBitfields && headerSize == 40 ? 12 : 0;
  // Palette entries take 3 bytes after a 12-byte header and 4 after the others. An 8-bit bitmap
  // with a 40-byte header and a colour count of 0 ends its palette at 14 + 40 + 0 + 256 * 4 =
  // 1078.
  const std::uint64_t paletteEnd =
      14 + std::uint64_t{headerSize} + masks + colours * (headerSize == 12 ? 3 : 4);
  // The pixels may start later than the palette's end, so a gap is accepted, but an overlap is
  // not.
  if (paletteEnd > b.size() || paletteEnd > pixelsAt) {
    return paletteEnd > b.size() ? "a bitmap palette that runs past the end of the data"
                                 : "a bitmap palette that runs past the start of the pixels";
  }
  // Guarantees at least one byte of pixels, and keeps the subtraction in the message below from
  // wrapping.
  if (pixelsAt >= b.size()) return "bitmap pixels that start past the end of the data";
  // Run-length data has no size that follows from the dimensions, so for it only the start of the
  // pixels is checked.
  if (compression == kRgb || compression == kBitfields) {
    const std::uint64_t needed = RowBytes(static_cast<std::uint64_t>(width), bits) *
                                 static_cast<std::uint64_t>(rows);
    if (pixelsAt + needed > b.size()) {
      return Formatted(
          "a bitmap of {} x {} x {} bits needs {} bytes of pixels, but the data holds {}",
          {Number(width), Number(rows), Number(bits), Number(needed), Number(b.size() - pixelsAt)});
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- ICO and CUR

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// Expects the caller to have matched the 8-byte signature. The 33 bytes are that signature plus
// the whole first chunk: 4 of length, 4 of type, 13 of data and 4 of checksum. Only the length,
// type and dimensions are looked at.
Problem CheckPngHeader(const Bytes& image, const std::string& what) {
  if (image.size() < 33 || U32BigEndian(image, 8) != 13 ||
      std::memcmp(image.data() + 12, "IHDR", 4) != 0) {
    return Joined({what, " is a PNG without its IHDR header"});
  }
  const std::uint32_t width = U32BigEndian(image, 16);
  const std::uint32_t height = U32BigEndian(image, 20);
  if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
    return Formatted("{} is a PNG of {} x {} pixels", {what, Number(width), Number(height)});
  }
  return std::nullopt;
}

// Checks one image using only its own bytes. An image that is not a PNG is a DIB without the
// 14-byte file header, so field offsets count from the info header and are 14 less than in
// CheckBitmap.
Problem CheckIconImage(const Bytes& image, const std::string& what) {
  if (StartsWith(image, kPngSignature, 8)) return CheckPngHeader(image, what);
  // Covers every fixed field read below, the last of which ends at byte 35, before the header's
  // own size is known to be acceptable.
  if (image.size() < 40) return Joined({what, " is shorter than a bitmap info header"});
  const std::uint32_t headerSize = U32(image, 0);
  if (headerSize != 40 && headerSize != 108 && headerSize != 124) {
    return Formatted("{} has a bitmap info header of {} bytes", {what, Number(headerSize)});
  }
  if (headerSize > image.size()) {
    return Joined({what, " is shorter than its own bitmap info header"});
  }
  const std::int64_t width = I32(image, 4);
  const std::int64_t doubleHeight = I32(image, 8);  // the colour bits, then the mask
  const std::uint32_t bits = U16(image, 14);
  const std::uint32_t compression = U32(image, 16);
  const std::uint32_t coloursUsed = U32(image, 32);
  // The stored height covers two stacked bitmaps, so 2 is the least that leaves one row. This also
  // refuses negative heights, which CheckBitmap accepts. An odd value is halved downwards.
  if (width <= 0 || doubleHeight < 2 || width > kMaxPictureSide ||
      doubleHeight / 2 > kMaxPictureSide) {
    return Formatted("{} is {} x {} pixels", {what, Number(width), Number(doubleHeight / 2)});
  }
  if (!KnownDepth(bits)) return Formatted("{} has {} bits a pixel", {what, Number(bits)});
  if (compression != kRgb && !(compression == kBitfields && (bits == 16 || bits == 32))) {
    return Formatted("{} has the compression {}", {what, Number(compression)});
  }
  const std::uint64_t maxColours = bits <= 8 ? (std::uint64_t{1} << bits) : 256;
  const std::uint64_t colours = coloursUsed != 0 ? coloursUsed : (bits <= 8 ? maxColours : 0);
  if (colours > maxColours) {
    return Formatted("{} has a palette of {} colours for {} bits a pixel",
                     {what, Number(colours), Number(bits)});
  }
  const auto w = static_cast<std::uint64_t>(width);
  const auto h = static_cast<std::uint64_t>(doubleHeight / 2);
  const std::uint64_t masks = compression == kBitfields && headerSize == 40 ? 12 : 0;
  // Everything lies back to back, the mask being a 1-bit bitmap of the same size with its own row
  // padding. For 32 x 32 at 8 bits with a 40-byte header and a full palette: 40 + 0 + 1024 + 1024
  // + 128 = 2216 bytes.
  const std::uint64_t needed =
      headerSize + masks + colours * 4 + RowBytes(w, bits) * h + RowBytes(w, 1) * h;
  if (needed > image.size()) {
    return Formatted("{} ({} x {} x {} bits) needs {} bytes, but holds {}",
                     {what, Number(w), Number(h), Number(bits), Number(needed),
                      Number(image.size())});
  }
  return std::nullopt;
}

// The caller must have checked that there are at least 6 bytes and that the kind is 1 or 2; the
// header reads and the subtraction in the table message rely on it.
Problem CheckIcon(const Bytes& b) {
  const std::uint32_t kind = U16(b, 2);
  const std::string_view name = kind == 1 ? "an icon" : "a cursor";
  const std::uint64_t count = U16(b, 4);
  if (count == 0) return Joined({name, " header that claims no images"});
  // A 6-byte header, then 16 bytes an entry. For 38 bytes of data the message below gives (38 - 6)
  // / 16 = 2 entries at most.
  const std::uint64_t tableEnd = 6 + 16 * count;
  if (tableEnd > b.size()) {
    return Formatted("{} header claims {} images, but the data holds the entries of at most {}",
                     {name, Number(count), Number((b.size() - 6) / 16)});
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::size_t entry = static_cast<std::size_t>(6 + 16 * i);
    // Of each entry only the size and offset are used; the dimensions are taken from the image
    // itself.
    const std::uint64_t size = U32(b, entry + 8);
    const std::uint64_t offset = U32(b, entry + 12);
    const std::string what = Formatted("{}'s image {}", {name, Number(i + 1)});
    if (offset < tableEnd || size == 0 || offset + size > b.size()) {
      return Formatted("{} lies at {}, {} bytes long, outside the {} bytes of data after the entry "
                       "table",
                       {what, Number(offset), Number(size), Number(b.size())});
    }
    // The subspan confines the check to this image, so it cannot borrow bytes from its neighbours.
    // The first bad image refuses the whole file.
    if (auto problem = CheckIconImage(b.subspan(static_cast<std::size_t>(offset),
                                                static_cast<std::size_t>(size)),
                                      what)) {
      return problem;
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- GIF

// Skips data sub-blocks (a length byte, that many bytes, ... up to a length of 0).
bool SkipSubBlocks(const Bytes& b, std::size_t& at) {
  // On success `at` stands just past the closing zero: the bytes 2, x, y, 0 move it by 4. Running
  // out of data before that zero is a failure.
  while (at < b.size()) {
    const std::size_t length = b[at];
    ++at;
    if (length == 0) return true;
    // Compared with what is left rather than by adding to `at`, which never exceeds the size here,
    // so the subtraction cannot wrap.
    if (length > b.size() - at) return false;
    at += length;
  }
  return false;
}

Problem CheckGif(const Bytes& b) {
  // 6 bytes of signature and 7 of screen descriptor; the blocks, or the global colour table if
  // there is one, start at byte 13.
  if (b.size() < 13) return "a GIF shorter than its logical screen descriptor";
  const std::uint32_t screenWidth = U16(b, 6);
  const std::uint32_t screenHeight = U16(b, 8);
  if (screenWidth == 0 || screenHeight == 0) {
    return Formatted("a GIF logical screen of {} x {}",
                     {Number(screenWidth), Number(screenHeight)});
  }
  std::size_t at = 13;
  if ((b[10] & 0x80) != 0) {
    // The low three bits n stand for 2^(n+1) colours of 3 bytes each: n = 0 gives 6 bytes and n =
    // 7 gives 768.
    const std::size_t table = std::size_t{3} << ((b[10] & 0x07) + 1);
    if (table > b.size() - at) return "a GIF colour table that runs past the end of the data";
    at += table;
  }
  int images = 0;
  // Each pass starts on a block's introducer. The walk ends at the trailer, ignoring whatever
  // follows it, or at the end of the data, so a missing trailer is accepted.
  while (at < b.size()) {
    const std::uint8_t introducer = b[at++];
    if (introducer == 0x3B) break;  // trailer
    if (introducer == 0x21) {       // extension: a label, then sub-blocks
      if (at >= b.size()) return "a GIF extension cut off";
      // Steps over the label without looking at it, as every extension is skipped the same way.
      ++at;
      if (!SkipSubBlocks(b, at)) return "a GIF extension that runs past the end of the data";
      continue;
    }
    if (introducer != 0x2C) {
      return Formatted("a GIF block of unknown kind {} at byte {}",
                       {Number(introducer), Number(at - 1)});
    }
    // The descriptor after the introducer is 9 bytes; the tenth is the least that must follow it,
    // either a colour table or the code size.
    if (b.size() - at < 10) return "a GIF image descriptor cut off";
    const std::uint32_t left = U16(b, at), top = U16(b, at + 2);
    const std::uint32_t width = U16(b, at + 4), height = U16(b, at + 6);
    const std::uint8_t flags = b[at + 8];
    ++images;
    if (width == 0 || height == 0 || left + width > screenWidth ||
        top + height > screenHeight) {
      return Formatted("a GIF image of {} x {} at {}, {} outside its logical screen of {} x {}",
                       {Number(width), Number(height), Number(left), Number(top),
                        Number(screenWidth), Number(screenHeight)});
    }
    at += 9;
    if ((flags & 0x80) != 0) {
      const std::size_t table = std::size_t{3} << ((flags & 0x07) + 1);
      if (table > b.size() - at) return "a GIF local colour table that runs past the data";
      at += table;
    }
    if (at >= b.size()) return "a GIF image without its pixel data";
    // The code size byte comes before the sub-blocks. Only its range is checked; the compressed
    // data is stepped over, not unpacked.
    const std::uint8_t codeSize = b[at++];
    if (codeSize < 1 || codeSize > 8) {
      return Formatted("a GIF image with a code size of {}", {Number(codeSize)});
    }
    if (!SkipSubBlocks(b, at)) return "GIF pixel data that runs past the end of the data";
  }
  if (images == 0) return "a GIF that holds no image";
  return std::nullopt;
}

// ---------------------------------------------------------------- EMF and WMF

Problem CheckEnhancedMetafile(const Bytes& b) {
  const std::uint64_t headerSize = U32(b, 4);
  const std::uint64_t length = U32(b, 48);
  // Once this passes, headerSize <= length <= b.size(), which the later reads depend on. The
  // caller has already made sure of the 88 bytes that hold the fields read so far.
  if (headerSize < 88 || headerSize % 4 != 0 || headerSize > length || length > b.size() ||
      length % 4 != 0) {
    return Formatted(
        "an enhanced metafile header of {} bytes claiming {} bytes in all, in {} bytes "
        "of data",
        {Number(headerSize), Number(length), Number(b.size())});
  }
  const std::uint64_t descriptionChars = U32(b, 60);
  const std::uint64_t descriptionAt = U32(b, 64);
  // The description counts 2-byte characters but its position is in bytes, hence the doubling. A
  // count of 0 means there is none, and its offset is then ignored.
  if (descriptionChars != 0 &&
      (descriptionAt < 88 || descriptionAt + 2 * descriptionChars > length)) {
    return "an enhanced metafile description outside the metafile";
  }
  // The pixel format fields exist only in a header of at least 100 bytes; in a shorter one these
  // positions belong to the next record.
  if (headerSize >= 100) {
    const std::uint64_t formatSize = U32(b, 88);
    const std::uint64_t formatAt = U32(b, 92);
    if (formatSize != 0 && (formatAt < 88 || formatAt + formatSize > length)) {
      return "an enhanced metafile pixel format outside the metafile";
    }
  }
  std::uint64_t at = 0;
  std::uint32_t last = 0;
  // Starts at 0, so the header is walked as the first record. Each step is at least 8 bytes and no
  // longer than what is left, so the loop must end, and exactly at `length`.
  while (at < length) {
    if (length - at < 8) {
      return Formatted("an enhanced metafile record cut off at byte {}", {Number(at)});
    }
    last = U32(b, static_cast<std::size_t>(at));
    const std::uint64_t size = U32(b, static_cast<std::size_t>(at + 4));
    if (size < 8 || size % 4 != 0 || size > length - at) {
      return Formatted("an enhanced metafile record of {} bytes at byte {}",
                       {Number(size), Number(at)});
    }
    at += size;
  }
  // Only the type of the final record counts; a record of type 14 earlier on does not stop the
  // walk.
  if (last != 14) return "an enhanced metafile that does not end with its end-of-file record";
  return std::nullopt;
}

Problem CheckPlaceableMetafile(const Bytes& b) {
  constexpr std::size_t kPlaceable = 22;
  // 22 bytes of placeable header and 18 of the standard metafile header, which the fields below
  // are read from.
  if (b.size() < kPlaceable + 18) return "a metafile shorter than its headers";
  const Bytes metafile = b.subspan(kPlaceable);
  const std::uint32_t type = U16(metafile, 0);
  const std::uint32_t headerWords = U16(metafile, 2);
  const std::uint64_t sizeWords = U32(metafile, 6);
  // The standard header counts in 16-bit words: 9 are the header itself, and 3 more are the
  // smallest possible record.
  if ((type != 1 && type != 2) || headerWords != 9 || sizeWords * 2 > metafile.size() ||
      sizeWords < 9 + 3) {
    return Formatted(
        "a metafile header of type {}, {} header words and {} words in all, in {} "
        "bytes of data",
        {Number(type), Number(headerWords), Number(sizeWords), Number(metafile.size())});
  }
  const std::uint64_t end = sizeWords * 2;
  std::uint64_t at = 18;
  while (true) {
    // A record needs 6 bytes for its 4-byte size and 2-byte function. `at` starts at 18, `end` is
    // at least 24, and no step passes `end`, so the subtraction cannot wrap.
    if (end - at < 6) {
      // Adds the placeable header back so that the position counts from the start of the picture.
      return Formatted("a metafile record cut off at byte {}", {Number(kPlaceable + at)});
    }
    const std::uint64_t words = U32(metafile, static_cast<std::size_t>(at));
    const std::uint32_t function = U16(metafile, static_cast<std::size_t>(at + 4));
    if (words < 3 || words * 2 > end - at) {
      return Formatted("a metafile record of {} words at byte {}",
                       {Number(words), Number(kPlaceable + at)});
    }
    at += words * 2;
    // The first record with function 0 ends the check, even short of `end`. Without one, the walk
    // runs out of room and is refused above.
    if (function == 0) break;  // the end-of-file record
  }
  return std::nullopt;
}

}  // namespace

// The formats differ in their first byte, so at most one branch can match. The size tests for
// icons and enhanced metafiles must stay in front of the field reads: they protect those reads and
// are what CheckIcon and CheckEnhancedMetafile count on.
std::optional<std::string> ProblemWithPictureBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return "no picture bytes";
  if (StartsWith(bytes, "BM", 2)) return CheckBitmap(bytes);
  if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6)) return CheckGif(bytes);
  if (bytes.size() >= 6 && U16(bytes, 0) == 0 && (U16(bytes, 2) == 1 || U16(bytes, 2) == 2)) {
    return CheckIcon(bytes);
  }
  if (bytes.size() >= 4 && U32(bytes, 0) == 0x9AC6CDD7) return CheckPlaceableMetafile(bytes);
  if (bytes.size() >= 88 && U32(bytes, 0) == 1 && U32(bytes, 40) == 0x464D4520) {
    return CheckEnhancedMetafile(bytes);
  }
  return std::string("bytes that are no picture of a stored kind (BMP, GIF, ICO, CUR, "
                     "placeable WMF or EMF)");
}

}  // namespace brindlemark::forms
