// Button_XP's picture: a bitmap with its colour key, or an icon with its own transparency,
// scaled to PictureWidth x PictureHeight; shifted while pressed, lifted over a grey silhouette
// while hovered in style 2, and in the system's disabled look when disabled. Each look is drawn
// by its steps below, or, while its picture, sizes, key and colours stay the same, by the kept
// result of those steps (picture_looks.h). The picture's own bitmap or icon belongs to the
// picture object.
#include "basics/gdi_guards.h"
#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/picture_looks.h"
#include "controls/button_xp/primitives.h"
#include "forms/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace brindlemark {
namespace {

constexpr COLORREF kSilhouette = RGB(146, 146, 146);
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0;

// DrawStateW's flags as the picture routines combine them.
constexpr UINT kBitmapAsIs = DST_BITMAP;                   // 0x04
constexpr UINT kBitmapDisabled = DST_BITMAP | DSS_DISABLED;  // 0x24
constexpr UINT kBitmapMono = DST_BITMAP | DSS_MONO;          // 0x84
constexpr UINT kIconDisabled = DST_ICON | DSS_DISABLED;      // 0x23
constexpr UINT kIconMono = DST_ICON | DSS_MONO;              // 0x83

// A memory device context compatible with `reference`, with `bitmap` selected into it (which
// it deletes at the end when `owned`). Whatever failed to be made is simply missing: the calls
// on it then fail and draw nothing, and the rest still runs.
class WorkingDc {
 public:
  WorkingDc(HDC reference, HBITMAP bitmap, bool owned)
      : dc_(reference), owned_(owned ? bitmap : nullptr), bitmap_(bitmap),
        selection_(dc_.get(), bitmap) {}

  HDC dc() const { return dc_.get(); }
  HBITMAP bitmap() const { return bitmap_; }
  // Puts the displaced object back, so that the bitmap can be drawn from elsewhere.
  void Unselect() { selection_.Restore(); }

 private:
  gdi::MemoryDc dc_;
  gdi::OwnedBitmap owned_;
  HBITMAP bitmap_;
  gdi::Selection selection_;
};

// The most pixels a working bitmap may have: 4096 x 4096, twice a 4K screen (64 MiB at 32 bits
// a pixel). Sizes come from stored settings too, and the system makes a bitmap of 20000 x 20000
// (1.6 GB, seconds) if asked; a picture whose working bitmaps would be larger is not drawn.
constexpr int64_t kMostWorkingPixels = int64_t{1} << 24;

bool Drawable(int32_t width, int32_t height) {
  return width > 0 && height > 0 && int64_t{width} * height <= kMostWorkingPixels;
}

int32_t Extent(int32_t from, int32_t to) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{to} - from,
                                                  std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The picture's own size in pixels as HIMETRIC, the unit of the picture object's source
// rectangle.
struct Himetric {
  int32_t width, height;
};
Himetric HimetricOf(UserControlContainer& site, int32_t width, int32_t height) {
  return {static_cast<int32_t>(std::lround(
              site.ScaleX(static_cast<float>(width), ScaleUnit::kPixels, ScaleUnit::kHimetric))),
          static_cast<int32_t>(std::lround(
              site.ScaleY(static_cast<float>(height), ScaleUnit::kPixels, ScaleUnit::kHimetric)))};
}

}  // namespace

void Button_XP::DrawPicture(const PaintState& state) {
  // The looks of the pictures the control shows in its states stay; no picture frees them all.
  pictureLooks_.BeginRepaint();
  DrawPictureLooks(state);
  pictureLooks_.EndRepaint({Picture_.get(), g_NormalPicture.get(), PictureHover_.get()});
  if (!Picture_ && !g_NormalPicture && !PictureHover_) workingCanvases_.Clear();
}

void Button_XP::DrawPictureLooks(const PaintState& state) {
  if (container_ == nullptr || Picture_ == nullptr) return;
  g_SavedRect = g_PictureRect;
  const StylePaint& paint = PaintOf(ButtonStyle_);
  const bool lift = state.hovered && !state.pressed && paint.hoverLifts;
  const int32_t offset = lift ? -3 : (state.pressed && paint.pressShifts ? 1 : 0);
  g_PictureRect = ShiftedBy(g_PictureRect, offset);  // also when disabled

  void (Button_XP::*drawLook)(uint8_t, const RectI&, uint8_t) = nullptr;
  switch (Picture_->Type()) {
    case forms::kPictureBitmap:
      drawLook = &Button_XP::DrawBitmapPicture;
      break;
    case forms::kPictureIcon:
      drawLook = &Button_XP::DrawIconPicture;
      break;
    default:  // empty pictures and metafiles are not drawn
      break;
  }
  if (drawLook != nullptr) {
    if (!container_->Enabled()) {
      (this->*drawLook)(0, g_PictureRect, 0);
    } else {
      if (lift) (this->*drawLook)(0, g_SavedRect, 1);  // the silhouette stays at the resting place
      (this->*drawLook)(1, g_PictureRect, 0);
    }
  }
  g_PictureRect = g_SavedRect;
}

