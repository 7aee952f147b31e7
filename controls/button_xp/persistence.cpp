// Button_XP's stored properties: the values of a newly placed control (InitProperties), the load
// from the host's property bag (ReadProperties) and the save into it (WriteProperties), all three
// driven by one table of the stored keys: key, kind, member, default, its place among the writes
// and what a new control gets. The table stands in the order of the load, which a new control's
// values follow too; the save goes by each key's place among the writes.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "basics/decimal_text.h"
#include "basics/display_text.h"
#include "basics/joined_text.h"
#include "controls/button_xp/button_xp.h"
#include "forms/font.h"
#include "forms/picture.h"
#include "forms/property_bag.h"

namespace brindlemark {
namespace {

// What a stored value is, and where it goes on a load.
enum class Stored : uint8_t {
  kText,
  kInt32,
  kInt16,
  kBoolean,  // 16 bits, -1 or 0 in the member; any non-zero stored number loads as -1
  kColour,
  kPicture,
  // Like kColour, and a load hands it to the surface as well (back or fore colour).
  kBackColour,
  kForeColour,
  // Caption: text whose default is the ambient display name, at most 65,535 characters.
  kCaption,
  // A second read of "Picture", into g_NormalPicture; not written.
  kNormalPicture,
  // The container's own settings, which have no member.
  kFont,        // the surface's font (default: the ambient font)
  kHeldFont,    // a second read of "Font", into g_Font; not written
  kMouseIcon,   // loaded through the MouseIcon setter, which notifies
  kEnabled,
  kMousePointer,
};

// What InitProperties gives a newly placed control.
enum class Fresh : uint8_t {
  kDefault,       // the default (a boolean as -1 or 0)
  kEmptyPicture,  // a new empty picture, where the load's default is none
  kUntouched,     // left as it starts (0, none, the container's defaults)
};

union Member {
  std::wstring Button_XP::*text;
  int32_t Button_XP::*int32;
  int16_t Button_XP::*int16;
  uint32_t Button_XP::*colour;
  PictureRef Button_XP::*picture;
  std::nullptr_t none;
};

// The texts that stored properties default to.
constexpr const wchar_t* kDefaultTexts[] = {L"", L".\\resources\\over.wav",
                                            L".\\resources\\click.wav"};

// The default of a number, a boolean or a colour (as its bits), or of a text (its place in
// kDefaultTexts, which keeps a row of the table small).
struct Default {
  uint32_t value;
};
constexpr Default Number(int64_t value) { return {static_cast<uint32_t>(value)}; }
consteval Default Text(std::wstring_view text) {
  for (uint32_t i = 0; i < std::size(kDefaultTexts); ++i) {
    if (text == kDefaultTexts[i]) return {i};
  }
  throw "a text default is one of kDefaultTexts";
}
// The ambient display name (Caption) or the ambient font (Font), as the host gives them then.
constexpr Default kAmbient = Number(0);
constexpr Default kNoPicture = Number(0);

struct StoredProperty {
  const char* key;
  Member member;
  Default byDefault;
  Stored kind;
  // Its place among the writes, from 1; 0 for a second read of a key written elsewhere.
  uint8_t written;
  Fresh fresh;

  int32_t Int32() const { return static_cast<int32_t>(byDefault.value); }
  int16_t Int16() const { return static_cast<int16_t>(Int32()); }
  uint32_t Colour() const { return byDefault.value; }
  const wchar_t* Text() const { return kDefaultTexts[byDefault.value]; }
};

constexpr Member kNone{.none = nullptr};
constexpr Member TextOf(std::wstring Button_XP::*m) { return {.text = m}; }
constexpr Member Int32(int32_t Button_XP::*m) { return {.int32 = m}; }
constexpr Member Int16(int16_t Button_XP::*m) { return {.int16 = m}; }
constexpr Member Colour(uint32_t Button_XP::*m) { return {.colour = m}; }
constexpr Member Picture(PictureRef Button_XP::*m) { return {.picture = m}; }

// The forms runtime's captions hold 65,535 characters at most; a longer stored one is not a
// design of this control (and measuring it for the layout takes the system seconds).
constexpr size_t kCaptionLimit = 65535;

// The bag refused the value of `key` for `reason`. One function for every type read, so that
// each read carries only the call.
[[noreturn]] void ThrowBagValueError(std::string_view key, const std::string& reason,
                                     bool nameKeyOnce) {
  // Name the key once: most reasons from the bag start with it already.
  const std::string quoted = Joined({"\"", key, "\""});
  if (nameKeyOnce && reason.starts_with(quoted)) throw BagValueError(reason);
  throw BagValueError(Joined({quoted, ": ", reason}));
}

template <typename T, typename E>
T Take(Expected<T, E> result, std::string_view key) {
  if (!result) ThrowBagValueError(key, result.error().message, true);
  return std::move(*result);
}

template <typename E>
void Check(const Expected<void, E>& result, std::string_view key) {
  if (!result) ThrowBagValueError(key, result.error().message, false);
}

PictureRef NewEmptyPicture() {
  auto picture = forms::Picture::NewEmpty();
  if (!picture) throw std::runtime_error(Joined({"no empty picture: ", picture.error().message}));
  return *picture;
}

}  // namespace

// A friend of the control, so that the table can name its members.
struct ButtonXpStoredProperties {
  using B = Button_XP;
  using enum Stored;
  using enum Fresh;

