// Picture bytes are checked before the system's loader sees them: sound files of each stored
// kind pass; counts, offsets and sizes that point outside the data are refused with a reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/picture_check.h"

namespace brindlemark::forms {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low 16 bits of `v` low byte first; higher bits are dropped. A buffer that ends too
// early grows, with zeros in the gap, so an edit past the end lengthens the data instead of
// failing.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Writes the low half first, which makes the whole value little-endian: 1000 becomes E8 03 00 00.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A 2 x 2 bitmap file of `bits` bits a pixel (a full palette below 16 bits).
Bytes Bitmap(std::uint32_t bits = 24, std::int32_t width = 2, std::int32_t height = 2) {
  // A palette has one 4-byte entry for each possible pixel value: 2 at 1 bit, 256 at 8 bits, none
  // above that.
  const std::uint32_t colours = bits <= 8 ? (1u << bits) : 0;
  // The pixels follow the 14-byte file header, the 40-byte info header and the palette: at 54 for
  // 24 bits, 62 for 1 bit, 1078 for 8 bits.
  const std::uint32_t pixelsAt = 14 + 40 + colours * 4;
  // Rows are padded to whole 4-byte units. Two pixels of 24 bits are 48 bits, and (48 + 31) / 32 *
  // 4 gives 8 bytes, so the default file holds 16 bytes of pixels and is 70 bytes long.
  const std::uint32_t row = (static_cast<std::uint32_t>(width) * bits + 31) / 32 * 4;
  // A negative height marks top-down rows, so the size is taken from its absolute value. The 0x5A
  // fill stays in the palette, the pixels and header bytes 38 to 45, which nothing below writes.
  Bytes b(pixelsAt + row * static_cast<std::uint32_t>(height < 0 ? -height : height), 0x5A);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 6, 0);
  Put32(b, 10, pixelsAt);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(width));
  // The cast keeps the two's-complement bits, so a height of -2 is stored as FE FF FF FF.
  Put32(b, 22, static_cast<std::uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, bits);
  Put32(b, 30, 0);
  Put32(b, 34, 0);
  // A colour count of 0 means the full palette for the bit depth, which is what the size above
  // allows for.
  Put32(b, 46, 0);
  Put32(b, 50, 0);
  return b;
}

// An icon file of one 2 x 2 image of 32 bits a pixel.
Bytes Icon() {
  // File header 6, one entry 16, info header 40, pixels 2 x 2 x 4 = 16, and a mask of two 4-byte
  // rows = 8: 86 bytes. The image therefore starts at 6 + 16 = 22 and is 40 + 16 + 8 = 64 bytes
  // long.
  Bytes b(6 + 16 + 40 + 16 + 8, 0);
  Put16(b, 2, 1);
  Put16(b, 4, 1);
  b[6] = 2;
  b[7] = 2;
  Put16(b, 10, 1);
  Put16(b, 12, 32);
  Put32(b, 14, 64);  // bytes of the image
  Put32(b, 18, 22);  // where it starts
  Put32(b, 22, 40);
  Put32(b, 26, 2);
  Put32(b, 30, 4);  // colour rows and mask rows
  Put16(b, 34, 1);
  Put16(b, 36, 32);
  return b;
}

// A 1 x 1 GIF with a two-colour table.
Bytes Gif() {
  // The colour table ends at byte 18, so the image descriptor starts at 19, with its width at 24.
  // The pixel data has its block length at 30, two data bytes and a closing 0; the trailer is byte
  // 34. The tests below edit and cut at these offsets.
  return {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
          0, 0, 0, 255, 255, 255,
          0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,
          2, 2, 0x44, 0x01, 0,
          0x3B};
}

// An enhanced metafile of its header and the end-of-file record.
Bytes EnhancedMetafile() {
  // The header record takes 88 bytes and the end record 20, so the total stored at 48 is 108 and
  // the end record's type and size stand at 88 and 92.
  Bytes b(88 + 20, 0);
  Put32(b, 0, 1);
  Put32(b, 4, 88);
  Put32(b, 40, 0x464D4520);
  Put32(b, 44, 0x10000);
  Put32(b, 48, 108);
  Put32(b, 52, 2);
  Put16(b, 56, 1);
  Put32(b, 88, 14);
  Put32(b, 92, 20);
  Put32(b, 100, 16);
  Put32(b, 104, 20);
  return b;
}

