// Button_XP's background: the surface background colour, the ButtonStyle 2 hover and pressed
// colours, or the part of the parent's picture under the control.
#include <algorithm>
#include <exception>

#include "basics/gdi_guards.h"
#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/primitives.h"
#include "forms/picture.h"

namespace brindlemark {
namespace {

constexpr uint32_t kSystemHighlight = 0x80000000u + COLOR_HIGHLIGHT;

}  // namespace

// Otherwise the clear to the surface background colour stays.
void Button_XP::PaintPlainBackground(const PaintState&) {
  if (TransparentBG_ == kTrue) CopyParentBackground();
}

void Button_XP::PaintFlatBackground(const PaintState& state) {
  if (container_ == nullptr) return;
  UserControlContainer& site = *container_;
  if (!state.pressed && TransparentBG_ == kTrue) {
    CopyParentBackground();
  } else {
    site.SetSurfaceBackColor(BackColor_);
  }
  // Each setting fills the whole surface, over a copied picture too. A system colour in a
  // property goes to the surface as it is; the surface translates it.
  const RGBParts highlight = SplitRGB(SysColorToRGB(kSystemHighlight));
  if (state.hovered && !state.pressed) {
    site.SetSurfaceBackColor(XPDefaultColors_ == kTrue
                                 ? ComposeRGB(highlight.red + 171, highlight.green + 154,
                                              highlight.blue + 108)
                                 : XPColor_Hover_);
  }
  if (state.pressed) {
    site.SetSurfaceBackColor(XPDefaultColors_ == kTrue
                                 ? ComposeRGB(highlight.red + 171 - 15, highlight.green + 154 - 15,
                                              highlight.blue + 108)
                                 : XPColor_Pressed_);
  }
}

void Button_XP::CopyParentBackground() {
  if (container_ == nullptr) return;
  UserControlContainer& site = *container_;
  // Every step goes on after a failed one; a failed step is skipped and leaves its default.
  int32_t x = 0;
  int32_t y = 0;
  PictureRef picture;
  try {
    x = RoundHalfEven(site.ScaleX(site.HostLeft(), site.ParentScaleUnit(), ScaleUnit::kPixels));
  } catch (const std::exception&) {
  }
  try {
    y = RoundHalfEven(site.ScaleY(site.HostTop(), site.ParentScaleUnit(), ScaleUnit::kPixels));
  } catch (const std::exception&) {
  }
  try {
    picture = site.ParentPicture();
  } catch (const std::exception&) {
  }

  HDC surface = site.SurfaceDc();
  if (surface == nullptr) return;
  const gdi::MemoryDc memory(surface);
  HBITMAP bitmap = nullptr;
  if (picture != nullptr && picture->Type() == forms::kPictureBitmap) {
    bitmap = static_cast<HBITMAP>(picture->GdiHandle());
  }
  const gdi::Selection selected(memory.get(), bitmap);  // the picture's own, borrowed
  BITMAP size{};
  if (selected && GetObjectW(bitmap, sizeof size, &size) != 0) {
    // Only the part of the picture that lies under the control is copied, so that the rest of
    // the surface keeps its clear whatever the system does with a source beyond the bitmap.
    const int32_t width = RoundHalfEven(site.ScaleWidth());
    const int32_t height = RoundHalfEven(site.ScaleHeight());
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + width, size.bmWidth);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, size.bmHeight);
    if (right > left && bottom > top) {
      BitBlt(surface, static_cast<int>(left - x), static_cast<int>(top - y),
             static_cast<int>(right - left), static_cast<int>(bottom - top), memory.get(),
             static_cast<int>(left), static_cast<int>(top), SRCCOPY);
    }
  }
}

}  // namespace brindlemark