  // clang-format off
  static constexpr StoredProperty kTable[] = {
    // key                 member                          default                           kind            written, new control
    {"BackColor",          Colour(&B::BackColor_),         Number(0x8000000F),               kBackColour,    20, kDefault},
    {"ForeColor",          Colour(&B::ForeColor_),         Number(0x80000012),               kForeColour,    21, kDefault},
    {"ShowFocusRect",      Int16(&B::ShowFocusRect_),      Number(1),                        kBoolean,       15, kDefault},
    {"Caption",            TextOf(&B::Caption_),           kAmbient,                         kCaption,       1,  kDefault},
    {"PicturePosition",    Int32(&B::PicturePosition_),    Number(1),                        kInt32,         2,  kDefault},
    {"ButtonStyle",        Int32(&B::ButtonStyle_),        Number(2),                        kInt32,         3,  kDefault},
    {"Picture",            Picture(&B::Picture_),          kNoPicture,                       kPicture,       4,  kUntouched},
    {"PictureWidth",       Int32(&B::PictureWidth_),       Number(32),                       kInt32,         5,  kDefault},
    {"PictureHeight",      Int32(&B::PictureHeight_),      Number(32),                       kInt32,         6,  kDefault},
    {"PictureSize",        Int32(&B::PictureSize_),        Number(1),                        kInt32,         7,  kDefault},
    {"OriginalPicSizeW",   Int32(&B::OriginalPicSizeW_),   Number(32),                       kInt32,         8,  kUntouched},
    {"OriginalPicSizeH",   Int32(&B::OriginalPicSizeH_),   Number(32),                       kInt32,         9,  kUntouched},
    {"Font",               kNone,                          kAmbient,                         kFont,          12, kDefault},
    {"Font",               kNone,                          kAmbient,                         kHeldFont,      0,  kDefault},
    {"PictureHover",       Picture(&B::PictureHover_),     kNoPicture,                       kPicture,       10, kEmptyPicture},
    {"Picture",            Picture(&B::g_NormalPicture),   kNoPicture,                       kNormalPicture, 0,  kEmptyPicture},
    {"MouseIcon",          kNone,                          kNoPicture,                       kMouseIcon,     13, kUntouched},
    {"Enabled",            kNone,                          Number(kTrue),                    kEnabled,       11, kUntouched},
    {"MousePointer",       kNone,                          Number(0),                        kMousePointer,  14, kUntouched},
    {"URL",                TextOf(&B::URL_),               Text(L""),                        kText,          16, kDefault},
    {"XPColor_Pressed",    Colour(&B::XPColor_Pressed_),   Number(0x80000014),               kColour,        17, kDefault},
    {"XPColor_Hover",      Colour(&B::XPColor_Hover_),     Number(0x80000016),               kColour,        18, kDefault},
    {"XPDefaultColors",    Int16(&B::XPDefaultColors_),    Number(1),                        kBoolean,       19, kDefault},
    {"SoundOver",          TextOf(&B::SoundOver_),         Text(L".\\resources\\over.wav"),  kText,          22, kDefault},
    {"SoundClick",         TextOf(&B::SoundClick_),        Text(L".\\resources\\click.wav"), kText,          23, kDefault},
    {"DefCurHand",         Int16(&B::DefCurHand_),         Number(0),                        kBoolean,       24, kDefault},
    {"XPShowBorderAlways", Int16(&B::XPShowBorderAlways_), Number(0),                        kBoolean,       25, kDefault},
    {"MaskColor",          Colour(&B::MaskColor_),         Number(0),                        kColour,        26, kDefault},
    {"TransparentBG",      Int16(&B::TransparentBG_),      Number(0),                        kBoolean,       27, kDefault},
    {"BEVEL",              Int16(&B::BEVEL_),              Number(1),                        kInt16,         28, kDefault},
    {"BEVELDEPTH",         Int16(&B::BEVELDEPTH_),         Number(8),                        kInt16,         29, kDefault},
  };
  // clang-format on

