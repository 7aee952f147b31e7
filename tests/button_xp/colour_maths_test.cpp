// The colour rule shared by surfaces and painters, and Button_XP's colour arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "basics/colour_value.h"
#include "controls/button_xp/colour_maths.h"

namespace brindlemark {
namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// A system colour table that says which index was asked for.
uint32_t FakeSystemColour(int index) { return 0xAB0000u | static_cast<uint32_t>(index); }

// 0..FFFFFF is RGB as it stands; every other value is system colour (value AND FFFFFF), the
// high bit set or not.
TEST(ColourToRgb, RgbUpToFFFFFFAndSystemColourAboveIt) {
  struct Case {
    uint32_t value;
    uint32_t rgb;
  };
  const Case cases[] = {
      {0x00FFFFFF, 0x00FFFFFF},
      {0x00000000, 0x00000000},
      {0x0000000F, 0x0000000F},
      {0x8000000F, FakeSystemColour(15)},
      {0x01000000, FakeSystemColour(0)},
      {0x0100000F, FakeSystemColour(15)},
      {0x7F00000F, FakeSystemColour(15)},
      {0x80000000, FakeSystemColour(0)},
      {0xFFFFFFFF, FakeSystemColour(0xFFFFFF)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourToRgb(c.value, FakeSystemColour), c.rgb) << std::hex << c.value;
    EXPECT_EQ(IsSystemColour(c.value), c.value > 0xFFFFFF) << std::hex << c.value;
  }
}

// Red and green move by the amount, blue by blue * amount / 192 truncated toward zero; each
// held to 0..255.
TEST(ShiftColor, BlueMovesInProportionAndPartsAreHeld) {
  struct Case {
    uint32_t colour;
    int32_t amount;
    uint32_t shifted;
  };
  const Case cases[] = {
      {0xFFFFFF, -25, Rgb(230, 230, 222)},
      {Rgb(100, 100, 96), 48, Rgb(148, 148, 120)},
      {Rgb(200, 100, 50), -40, Rgb(160, 60, 40)},  // blue: 50 - 10 (-10.4 truncated)
      {Rgb(250, 250, 250), 10, Rgb(255, 255, 255)},
      {Rgb(0, 0, 0), 100, Rgb(100, 100, 0)},        // no blue, no blue to move
      {Rgb(10, 20, 191), -1, Rgb(9, 19, 191)},      // 191 * -1 / 192 truncates to 0
      {Rgb(10, 20, 192), -1, Rgb(9, 19, 191)},
      {Rgb(10, 20, 30), 0, Rgb(10, 20, 30)},
      // Amounts whose sums leave 32 bits are held like any other.
      {Rgb(128, 128, 128), std::numeric_limits<int32_t>::max(), Rgb(255, 255, 255)},
      {Rgb(128, 128, 128), std::numeric_limits<int32_t>::min(), Rgb(0, 0, 0)},
      // Signed division and a remainder with the dividend's sign: -1 has red 255 and no green
      // or blue (floored arithmetic would give 255 everywhere).
      {0xFFFFFFFF, 0, Rgb(255, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShiftColor(c.colour, c.amount), c.shifted)
        << std::hex << c.colour << std::dec << " by " << c.amount;
  }
}

TEST(SplitRGB, GivesTheThreeBytes) {
  EXPECT_EQ(SplitRGB(Rgb(10, 36, 106)), (RGBParts{10, 36, 106}));
  EXPECT_EQ(SplitRGB(0xFFFFFF), (RGBParts{255, 255, 255}));
  EXPECT_EQ(SplitRGB(0), (RGBParts{0, 0, 0}));
  EXPECT_EQ(SplitRGB(Rgb(255, 0, 1)), (RGBParts{255, 0, 1}));
}

TEST(ComposeRGB, PartsAbove255CountAs255) {
  EXPECT_EQ(ComposeRGB(181, 190, 214), Rgb(181, 190, 214));
  EXPECT_EQ(ComposeRGB(49 + 171, 106 + 154, 197 + 108), Rgb(220, 255, 255));
  EXPECT_EQ(ComposeRGB(1000, 256, 255), Rgb(255, 255, 255));
  // Our choices where the rule says nothing: a negative part is 0, a fraction rounds to even.
  EXPECT_EQ(ComposeRGB(-1, -300, 5), Rgb(0, 0, 5));
  EXPECT_EQ(ComposeRGB(10.5, 11.5, 12.4), Rgb(10, 12, 12));
}

}  // namespace
}  // namespace brindlemark
