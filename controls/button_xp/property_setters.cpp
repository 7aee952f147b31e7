// Button_XP's property setters: what a program that places the control calls (the gallery, the
// tests, a form at design time). A file of their own, apart from loading, input and painting,
// so that a program which only loads the control's stored settings (the editor) carries none of
// them.
#include <limits>
#include <stdexcept>
#include <utility>

#include "controls/button_xp/button_xp.h"
#include "forms/picture.h"

namespace brindlemark {

namespace {

// Every nonzero value, such as 1, becomes kTrue. Refresh draws the focus rectangle only when
// ShowFocusRect_ == kTrue, so a flag kept as some other nonzero number would count as off there.
int16_t Bool16(int32_t value) { return value != 0 ? kTrue : kFalse; }

}  // namespace

// The course of most setters: store, notify under the property's name (its stored key), and
// repaint where the property shows.
template <typename T, typename V>
void Button_XP::Store(T& member, V&& value, const wchar_t* name, Repaint repaint) {
  member = std::forward<V>(value);
  Notify(name);
  if (repaint == Repaint::kYes) Refresh();
}

FontRef Button_XP::Font() const { return g_Font; }

// Copies the attributes one by one into the object g_Font already refers to instead of taking over
// the caller's, so a reference handed out by Font() stays good and later changes to the caller's
// object do not reach the control. A null font throws before anything changes.
void Button_XP::SetFont(const FontRef& font) {
  if (!font) throw std::invalid_argument("Font: no font object");
  // Hold the font across the copies: a repaint between two of them may run host code.
  const FontRef target = g_Font;
  if (target) {
    target->SetName(font->Name());
    target->SetSize(font->Size());
    target->SetBold(font->Bold());
    target->SetItalic(font->Italic());
    target->SetUnderline(font->Underline());
    target->SetStrikethrough(font->Strikethrough());
  }
  Notify(L"Font");
}

int32_t Button_XP::MousePointer() const { return Site().MousePointer(); }

void Button_XP::SetMousePointer(int32_t value) {
  // The range is tested before the narrowing cast, which would otherwise change the value
  // silently: 32767 passes, while 32768 throws with nothing set and nothing notified.
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
    throw OverflowError("MousePointer: overflow");
  }
  Site().SetMousePointer(static_cast<int16_t>(value));
  Notify(L"MousePointer");
}

PictureRef Button_XP::MouseIcon() const { return Site().MouseIcon(); }

void Button_XP::SetShowFocusRect(int16_t value) {
  Store(ShowFocusRect_, Bool16(value), L"ShowFocusRect", Repaint::kYes);
}

void Button_XP::SetURL(std::wstring value) { Store(URL_, std::move(value), L"URL", Repaint::kNo); }

void Button_XP::SetCaption(std::wstring value) {
  Caption_ = std::move(value);
  Notify(L"Caption");
  // Caption_ must already hold the new text here, since this call and the next take no argument.
  SetAccessKeyFromCaption();
  ShowCaptionAsWindowText();
  Refresh();
}

void Button_XP::SetButtonStyle(int32_t value) {
  ButtonStyle_ = value;
  Notify(L"ButtonStyle");
  // The rounded face paints every pixel itself: it is never see-through.
  if (StyleOf(value) == ButtonXpStyle::kRounded) SetTransparentBG(kFalse);
  Resize();
}

void Button_XP::SetPicturePosition(int32_t value) {
  Store(PicturePosition_, value, L"PicturePosition", Repaint::kYes);
}

