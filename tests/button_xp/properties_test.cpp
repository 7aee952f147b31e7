// Button_XP's properties: defaults, load, save, setter sequences, sizing and the first repaint.
#include <gtest/gtest.h>

#include "controls/button_xp/button_xp.h"
#include "forms/picture.h"
#include "forms/property_bag.h"
#include "tests/button_xp/recording_container.h"

namespace brindlemark {
namespace {

using testing::RecordingContainer;
using Log = std::vector<std::string>;

// A 32 x 32 icon: its picture reports 847 x 847 HIMETRIC at 96 dots per inch.
PictureRef IconPicture() {
  std::vector<BYTE> andMask(32 * 32 / 8, 0x00);
  std::vector<BYTE> xorMask(32 * 32 / 8, 0xAA);
  HICON icon = CreateIcon(GetModuleHandleW(nullptr), 32, 32, 1, 1, andMask.data(), xorMask.data());
  auto picture = forms::Picture::FromIcon(icon, true);
  if (!picture) throw std::runtime_error(picture.error().message);
  return *picture;
}

PictureRef BitmapPicture(int width, int height) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  auto picture = forms::Picture::FromBitmap(bitmap, true);
  if (!picture) throw std::runtime_error(picture.error().message);
  return *picture;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutInfoHeader(std::vector<uint8_t>& out, uint32_t width, uint32_t height, uint32_t bits) {
  Put32(out, 40);
  Put32(out, width);
  Put32(out, height);
  Put16(out, 1);
  Put16(out, bits);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
}

// A picture loaded from the bytes of a 24-bit .bmp file, as a stored picture is.
PictureRef LoadedBitmap(uint32_t width, uint32_t height) {
  const uint32_t row = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> file{'B', 'M'};
  Put32(file, 14 + 40 + row * height);
  Put32(file, 0);
  Put32(file, 14 + 40);
  PutInfoHeader(file, width, height, 24);
  for (uint32_t i = 0; i < row * height; ++i) file.push_back(static_cast<uint8_t>(i * 7));
  auto picture = forms::Picture::LoadFromBytes(file);
  if (!picture) throw std::runtime_error(picture.error().message);
  return *picture;
}

// A picture loaded from the bytes of a 32 x 32 .ico file.
PictureRef LoadedIcon() {
  const uint32_t pixels = 32 * 32 * 4, mask = 32 * 4;
  std::vector<uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, 1);
  file.insert(file.end(), {32, 32, 0, 0});
  Put16(file, 1);
  Put16(file, 32);
  Put32(file, 40 + pixels + mask);
  Put32(file, 22);
  PutInfoHeader(file, 32, 64, 32);
  for (uint32_t i = 0; i < pixels; ++i) file.push_back(i % 4 == 3 ? 0xFF : static_cast<uint8_t>(i));
  file.insert(file.end(), mask, 0);
  auto picture = forms::Picture::LoadFromBytes(file);
  if (!picture) throw std::runtime_error(picture.error().message);
  return *picture;
}

bool IsEmptyPicture(const PictureRef& p) { return p != nullptr && p->Type() == 0; }

class ButtonXpProperties : public ::testing::Test {
 protected:
  RecordingContainer host{100, 25};
  Button_XP& button = host.Attach();
};

// Everything a newly placed control holds, and that placing it tells its container nothing.
TEST_F(ButtonXpProperties, NewControlTakesTheNewControlColumn) {
  host.displayName = L"&Main";
  host.backColor = 0x00123456;  // the colours are not handed to the container
  button.InitProperties();

  EXPECT_EQ(button.Caption(), L"&Main");
  EXPECT_EQ(button.BackColor(), 0x8000000Fu);
  EXPECT_EQ(button.ForeColor(), 0x80000012u);
  EXPECT_EQ(button.XPColor_Pressed(), 0x80000014u);
  EXPECT_EQ(button.XPColor_Hover(), 0x80000016u);
  EXPECT_EQ(button.ButtonStyle(), 2);
  EXPECT_EQ(button.PicturePosition(), 1);
  EXPECT_EQ(button.PictureSize(), 1);
  EXPECT_EQ(button.PictureWidth(), 32);
  EXPECT_EQ(button.PictureHeight(), 32);
  EXPECT_EQ(button.BEVEL(), 1);
  EXPECT_EQ(button.BEVELDEPTH(), 8);
  EXPECT_EQ(button.ShowFocusRect(), kTrue);
  EXPECT_EQ(button.XPDefaultColors(), kTrue);
  EXPECT_EQ(button.DefCurHand(), kFalse);
  EXPECT_EQ(button.XPShowBorderAlways(), kFalse);
  EXPECT_EQ(button.TransparentBG(), kFalse);
  EXPECT_EQ(button.MaskColor(), 0u);
  EXPECT_EQ(button.URL(), L"");
  EXPECT_EQ(std::get<std::wstring>(button.SoundOver()), L".\\resources\\over.wav");
  EXPECT_EQ(button.SoundClick(), L".\\resources\\click.wav");
  EXPECT_EQ(button.Picture(), nullptr);
  EXPECT_TRUE(IsEmptyPicture(button.PictureHover()));
  EXPECT_TRUE(IsEmptyPicture(button.NormalPicture()));
  EXPECT_EQ(button.OriginalPicSizeW(), 0);
  EXPECT_EQ(button.OriginalPicSizeH(), 0);
  EXPECT_EQ(button.AccessKeys(), L"");
  EXPECT_EQ(button.Enabled(), kTrue);
  EXPECT_EQ(button.MousePointer(), 0);
  EXPECT_EQ(button.MouseIcon(), nullptr);
  // The ambient font object itself, for the control and for the surface.
  EXPECT_EQ(button.Font(), host.ambientFont);
  EXPECT_EQ(host.surfaceFont, host.ambientFont);
  EXPECT_EQ(host.backColor, 0x00123456u);
  EXPECT_EQ(host.scaleUnit, ScaleUnit::kPixels);
  EXPECT_EQ(host.TakeLog(), Log{});
}

// A load from a bag with no key: the new-control values but for three differences, then one
// notification (MouseIcon goes through its setter) and the resize's repaint.
TEST_F(ButtonXpProperties, LoadFromEmptyBagDiffersInThreeWays) {
  host.displayName = L"&Main";
  forms::PropertyBag empty;
  button.ReadProperties(empty);

  EXPECT_EQ(button.OriginalPicSizeW(), 32);
  EXPECT_EQ(button.OriginalPicSizeH(), 32);
  EXPECT_EQ(button.PictureHover(), nullptr);
  EXPECT_EQ(button.NormalPicture(), nullptr);
  EXPECT_EQ(button.AccessKeys(), L"m");
  EXPECT_EQ(host.TakeLog(), (Log{"notify MouseIcon", "repaint"}));

  // The rest as for a new control.
  EXPECT_EQ(button.Caption(), L"&Main");
  EXPECT_EQ(button.BackColor(), 0x8000000Fu);
  EXPECT_EQ(button.ForeColor(), 0x80000012u);
  EXPECT_EQ(host.backColor, 0x8000000Fu);
  EXPECT_EQ(host.foreColor, 0x80000012u);
  EXPECT_EQ(button.ButtonStyle(), 2);
  EXPECT_EQ(button.PicturePosition(), 1);
  EXPECT_EQ(button.PictureSize(), 1);
  EXPECT_EQ(button.PictureWidth(), 32);
  EXPECT_EQ(button.PictureHeight(), 32);
  EXPECT_EQ(button.BEVEL(), 1);
  EXPECT_EQ(button.BEVELDEPTH(), 8);
  EXPECT_EQ(button.ShowFocusRect(), kTrue);
  EXPECT_EQ(button.XPDefaultColors(), kTrue);
  EXPECT_EQ(button.Picture(), nullptr);
  EXPECT_EQ(button.Font(), host.ambientFont);
  EXPECT_EQ(button.Enabled(), kTrue);
  EXPECT_EQ(std::get<std::wstring>(button.SoundOver()), L".\\resources\\over.wav");
  EXPECT_EQ(button.SoundClick(), L".\\resources\\click.wav");
}

const char* const kStoredKeys[29] = {
    "Caption",         "PicturePosition", "ButtonStyle",   "Picture",      "PictureWidth",
    "PictureHeight",   "PictureSize",     "OriginalPicSizeW", "OriginalPicSizeH", "PictureHover",
    "Enabled",         "Font",            "MouseIcon",     "MousePointer", "ShowFocusRect",
    "URL",             "XPColor_Pressed", "XPColor_Hover", "XPDefaultColors", "BackColor",
    "ForeColor",       "SoundOver",       "SoundClick",    "DefCurHand",   "XPShowBorderAlways",
    "MaskColor",       "TransparentBG",   "BEVEL",         "BEVELDEPTH"};

// Save an instance with no default left, through the text form, into a new instance: every
// stored key comes back equal, and the keys are written in their fixed order.
TEST_F(ButtonXpProperties, SaveThenLoadGivesEqualValuesForAllKeys) {
  button.InitProperties();
  button.SetPictureSize(7);
  button.SetPicture(LoadedBitmap(50, 20));
  button.SetPictureWidth(44);
  button.SetPictureHeight(22);
  button.SetPictureHover(LoadedIcon());
  button.SetCaption(L"Sa&ve && go");
  button.SetPicturePosition(3);
  button.SetButtonStyle(4);
  button.SetEnabled(kFalse);
  button.SetMouseIcon(LoadedIcon());
  button.SetMousePointer(99);
  button.SetShowFocusRect(kFalse);
  button.SetURL(L"https://example.org/\u00E9");
  button.SetXPColor_Pressed(0x00010203);
  button.SetXPColor_Hover(0x80000001);
  button.SetXPDefaultColors(kFalse);
  button.SetBackColor(0x00AABBCC);
  button.SetForeColor(0x00112233);
  button.SetSoundOver(Variant(std::wstring(L"o.wav")));
  button.SetSoundClick(L"c.wav");
  button.SetDefCurHand(kTrue);
  button.SetXPShowBorderAlways(kTrue);
  button.SetMaskColor(0x00FF00FF);
  button.SetTransparentBG(kTrue);
  button.SetBEVEL(-3);
  button.SetBEVELDEPTH(300);
  auto font = forms::Font::Create();
  font->SetName(L"Arial");
  font->SetSize(12.0f);
  font->SetBold(true);
  font->SetItalic(true);
  font->SetStrikethrough(true);
  button.SetFont(font);
  button.Font()->SetCharset(238);

  forms::PropertyBag saved;
  button.WriteProperties(saved);
  ASSERT_EQ(saved.Entries().size(), 29u);
  for (size_t i = 0; i < 29; ++i) EXPECT_EQ(saved.Entries()[i].first, kStoredKeys[i]) << i;

  auto reparsed = forms::ParsePropertyBag(forms::WritePropertyBag(saved));
  ASSERT_TRUE(reparsed) << reparsed.error().ToText();

  RecordingContainer otherHost{100, 25};
  Button_XP& copy = otherHost.Attach();
  copy.ReadProperties(*reparsed);

  EXPECT_EQ(copy.Caption(), button.Caption());
  EXPECT_EQ(copy.PicturePosition(), 3);
  EXPECT_EQ(copy.ButtonStyle(), 4);
  ASSERT_NE(copy.Picture(), nullptr);
  EXPECT_EQ(copy.Picture()->Type(), forms::kPictureBitmap);
  EXPECT_EQ(copy.Picture()->Width(), button.Picture()->Width());
  EXPECT_EQ(copy.Picture()->Height(), button.Picture()->Height());
  ASSERT_NE(copy.NormalPicture(), nullptr);
  EXPECT_EQ(copy.NormalPicture()->Width(), button.Picture()->Width());
  EXPECT_EQ(copy.PictureWidth(), 44);
  EXPECT_EQ(copy.PictureHeight(), 22);
  EXPECT_EQ(copy.PictureSize(), 7);
  EXPECT_EQ(copy.OriginalPicSizeW(), 50);
  EXPECT_EQ(copy.OriginalPicSizeH(), 20);
  ASSERT_NE(copy.PictureHover(), nullptr);
  EXPECT_EQ(copy.PictureHover()->Type(), forms::kPictureIcon);
  EXPECT_EQ(copy.Enabled(), kFalse);
  ASSERT_NE(copy.Font(), nullptr);
  EXPECT_EQ(copy.Font()->Snapshot(), button.Font()->Snapshot());
  EXPECT_EQ(otherHost.surfaceFont->Snapshot(), button.Font()->Snapshot());
  ASSERT_NE(copy.MouseIcon(), nullptr);
  EXPECT_EQ(copy.MouseIcon()->Type(), forms::kPictureIcon);
  EXPECT_EQ(copy.MousePointer(), 99);
  EXPECT_EQ(copy.ShowFocusRect(), kFalse);
  EXPECT_EQ(copy.URL(), button.URL());
  EXPECT_EQ(copy.XPColor_Pressed(), 0x00010203u);
  EXPECT_EQ(copy.XPColor_Hover(), 0x80000001u);
  EXPECT_EQ(copy.XPDefaultColors(), kFalse);
  EXPECT_EQ(copy.BackColor(), 0x00AABBCCu);
  EXPECT_EQ(copy.ForeColor(), 0x00112233u);
  EXPECT_EQ(std::get<std::wstring>(copy.SoundOver()), L"o.wav");
  EXPECT_EQ(copy.SoundClick(), L"c.wav");
  EXPECT_EQ(copy.DefCurHand(), kTrue);
  EXPECT_EQ(copy.XPShowBorderAlways(), kTrue);
  EXPECT_EQ(copy.MaskColor(), 0x00FF00FFu);
  EXPECT_EQ(copy.TransparentBG(), kTrue);
  EXPECT_EQ(copy.BEVEL(), -3);
  EXPECT_EQ(copy.BEVELDEPTH(), 300);
  EXPECT_EQ(copy.AccessKeys(), L"v");

  // And the copy saves the same bag again.
  forms::PropertyBag again;
  copy.WriteProperties(again);
  EXPECT_EQ(forms::WritePropertyBag(again), forms::WritePropertyBag(saved));
}

// Boolean keys: missing gives the key's default, 0 gives false, any non-zero number true (-1).
TEST_F(ButtonXpProperties, StoredBooleansAreNormalised) {
  struct Key {
    const char* key;
    int16_t missing;
    int16_t (*read)(Button_XP&);
  };
  const Key keys[] = {
      {"ShowFocusRect", kTrue, [](Button_XP& b) { return b.ShowFocusRect(); }},
      {"XPDefaultColors", kTrue, [](Button_XP& b) { return b.XPDefaultColors(); }},
      {"DefCurHand", kFalse, [](Button_XP& b) { return b.DefCurHand(); }},
      {"XPShowBorderAlways", kFalse, [](Button_XP& b) { return b.XPShowBorderAlways(); }},
      {"TransparentBG", kFalse, [](Button_XP& b) { return b.TransparentBG(); }},
      {"Enabled", kTrue, [](Button_XP& b) { return b.Enabled(); }},
  };
  struct Stored {
    std::optional<forms::Value> value;
    std::optional<int16_t> expected;  // nullopt: the key's default
  };
  const Stored stored[] = {
      {std::nullopt, std::nullopt},
      {forms::Value(int16_t{0}), kFalse},
      {forms::Value(int32_t{1}), kTrue},
      {forms::Value(int32_t{5}), kTrue},
      {forms::Value(int16_t{-1}), kTrue},
      {forms::Value(int32_t{-32768}), kTrue},
      {forms::Value(true), kTrue},
      {forms::Value(false), kFalse},
  };
  for (const Key& key : keys) {
    for (const Stored& s : stored) {
      forms::PropertyBag bag;
      if (s.value) {
        ASSERT_TRUE(bag.Write(key.key, *s.value, *s.value));
      }
      RecordingContainer h{40, 20, false};
      Button_XP& b = h.Attach();
      b.ReadProperties(bag);
      EXPECT_EQ(key.read(b), s.expected.value_or(key.missing))
          << key.key << " stored as " << (s.value ? forms::TypeName(forms::TypeOf(*s.value)) : "missing");
    }
  }
}

// PictureSize presets, with and without a picture; any other value keeps the sizes; every
// assignment notifies and repaints once.
TEST_F(ButtonXpProperties, PictureSizePresets) {
  struct Case {
    int32_t size;
    bool withPicture;
    int32_t width, height;
  };
  const Case cases[] = {
      {0, false, 16, 16}, {1, false, 32, 32}, {2, false, 32, 32}, {5, false, 40, 30},
      {0, true, 16, 16},  {1, true, 32, 32},  {2, true, 32, 32},  {5, true, 40, 30},
  };
  const PictureRef icon = IconPicture();
  ASSERT_EQ(icon->Width(), 847);
  ASSERT_EQ(icon->Height(), 847);
  for (const Case& c : cases) {
    RecordingContainer h{100, 25, false};
    Button_XP& b = h.Attach();
    b.InitProperties();
    if (c.withPicture) b.SetPicture(icon);
    b.SetPictureWidth(40);
    b.SetPictureHeight(30);
    h.TakeLog();
    b.SetPictureSize(c.size);
    EXPECT_EQ(b.PictureWidth(), c.width) << c.size << " picture " << c.withPicture;
    EXPECT_EQ(b.PictureHeight(), c.height) << c.size << " picture " << c.withPicture;
    EXPECT_EQ(h.TakeLog(), (Log{"notify PictureSize", "repaint"}));
  }
}

// The Picture setter measures the picture in pixels (nearest, halves to even) and applies the
// preset only when PictureSize is 2.
TEST_F(ButtonXpProperties, PictureSetterMeasuresAndPresets) {
  button.InitProperties();
  const PictureRef bitmap = BitmapPicture(50, 20);  // 1323 x 529 HIMETRIC: 50.005 x 19.995 px
  button.SetPicture(bitmap);
  EXPECT_EQ(button.Picture(), bitmap);
  EXPECT_EQ(button.NormalPicture(), bitmap);
  EXPECT_EQ(button.OriginalPicSizeW(), 50);
  EXPECT_EQ(button.OriginalPicSizeH(), 20);
  EXPECT_EQ(button.PictureWidth(), 32);  // PictureSize 1 keeps the display size
  EXPECT_EQ(button.PictureHeight(), 32);

  button.SetPictureSize(2);
  EXPECT_EQ(button.PictureWidth(), 50);
  EXPECT_EQ(button.PictureHeight(), 20);
  host.TakeLog();
  button.SetPicture(nullptr);
  EXPECT_EQ(button.OriginalPicSizeW(), 32);
  EXPECT_EQ(button.OriginalPicSizeH(), 32);
  EXPECT_EQ(button.PictureWidth(), 32);
  EXPECT_EQ(button.PictureHeight(), 32);
  EXPECT_EQ(button.NormalPicture(), nullptr);
  EXPECT_EQ(host.TakeLog(), (Log{"notify Picture", "repaint"}));
}

// ButtonStyle := 3 runs the TransparentBG setter (even when it is already false), then the
// resize, which gives the window its rounded shape.
TEST_F(ButtonXpProperties, ButtonStyleThreeSequence) {
  for (int16_t transparent : {kTrue, kFalse}) {
    RecordingContainer h{100, 25};
    Button_XP& b = h.Attach();
    b.InitProperties();
    b.SetTransparentBG(transparent);
    h.TakeLog();
    b.SetButtonStyle(3);
    EXPECT_EQ(h.TakeLog(), (Log{"notify ButtonStyle", "notify TransparentBG", "repaint", "repaint"}));
    EXPECT_EQ(b.TransparentBG(), kFalse);
    EXPECT_NE(b.Region(), nullptr);
  }
  button.InitProperties();
  button.SetButtonStyle(1);
  EXPECT_EQ(host.TakeLog(), (Log{"notify ButtonStyle", "repaint"}));
}

TEST_F(ButtonXpProperties, EnabledFalseSequence) {
  button.InitProperties();
  button.SetEnabled(kFalse);
  EXPECT_EQ(host.TakeLog(), (Log{"notify Enabled", "repaint"}));
  EXPECT_FALSE(host.enabled);
  EXPECT_EQ(button.Enabled(), kFalse);
}

// A setter that forwards to the container passes its refusal on and stops where it was
// refused: what comes after in its sequence does not happen.
TEST_F(ButtonXpProperties, ContainerRefusalStopsTheSetter) {
  button.InitProperties();
  host.refuseEnabled = host.refuseColours = host.refuseMouseIcon = true;
  struct Case {
    const char* name;
    std::function<void()> set;
    Log before;  // what happened before the refusal
  };
  const Case cases[] = {
      {"Enabled", [&] { button.SetEnabled(kFalse); }, {}},
      {"MouseIcon", [&] { button.SetMouseIcon(nullptr); }, {}},
      {"BackColor", [&] { button.SetBackColor(0xFF); }, {"notify BackColor"}},
      {"ForeColor", [&] { button.SetForeColor(0xFF); }, {"notify ForeColor"}},
  };
  for (const Case& c : cases) {
    host.TakeLog();
    EXPECT_THROW(c.set(), ContainerRefusal) << c.name;
    EXPECT_EQ(host.TakeLog(), c.before) << c.name;
  }
  EXPECT_EQ(button.Enabled(), kTrue);
}

// The Font setter copies name, size, bold, italic, underline and strikethrough into the same
// font object; each change repaints through FontChanged; weight and charset stay.
TEST_F(ButtonXpProperties, FontSetterCopiesSixAttributesAndKeepsWeightAndCharset) {
  button.InitProperties();
  const FontRef held = button.Font();
  held->SetWeight(500);
  held->SetCharset(0);
  host.TakeLog();

  auto other = forms::Font::Create();
  other->SetWeight(550);  // bold stays false
  other->SetCharset(238);
  other->SetName(L"Arial");
  other->SetSize(10.0f);
  button.SetFont(other);

  EXPECT_EQ(button.Font(), held);
  EXPECT_EQ(held->Name(), L"Arial");
  EXPECT_EQ(held->Size(), 10.0f);
  EXPECT_EQ(held->Weight(), 500);
  EXPECT_EQ(held->Charset(), 0);
  EXPECT_EQ(host.surfaceFont, held);
  EXPECT_EQ(host.TakeLog(), (Log{"repaint", "repaint", "notify Font"}));

  // The same font again changes nothing, so nothing repaints.
  button.SetFont(other);
  EXPECT_EQ(host.TakeLog(), (Log{"notify Font"}));

  // A host changing the returned font repaints the control.
  button.Font()->SetItalic(true);
  EXPECT_EQ(host.TakeLog(), (Log{"repaint"}));

  EXPECT_THROW(button.SetFont(nullptr), std::invalid_argument);
  EXPECT_EQ(held->Name(), L"Arial");
  EXPECT_EQ(host.TakeLog(), Log{});
}

TEST_F(ButtonXpProperties, MousePointerOutside16BitsIsRefusedBeforeAnythingChanges) {
  button.InitProperties();
  for (int32_t value : {70000, 32768, -32769}) {
    EXPECT_THROW(button.SetMousePointer(value), OverflowError) << value;
  }
  EXPECT_EQ(host.mousePointer, 0);
  EXPECT_THROW(button.SetMousePointer(50), ContainerRefusal);  // the container's own refusal
  EXPECT_EQ(host.TakeLog(), Log{});
  button.SetMousePointer(99);
  EXPECT_EQ(button.MousePointer(), 99);
  EXPECT_EQ(host.TakeLog(), Log{"notify MousePointer"});
}

TEST_F(ButtonXpProperties, SoundOverTakesAnyVariantAsText) {
  button.InitProperties();
  const std::pair<Variant, std::wstring> cases[] = {
      {Variant(int32_t{5}), L"5"},
      {Variant(int16_t{-7}), L"-7"},
      {Variant(2.5), L"2.5"},
      {Variant(true), L"True"},
      {Variant(std::wstring(L"a.wav")), L"a.wav"},
  };
  for (const auto& [value, text] : cases) {
    button.SetSoundOver(value);
    const Variant held = button.SoundOver();
    ASSERT_TRUE(std::holds_alternative<std::wstring>(held));
    EXPECT_EQ(std::get<std::wstring>(held), text);
  }
  EXPECT_EQ(host.TakeLog(), Log(5, "notify SoundOver"));
}

TEST_F(ButtonXpProperties, VersionIgnoresAssignment) {
  button.InitProperties();
  const std::wstring before = button.version();
  button.Setversion(L"9.9");
  EXPECT_EQ(button.version(), before);
  EXPECT_EQ(before, L"030102-15");
  EXPECT_EQ(host.TakeLog(), Log{});
}

// Setters that only store and notify, against the ones that repaint too.
TEST_F(ButtonXpProperties, WhichSettersRepaint) {
  button.InitProperties();
  struct Case {
    const char* name;
    std::function<void()> set;
    bool repaints;
  };
  const Case cases[] = {
      {"URL", [&] { button.SetURL(L"x"); }, false},
      {"PictureHover", [&] { button.SetPictureHover(nullptr); }, false},
      {"XPColor_Pressed", [&] { button.SetXPColor_Pressed(1); }, false},
      {"XPColor_Hover", [&] { button.SetXPColor_Hover(1); }, false},
      {"XPDefaultColors", [&] { button.SetXPDefaultColors(0); }, false},
      {"SoundClick", [&] { button.SetSoundClick(L"x"); }, false},
      {"DefCurHand", [&] { button.SetDefCurHand(1); }, false},
      {"XPShowBorderAlways", [&] { button.SetXPShowBorderAlways(1); }, false},
      {"MouseIcon", [&] { button.SetMouseIcon(nullptr); }, false},
      {"ShowFocusRect", [&] { button.SetShowFocusRect(0); }, true},
      {"Caption", [&] { button.SetCaption(L"&Go"); }, true},
      {"PicturePosition", [&] { button.SetPicturePosition(0); }, true},
      {"PictureWidth", [&] { button.SetPictureWidth(1); }, true},
      {"PictureHeight", [&] { button.SetPictureHeight(1); }, true},
      {"BackColor", [&] { button.SetBackColor(0xFF); }, true},
      {"ForeColor", [&] { button.SetForeColor(0xFF); }, true},
      {"MaskColor", [&] { button.SetMaskColor(0xFF); }, true},
      {"TransparentBG", [&] { button.SetTransparentBG(1); }, true},
      {"BEVEL", [&] { button.SetBEVEL(2); }, true},
      {"BEVELDEPTH", [&] { button.SetBEVELDEPTH(2); }, true},
  };
  for (const Case& c : cases) {
    host.TakeLog();
    c.set();
    Log expected{std::string("notify ") + c.name};
    if (c.repaints) expected.push_back("repaint");
    EXPECT_EQ(host.TakeLog(), expected) << c.name;
  }
  EXPECT_EQ(button.AccessKeys(), L"g");
  EXPECT_EQ(button.TransparentBG(), kTrue);  // 1 stored as -1
  EXPECT_EQ(host.backColor, 0xFFu);
  EXPECT_EQ(host.foreColor, 0xFFu);
}

// The resize keeps a minimum of 10 pixels through the outer size in twips (which resizes
// again at once), and records the size and the focus rectangle.
TEST_F(ButtonXpProperties, ResizeKeepsMinimumAndRecordsFocusRect) {
  button.InitProperties();
  host.SetInnerSize(5, 25);
  button.Resize();
  EXPECT_EQ(host.TakeLog(), (Log{"outer width 150", "repaint", "repaint"}));
  EXPECT_EQ(button.Width(), 10);
  EXPECT_EQ(button.Height(), 25);

  host.SetInnerSize(10, 10);
  button.Resize();
  EXPECT_EQ(host.TakeLog(), Log{"repaint"});

  host.SetInnerSize(100, 25);
  button.Resize();
  EXPECT_EQ(button.FocusRect(), (RectI{4, 4, 96, 21}));
}

// ButtonStyle 3 clips the window to the surface less three pixels at each corner; another
// style takes the shape off again.
TEST_F(ButtonXpProperties, RoundedStyleCutsTwelveCornerPixels) {
  button.InitProperties();
  button.SetButtonStyle(3);
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(host.window(), shape), ERROR);
  const POINT cut[] = {{0, 0},  {1, 0},  {0, 1},  {98, 0},  {99, 0},  {99, 1},
                       {0, 24}, {1, 24}, {0, 23}, {98, 24}, {99, 24}, {99, 23}};
  int inside = 0;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 100; ++x) inside += PtInRegion(shape, x, y) ? 1 : 0;
  }
  EXPECT_EQ(inside, 100 * 25 - 12);
  for (const POINT& p : cut) EXPECT_FALSE(PtInRegion(shape, p.x, p.y)) << p.x << "," << p.y;
  EXPECT_TRUE(PtInRegion(shape, 1, 1));

  // A second resize replaces the shape with one of the new size.
  host.SetInnerSize(60, 20);
  button.Resize();
  ASSERT_NE(GetWindowRgn(host.window(), shape), ERROR);
  EXPECT_TRUE(PtInRegion(shape, 58, 18));
  EXPECT_FALSE(PtInRegion(shape, 59, 19));

  button.SetButtonStyle(0);
  EXPECT_EQ(button.Region(), nullptr);
  EXPECT_EQ(GetWindowRgn(host.window(), shape), ERROR);  // no region: a plain rectangle
  DeleteObject(shape);
}