// A placeable metafile of its headers and the end-of-file record.
Bytes Metafile() {
  // After the 22-byte placeable header, sizes count 16-bit words: the header at 22 is 9 words, and
  // the total at 28 is (18 + 6) / 2 = 12.
  Bytes b(22 + 18 + 6, 0);
  Put32(b, 0, 0x9AC6CDD7);
  Put16(b, 22, 1);
  Put16(b, 24, 9);
  Put16(b, 26, 0x300);
  Put32(b, 28, 12);
  Put32(b, 34, 3);
  Put32(b, 40, 3);  // the end-of-file record: 3 words, function 0
  return b;
}

// Takes the bytes by value, so the change works on a private copy and a case differs from the
// sound file just by that change.
template <typename Change>
Bytes With(Bytes b, Change change) {
  change(b);
  return b;
}

// The stored icon that crashed the system's loader: 65535 images claimed, none held.
const Bytes kCrashingIcon = {
    0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x28, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x40, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

TEST(PictureCheck, SoundFilesOfEveryStoredKindPass) {
  const std::pair<const char*, Bytes> cases[] = {
      {"24-bit bitmap", Bitmap()},
      {"1-bit bitmap with its palette", Bitmap(1)},
      {"top-down 8-bit bitmap", Bitmap(8, 2, -2)},
      {"icon", Icon()},
      {"cursor", With(Icon(), [](Bytes& b) { Put16(b, 2, 2); })},
      {"GIF", Gif()},
      {"GIF with an extension", [] {
         Bytes b = Gif();
         const Bytes extension = {0x21, 0xF9, 4, 0, 0, 0, 0, 0};
         // Byte 19 lies between the colour table and the image descriptor, so the extension has to
         // be stepped over to reach the image.
         b.insert(b.begin() + 19, extension.begin(), extension.end());
         return b;
       }()},
      {"enhanced metafile", EnhancedMetafile()},
      {"placeable metafile", Metafile()},
  };
  for (const auto& [what, bytes] : cases) {
    EXPECT_EQ(ProblemWithPictureBytes(bytes), std::nullopt) << what;
  }
}

TEST(PictureCheck, RefusesWhatPointsOutsideTheData) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string reason;
  };
  // The numbers in the reasons follow from the fixtures. The crashing icon has 46 bytes, so (46 -
  // 6) / 16 leaves room for 2 entries. A 24-bit row of 1000 pixels takes 3000 bytes, so two need
  // 6000. The 1-bit bitmap's two palette entries end at 54 + 8 = 62, past pixels said to start at
  // 56.
  const Case cases[] = {
      {"the crashing icon", kCrashingIcon,
       "an icon header claims 65535 images, but the data holds the entries of at most 2"},
      {"an icon of no images", With(Icon(), [](Bytes& b) { Put16(b, 4, 0); }),
       "an icon header that claims no images"},
      {"an icon image past the end", With(Icon(), [](Bytes& b) { Put32(b, 18, 1000); }),
       "an icon's image 1 lies at 1000, 64 bytes long, outside the 86 bytes"},
      {"an icon image inside the entry table", With(Icon(), [](Bytes& b) { Put32(b, 18, 4); }),
       "an icon's image 1 lies at 4"},
      {"an icon image larger than its bytes", With(Icon(), [](Bytes& b) { Put32(b, 26, 256); }),
       "an icon's image 1 (256 x 2 x 32 bits) needs"},
      {"an icon image with a huge palette", With(Icon(), [](Bytes& b) {
         Put16(b, 36, 8);
         // Byte 54 is the colour count in the image's info header. At 4 bytes a colour, 0x40000000
         // of them come to 2^32, which is 0 in 32-bit arithmetic.
         Put32(b, 54, 0x40000000);
       }),
       "an icon's image 1 has a palette of 1073741824 colours for 8 bits a pixel"},
      {"an icon image with a strange header", With(Icon(), [](Bytes& b) { Put32(b, 22, 12); }),
       "has a bitmap info header of 12 bytes"},
      {"a bitmap of more pixels than bytes", With(Bitmap(), [](Bytes& b) { Put32(b, 18, 1000); }),
       "a bitmap of 1000 x 2 x 24 bits needs 6000 bytes of pixels, but the data holds 16"},
      {"a bitmap of width 0", With(Bitmap(), [](Bytes& b) { Put32(b, 18, 0); }),
       "a bitmap of 0 x 2 pixels"},
      {"a bitmap wider than any", With(Bitmap(), [](Bytes& b) { Put32(b, 18, 20000); }),
       "more than 16384 on a side"},
      {"a bitmap of 7 bits", With(Bitmap(), [](Bytes& b) { Put16(b, 28, 7); }),
       "a bitmap of 7 bits a pixel"},
      {"a bitmap header too long", With(Bitmap(), [](Bytes& b) { Put32(b, 14, 124); }),
       "a bitmap info header of 124 bytes, but the data ends after"},
      {"a bitmap palette past the pixels", With(Bitmap(1), [](Bytes& b) { Put32(b, 46, 2); Put32(b, 10, 56); }),
       "a bitmap palette that runs past the start of the pixels"},
      {"a bitmap compressed with 24 bits", With(Bitmap(), [](Bytes& b) { Put32(b, 30, 1); }),
       "a bitmap compression 1 with 24 bits a pixel"},
      {"a bitmap cut off", [] {
         Bytes b = Bitmap();
         // Leaves 20 - 14 = 6 bytes of the info header, the number the reason gives.
         b.resize(20);
         return b;
       }(),
       "a bitmap info header of 40 bytes, but the data ends after 6"},
      {"a GIF of no size", With(Gif(), [](Bytes& b) { Put16(b, 6, 0); }),
       "a GIF logical screen of 0 x 1"},
      {"a GIF colour table past the end", With(Gif(), [](Bytes& b) { b[10] = 0x87; }),
       "a GIF colour table that runs past the end of the data"},
      {"a GIF image outside its screen", With(Gif(), [](Bytes& b) { Put16(b, 24, 300); }),
       "a GIF image of 300 x 1 at 0, 0 outside its logical screen of 1 x 1"},
      {"a GIF with no image", Bytes{'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B},
       "a GIF that holds no image"},
      {"a GIF cut inside its pixels", [] {
         Bytes b = Gif();
         // Cuts right after the block length at byte 30, which still promises two bytes.
         b.resize(31);
         return b;
       }(),
       "GIF pixel data that runs past the end of the data"},
      {"an enhanced metafile longer than its data", With(EnhancedMetafile(), [](Bytes& b) { Put32(b, 48, 4000); }),
       "claiming 4000 bytes in all, in 108 bytes of data"},
      {"an enhanced metafile record of no size", With(EnhancedMetafile(), [](Bytes& b) { Put32(b, 92, 0); }),
       "an enhanced metafile record of 0 bytes at byte 88"},
      {"an enhanced metafile without its end", With(EnhancedMetafile(), [](Bytes& b) { Put32(b, 88, 70); }),
       "does not end with its end-of-file record"},
      {"a metafile record of no size", With(Metafile(), [](Bytes& b) { Put32(b, 40, 0); }),
       "a metafile record of 0 words at byte 40"},
      {"a metafile longer than its data", With(Metafile(), [](Bytes& b) { Put32(b, 28, 500); }),
       "500 words in all, in 24 bytes of data"},
      {"a PNG file", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13},
       "bytes that are no picture of a stored kind"},
      {"no bytes", Bytes{}, "no picture bytes"},
  };
  for (const Case& c : cases) {
    const auto problem = ProblemWithPictureBytes(c.bytes);
    ASSERT_TRUE(problem.has_value()) << c.what;
    EXPECT_NE(problem->find(c.reason), std::string::npos) << c.what << ": " << *problem;
  }
}

// Every cut of a sound file is refused (a GIF may lose its trailer byte), and checking it
// reads nothing past the data (AddressSanitizer watches the native run).
TEST(PictureCheck, EveryCutOfASoundFileIsRefused) {
  const std::pair<Bytes, std::size_t> cases[] = {
      {Bitmap(1), 0}, {Icon(), 0}, {Gif(), 1}, {EnhancedMetafile(), 0}, {Metafile(), 0}};
  for (const auto& [whole, optionalTail] : cases) {
    // For the 35-byte GIF the lengths run from 0 to 33; the cut to 34, which loses just the
    // trailer, is left out.
    for (std::size_t length = 0; length + optionalTail < whole.size(); ++length) {
      // The cut is a vector of its own, so a read past its end leaves the allocation instead of
      // landing in the rest of the whole file.
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      EXPECT_TRUE(ProblemWithPictureBytes(cut).has_value())
          << "a cut to " << length << " of " << whole.size() << " bytes passed";
    }
  }
}

}  // namespace
}  // namespace brindlemark::forms