void Button_XP::DrawBitmapPicture(uint8_t normal, const RectI& rect, uint8_t shadow) {
  DrawPictureLook(0, normal, rect, shadow);
}

void Button_XP::DrawIconPicture(uint8_t normal, const RectI& rect, uint8_t shadow) {
  DrawPictureLook(1, normal, rect, shadow);
}

void Button_XP::DrawPictureLook(uint8_t icon, uint8_t normal, const RectI& rect, uint8_t shadow) {
  if (!Drawable(OriginalPicSizeW_, OriginalPicSizeH_) || !Drawable(PictureWidth_, PictureHeight_)) {
    return;
  }
  HDC dc = container_->SurfaceDc();
  if (dc == nullptr) return;
  PictureLookKey key;
  key.picture = Picture_;
  key.handle = Picture_->GdiHandle();
  key.icon = icon;
  key.normal = normal;
  key.shadow = shadow;
  key.ownWidth = OriginalPicSizeW_;
  key.ownHeight = OriginalPicSizeH_;
  key.shownWidth = PictureWidth_;
  key.shownHeight = PictureHeight_;
  key.rectWidth = Extent(rect.left, rect.right);
  key.rectHeight = Extent(rect.top, rect.bottom);
  key.maskColour = icon == 1 ? kBlack : MaskColor_;  // an icon's looks leave out black
  if (icon == 1 && normal == 1) {
    const Himetric source = HimetricOf(*container_, OriginalPicSizeW_, OriginalPicSizeH_);
    key.sourceWidth = source.width;
    key.sourceHeight = source.height;
  }
  key.highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  key.buttonShadow = GetSysColor(COLOR_BTNSHADOW);
  key.textColour = GetTextColor(dc);
  key.backColour = GetBkColor(dc);
  key.backMode = GetBkMode(dc);
  key.stretchMode = GetStretchBltMode(dc);
  pictureLooks_.Draw(dc, key, rect, [&](HDC target, const RectI& at) {
    if (icon == 1) {
      IconPictureSteps(target, normal, at, shadow);
    } else {
      BitmapPictureSteps(target, normal, at, shadow);
    }
  });
}

void Button_XP::BitmapPictureSteps(HDC dc, uint8_t normal, const RectI& rect, uint8_t shadow) {
  const int32_t ow = OriginalPicSizeW_, oh = OriginalPicSizeH_;
  const int32_t pw = PictureWidth_, ph = PictureHeight_;
  if (!Drawable(ow, oh) || !Drawable(pw, ph)) return;
  auto* picture = static_cast<HBITMAP>(Picture_->GdiHandle());

  // A: the picture at its own size (black where it does not reach); B: scaled to the display
  // size.
  WorkingCanvases::Lent a = workingCanvases_.Borrow(dc, ow, oh, false);
  WorkingCanvases::Lent b = workingCanvases_.Borrow(dc, pw, ph, false);
  if (normal == 1) {
    DrawStateW(a.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(picture), 0, 0, 0, 0, 0,
               kBitmapAsIs);
    StretchBlt(b.dc(), 0, 0, pw, ph, a.dc(), 0, 0, ow, oh, SRCCOPY);
    BlitWithMaskColor(dc, dc, b.dc(), 0, 0, pw, ph, rect.left, rect.top, MaskColor_,
                      workingCanvases_);
    return;
  }
  WorkingDc c(dc, picture, false);  // the picture's own bitmap, never deleted here
  PaintRect(a.dc(), 0, 0, ow, oh, kWhite, 1);
  // The picture over white, its key-colour pixels staying white, so that the system's
  // disabled and monochrome looks (which take white as background) leave them out.
  BlitWithMaskColor(a.dc(), a.dc(), c.dc(), 0, 0, ow, oh, 0, 0, MaskColor_, workingCanvases_);
  StretchBlt(b.dc(), 0, 0, pw, ph, a.dc(), 0, 0, ow, oh, SRCCOPY);
  b.Unselect();  // DrawStateW selects bitmap B itself
  if (shadow == 1) {
    const gdi::OwnedBrush grey(CreateSolidBrush(kSilhouette));
    DrawStateW(dc, grey.get(), nullptr, reinterpret_cast<LPARAM>(b.bitmap()), 0, rect.left,
               rect.top, 0, 0, kBitmapMono);
  } else {
    DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(b.bitmap()), 0, rect.left,
               rect.top, 0, 0, kBitmapDisabled);
  }
}