// A shape the window did not take leaves the member naming the shape the window still has, so
// that a later change of style still takes it off.
TEST_F(ButtonXpProperties, RegionFollowsWhatTheWindowHas) {
  button.InitProperties();
  button.SetButtonStyle(3);
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(host.window(), shape), ERROR);

  HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  host.reportedHwnd = gone;  // SetWindowRgn fails on it
  host.SetInnerSize(60, 20);
  button.Resize();
  EXPECT_NE(button.Region(), nullptr);
  host.reportedHwnd = nullptr;

  button.SetButtonStyle(0);
  EXPECT_EQ(button.Region(), nullptr);
  EXPECT_EQ(GetWindowRgn(host.window(), shape), ERROR);
  DeleteObject(shape);
}

// Pixels of the focus rectangle's top edge that differ from the face colour.
int FocusEdgePixels(RecordingContainer& host, COLORREF face) {
  int marked = 0;
  for (int x = 4; x < 96; ++x) marked += host.Pixel(x, 4) != face ? 1 : 0;
  return marked;
}

// The first repaint: the face in the back colour, and the dotted focus rectangle only when
// focused with ShowFocusRect and not in the rounded style.
TEST_F(ButtonXpProperties, RefreshFillsFaceAndDrawsFocusRectangle) {
  const COLORREF face = 0x00336699;
  button.InitProperties();
  button.SetCaption(L"");
  button.SetBackColor(face);
  button.Resize();
  EXPECT_EQ(host.Pixel(50, 12), face);
  EXPECT_EQ(FocusEdgePixels(host, face), 0);

  button.EnterFocus();
  EXPECT_GT(FocusEdgePixels(host, face), 30);  // dotted: about every other pixel
  EXPECT_EQ(host.Pixel(3, 3), face);
  EXPECT_EQ(host.Pixel(50, 12), face);

  button.SetShowFocusRect(kFalse);
  EXPECT_EQ(FocusEdgePixels(host, face), 0);
  button.SetShowFocusRect(kTrue);
  button.SetButtonStyle(3);  // the rounded face: row 4 is one shade of its gradient, undotted
  EXPECT_EQ(FocusEdgePixels(host, host.Pixel(4, 4)), 0);
}

TEST_F(ButtonXpProperties, RefreshDrawsTheCaptionInTheForeColour) {
  button.InitProperties();
  button.SetBackColor(0x00FFFFFF);
  button.SetForeColor(0x000000FF);
  button.SetCaption(L"&WWW");
  int red = 0;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 100; ++x) red += host.Pixel(x, y) == 0x000000FFu ? 1 : 0;
  }
  EXPECT_GT(red, 20);
  EXPECT_EQ(host.Pixel(1, 1), 0x00FFFFFFu);
}

}  // namespace
}  // namespace brindlemark