  static constexpr size_t kWrites = 29;
  // The rows in the order of the writes: the row of place 1, of place 2, and so on.
  static constexpr std::array<uint8_t, kWrites> kWriteOrder = [] {
    std::array<uint8_t, kWrites> order{};
    std::array<bool, kWrites> taken{};
    for (size_t row = 0; row < std::size(kTable); ++row) {
      const uint8_t place = kTable[row].written;
      if (place == 0) continue;
      // A place beyond the writes or taken twice does not compile (no constant result).
      if (place > kWrites || taken[place - 1]) throw "each place among the writes once";
      taken[place - 1] = true;
      order[place - 1] = static_cast<uint8_t>(row);
    }
    for (bool each : taken) {
      if (!each) throw "every place among the writes taken";
    }
    return order;
  }();

  static void Place(Button_XP& b, const StoredProperty& p);
  static void Load(Button_XP& b, const forms::PropertyBag& bag, const StoredProperty& p);
  static void Save(Button_XP& b, forms::PropertyBag& bag, const StoredProperty& p);
};

void ButtonXpStoredProperties::Place(Button_XP& b, const StoredProperty& p) {
  UserControlContainer& site = b.Site();
  if (p.fresh == Fresh::kUntouched) return;
  if (p.fresh == Fresh::kEmptyPicture) {
    b.*p.member.picture = NewEmptyPicture();
    return;
  }
  switch (p.kind) {
    case Stored::kText:
      b.*p.member.text = p.Text();
      break;
    case Stored::kInt32:
      b.*p.member.int32 = p.Int32();
      break;
    case Stored::kInt16:
      b.*p.member.int16 = p.Int16();
      break;
    case Stored::kBoolean:
      b.*p.member.int16 = p.byDefault.value != 0 ? kTrue : kFalse;
      break;
    case Stored::kColour:
    case Stored::kBackColour:  // a new control's colours are not handed to the container
    case Stored::kForeColour:
      b.*p.member.colour = p.Colour();
      break;
    case Stored::kCaption:
      b.Caption_ = site.AmbientDisplayName();
      b.ShowCaptionAsWindowText();
      break;
    case Stored::kFont:
      site.SetSurfaceFont(site.AmbientFont());
      break;
    case Stored::kHeldFont:
      b.HoldFont(site.AmbientFont());  // the ambient font object itself, no copy
      break;
    case Stored::kPicture:
    case Stored::kNormalPicture:
    case Stored::kMouseIcon:
    case Stored::kEnabled:
    case Stored::kMousePointer:
      break;
  }
}

void ButtonXpStoredProperties::Load(Button_XP& b, const forms::PropertyBag& bag,
                                    const StoredProperty& p) {
  UserControlContainer& site = b.Site();
  const char* key = p.key;
  switch (p.kind) {
    case Stored::kText:
      b.*p.member.text = Take(bag.ReadWideText(key, p.Text()), key);
      break;
    case Stored::kInt32:
      b.*p.member.int32 = Take(bag.ReadInt32(key, p.Int32()), key);
      break;
    case Stored::kInt16:
    case Stored::kBoolean:  // any non-zero stored number as -1
      b.*p.member.int16 = p.kind == Stored::kBoolean
                              ? Take(bag.ReadBoolean(key, p.Int32()), key)
                              : Take(bag.ReadInt16(key, p.Int16()), key);
      break;
    case Stored::kColour:
    case Stored::kBackColour:
    case Stored::kForeColour: {
      uint32_t& colour = b.*p.member.colour;
      colour = Take(bag.ReadColour(key, p.Colour()), key);
      if (p.kind == Stored::kBackColour) site.SetSurfaceBackColor(colour);
      if (p.kind == Stored::kForeColour) site.SetSurfaceForeColor(colour);
      break;
    }
    case Stored::kCaption:
      b.Caption_ = Take(bag.ReadWideText(key, site.AmbientDisplayName()), key);
      if (b.Caption_.size() > kCaptionLimit) {
        // Its length as the player counts it; the limit is one of UTF-16 units, which an emoji
        // takes two of.
        const size_t characters = CharacterCount(b.Caption_);
        throw BagValueError(Formatted(
            characters == b.Caption_.size()
                ? "\"Caption\": the stored text is {} characters long; a caption holds at most 65535"
                : "\"Caption\": the stored text is {} characters long ({} UTF-16 units); a caption "
                  "holds at most 65535 UTF-16 units",
            {DecimalDigits<char>(characters), DecimalDigits<char>(b.Caption_.size())}));
      }
      break;
    case Stored::kPicture:
    case Stored::kNormalPicture:
      b.*p.member.picture = Take(forms::ReadPicture(bag, key, nullptr), key);
      break;
    case Stored::kFont:
      site.SetSurfaceFont(Take(forms::ReadFont(bag, key, site.AmbientFont()), key));
      break;
    case Stored::kHeldFont:
      b.HoldFont(Take(forms::ReadFont(bag, key, site.AmbientFont()), key));
      break;
    case Stored::kMouseIcon:
      b.SetMouseIcon(Take(forms::ReadPicture(bag, key, nullptr), key));
      break;
    case Stored::kEnabled:
      site.SetEnabled(Take(bag.ReadBoolean(key, p.Int32()), key) != 0);
      break;
    case Stored::kMousePointer:
      site.SetMousePointer(Take(bag.ReadInt16(key, p.Int16()), key));
      break;
  }
}

void ButtonXpStoredProperties::Save(Button_XP& b, forms::PropertyBag& bag,
                                     const StoredProperty& p) {
  UserControlContainer& site = b.Site();
  const char* key = p.key;
  switch (p.kind) {
    case Stored::kText:
      Check(bag.WriteText(key, std::wstring_view(b.*p.member.text), p.Text()), key);
      break;
    case Stored::kInt32:
      Check(bag.WriteInt32(key, b.*p.member.int32, p.Int32()), key);
      break;
    case Stored::kInt16:
      Check(bag.WriteInt16(key, b.*p.member.int16, p.Int16()), key);
      break;
    case Stored::kBoolean:
      Check(bag.WriteBoolean(key, b.*p.member.int16, p.Int32()), key);
      break;
    case Stored::kColour:
    case Stored::kBackColour:
    case Stored::kForeColour:
      Check(bag.WriteColour(key, b.*p.member.colour, p.Colour()), key);
      break;
    case Stored::kCaption:
      Check(bag.WriteText(key, std::wstring_view(b.Caption_), site.AmbientDisplayName()), key);
      break;
    case Stored::kPicture:
      Check(forms::WritePicture(bag, key, b.*p.member.picture, nullptr), key);
      break;
    case Stored::kFont:
      Check(forms::WriteFont(bag, key, site.SurfaceFont(), site.AmbientFont()), key);
      break;
    case Stored::kMouseIcon:
      Check(forms::WritePicture(bag, key, site.MouseIcon(), nullptr), key);
      break;
    case Stored::kEnabled:
      Check(bag.WriteBoolean(key, site.Enabled() ? kTrue : kFalse,
                             p.Int32()),
            key);
      break;
    case Stored::kMousePointer:
      Check(bag.WriteInt16(key, site.MousePointer(), p.Int16()), key);
      break;
    case Stored::kNormalPicture:  // second reads: their keys are written by their first rows
    case Stored::kHeldFont:
      break;
  }
}

void Button_XP::InitProperties() {
  // Plain assignments: nothing is notified, nothing repainted, no access key set.
  for (const StoredProperty& p : ButtonXpStoredProperties::kTable) {
    ButtonXpStoredProperties::Place(*this, p);
  }
}

void Button_XP::ReadProperties(forms::PropertyBag& bag) {
  // Members and container settings directly (the MouseIcon setter alone notifies); nothing
  // repaints before the Resize at the end.
  for (const StoredProperty& p : ButtonXpStoredProperties::kTable) {
    ButtonXpStoredProperties::Load(*this, bag, p);
  }
  SetAccessKeyFromCaption();
  ShowCaptionAsWindowText();
  Resize();
}

void Button_XP::WriteProperties(forms::PropertyBag& bag) {
  for (uint8_t row : ButtonXpStoredProperties::kWriteOrder) {
    ButtonXpStoredProperties::Save(*this, bag, ButtonXpStoredProperties::kTable[row]);
  }
}

}  // namespace brindlemark