void Button_XP::IconPictureSteps(HDC dc, uint8_t normal, const RectI& rect, uint8_t shadow) {
  const int32_t ow = OriginalPicSizeW_, oh = OriginalPicSizeH_;
  const int32_t pw = PictureWidth_, ph = PictureHeight_;
  if (!Drawable(ow, oh) || !Drawable(pw, ph)) return;
  UserControlContainer& site = *container_;
  if (normal == 1) {
    // The picture object's own rendering, from the top left OW x OH pixels of the icon. Its
    // source rectangle is in HIMETRIC, bottom up: from the top edge (y = the picture's height)
    // downwards.
    const Himetric source = HimetricOf(site, ow, oh);
    (void)Picture_->Render(dc, ToRECT(rect), 0, Picture_->Height(), source.width,
                           -source.height);
    return;
  }
  auto* icon = static_cast<HICON>(Picture_->GdiHandle());
  WorkingCanvases::Lent a = workingCanvases_.Borrow(dc, ow, oh, false);
  WorkingCanvases::Lent b = workingCanvases_.Borrow(dc, pw, ph, false);
  if (shadow == 1) {
    const gdi::OwnedBrush grey(CreateSolidBrush(kSilhouette));
    DrawStateW(a.dc(), grey.get(), nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0,
               kIconMono);
  } else {
    DrawStateW(a.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0,
               kIconDisabled);
  }
  StretchBlt(b.dc(), 0, 0, Extent(rect.left, rect.right), Extent(rect.top, rect.bottom), a.dc(),
             0, 0, ow, oh, SRCCOPY);
  // The black around the icon in A is left out; so is any black pixel of the drawn look.
  BlitWithMaskColor(dc, dc, b.dc(), 0, 0, pw, ph, rect.left, rect.top, kBlack,
                    workingCanvases_);
}

void Button_XP::BlitWithMaskColor(HDC destination, HDC background, HDC source, int32_t sourceX,
                                  int32_t sourceY, int32_t sourceRight, int32_t sourceBottom,
                                  int32_t destX, int32_t destY, COLORREF keyColour,
                                  WorkingCanvases& canvases) {
  const int32_t w = Extent(sourceX, sourceRight);
  const int32_t h = Extent(sourceY, sourceBottom);
  if (w > std::numeric_limits<int16_t>::max() || h > std::numeric_limits<int16_t>::max() ||
      !Drawable(w, h)) {
    return;
  }
  // M1, the mask (1 where the source has the key colour), and M2, its inverse.
  const WorkingCanvases::Lent m1 = canvases.Borrow(background, w, h, true);
  const WorkingCanvases::Lent m2 = canvases.Borrow(background, w, h, true);
  // W1 and W2 keep a new DC's colours, black text and white background (nothing sets a
  // canvas's colours): a monochrome source gives black for 0 and white for 1 in them.
  const WorkingCanvases::Lent w1 = canvases.Borrow(background, w, h, false);
  const WorkingCanvases::Lent w2 = canvases.Borrow(background, w, h, false);

  const COLORREF kept = SetBkColor(source, keyColour);
  BitBlt(m1.dc(), 0, 0, w, h, source, sourceX, sourceY, SRCCOPY);
  if (kept != CLR_INVALID) SetBkColor(source, kept);
  BitBlt(m2.dc(), 0, 0, w, h, m1.dc(), 0, 0, NOTSRCCOPY);
  BitBlt(w1.dc(), 0, 0, w, h, background, destX, destY, SRCCOPY);
  BitBlt(w1.dc(), 0, 0, w, h, m1.dc(), 0, 0, SRCAND);  // black where the picture goes
  BitBlt(w2.dc(), 0, 0, w, h, source, sourceX, sourceY, SRCCOPY);
  BitBlt(w2.dc(), 0, 0, w, h, m2.dc(), 0, 0, SRCAND);  // black where the key colour was
  BitBlt(w1.dc(), 0, 0, w, h, w2.dc(), 0, 0, SRCINVERT);
  BitBlt(destination, destX, destY, w, h, w1.dc(), 0, 0, SRCCOPY);
}

}  // namespace brindlemark