void Button_XP::SetPicture(const PictureRef& picture) {
  Picture_ = picture;
  g_NormalPicture = picture;
  if (!picture) {
    OriginalPicSizeW_ = 32;
    OriginalPicSizeH_ = 32;
  } else {
    UserControlContainer& site = Site();
    const ScaleUnit unit = site.SurfaceScaleUnit();
    // The picture's HIMETRIC size in the surface's own unit, rounded with halves to even: 24.5
    // gives 24 and 25.5 gives 26.
    OriginalPicSizeW_ = RoundHalfEven(
        site.ScaleX(static_cast<float>(picture->Width()), ScaleUnit::kHimetric, unit));
    OriginalPicSizeH_ = RoundHalfEven(
        site.ScaleY(static_cast<float>(picture->Height()), ScaleUnit::kHimetric, unit));
  }
  Notify(L"Picture");
  // Mode 2 shows the picture at its original size, so this has to follow the computation above;
  // with no picture that means 32 by 32. In the other modes the shown size is left alone.
  if (PictureSize_ == 2) {
    PictureWidth_ = OriginalPicSizeW_;
    PictureHeight_ = OriginalPicSizeH_;
  }
  Refresh();
}

void Button_XP::SetPictureWidth(int32_t value) {
  Store(PictureWidth_, value, L"PictureWidth", Repaint::kYes);
}

void Button_XP::SetPictureHeight(int32_t value) {
  Store(PictureHeight_, value, L"PictureHeight", Repaint::kYes);
}

void Button_XP::SetPictureSize(int32_t value) {
  PictureSize_ = value;
  Notify(L"PictureSize");
  switch (value) {
    case 0:
      PictureWidth_ = PictureHeight_ = 16;
      break;
    case 1:
      PictureWidth_ = PictureHeight_ = 32;
      break;
    case 2:
      if (!Picture_) {
        PictureWidth_ = PictureHeight_ = 32;
      } else {
        PictureWidth_ = OriginalPicSizeW_;
        PictureHeight_ = OriginalPicSizeH_;
      }
      break;
    default:  // sizes are then set one by one
      break;
  }
  Refresh();
}

void Button_XP::SetPictureHover(const PictureRef& picture) {
  Store(PictureHover_, picture, L"PictureHover", Repaint::kNo);
}

void Button_XP::SetXPColor_Pressed(uint32_t value) {
  Store(XPColor_Pressed_, value, L"XPColor_Pressed", Repaint::kNo);
}

void Button_XP::SetXPColor_Hover(uint32_t value) {
  Store(XPColor_Hover_, value, L"XPColor_Hover", Repaint::kNo);
}

void Button_XP::SetXPDefaultColors(int16_t value) {
  Store(XPDefaultColors_, Bool16(value), L"XPDefaultColors", Repaint::kNo);
}

void Button_XP::SetBackColor(uint32_t value) {
  BackColor_ = value;
  Notify(L"BackColor");
  // Has to come before Refresh, which clears the surface to its own background colour and not to
  // BackColor_.
  Site().SetSurfaceBackColor(value);
  Refresh();
}

void Button_XP::SetForeColor(uint32_t value) {
  ForeColor_ = value;
  Notify(L"ForeColor");
  Site().SetSurfaceForeColor(value);
  Refresh();
}

void Button_XP::SetSoundOver(const Variant& value) {
  Store(SoundOver_, VariantToText(value), L"SoundOver", Repaint::kNo);
}

void Button_XP::SetSoundClick(std::wstring value) {
  Store(SoundClick_, std::move(value), L"SoundClick", Repaint::kNo);
}

// The value is dropped and no change is notified.
void Button_XP::Setversion(const std::wstring&) {}

void Button_XP::SetDefCurHand(int16_t value) {
  Store(DefCurHand_, Bool16(value), L"DefCurHand", Repaint::kNo);
}

void Button_XP::SetXPShowBorderAlways(int16_t value) {
  Store(XPShowBorderAlways_, Bool16(value), L"XPShowBorderAlways", Repaint::kNo);
}

void Button_XP::SetMaskColor(uint32_t value) {
  Store(MaskColor_, value, L"MaskColor", Repaint::kYes);
}

void Button_XP::SetTransparentBG(int16_t value) {
  Store(TransparentBG_, Bool16(value), L"TransparentBG", Repaint::kYes);
}

void Button_XP::SetBEVEL(int16_t value) { Store(BEVEL_, value, L"BEVEL", Repaint::kYes); }

void Button_XP::SetBEVELDEPTH(int16_t value) {
  Store(BEVELDEPTH_, value, L"BEVELDEPTH", Repaint::kYes);
}

}  // namespace brindlemark
