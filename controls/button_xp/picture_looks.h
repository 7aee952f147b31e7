// The picture painter's kept looks. Drawing a picture look from its steps (picture_draw.cpp)
// makes and selects several device contexts and bitmaps, which the system charges for on every
// repaint; yet what a look does to the surface is the same from one repaint to the next as long
// as its picture, sizes, colour key and colours stay. So each look is worked out once: its
// steps run on a white, a black and a patterned canvas, and since every step is a copy, a mask,
// an AND, an XOR or an opaque fill, the look is, bit for bit, "surface AND A, then XOR X". A and
// X are kept side by side in one DIB section of the surface's format, selected into a memory DC
// of their own, and the look is then two BitBlts. A look that the patterned canvas shows not to
// be of that form (an icon drawn with partial transparency) is drawn from its steps every time,
// as is every look on a surface that is not 32 bits a pixel or too large to keep.
//
// A look is worked out the second time it is drawn (a look drawn once, a picture shown for one
// repaint, costs its steps alone). Kept looks stay across the control's states (the normal, the
// disabled and the hover looks of its pictures), the most recently drawn first, within a bound
// of looks and of pixels; a look of a picture the control no longer holds, and one that no
// longer fits the bounds, is freed at the end of the repaint, and Clear frees them all.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "basics/gdi_guards.h"
#include "controls/button_xp/rect.h"

namespace brindlemark {

namespace forms {
class Picture;
}

// Everything a look's pixels depend on besides the surface beneath it.
struct PictureLookKey {
  std::weak_ptr<const forms::Picture> picture;  // the same object (compared by owner, not address)
  HANDLE handle = nullptr;                      // its bitmap or icon
  uint8_t icon = 0;                             // 1: the icon steps, 0: the bitmap steps
  uint8_t normal = 0, shadow = 0;               // the look asked for, as the steps take it
  int32_t ownWidth = 0, ownHeight = 0;          // OriginalPicSizeW x H
  int32_t shownWidth = 0, shownHeight = 0;      // PictureWidth x PictureHeight
  int32_t rectWidth = 0, rectHeight = 0;        // the rectangle drawn into (the icon fills it)
  int32_t sourceWidth = 0, sourceHeight = 0;    // the icon's own size in HIMETRIC, as rendered
  COLORREF maskColour = 0;
  // The system's colours of the disabled look, and the surface's own colours and modes, which
  // the system's drawing calls may read.
  COLORREF highlight = 0, buttonShadow = 0;
  COLORREF textColour = 0, backColour = 0;
  int backMode = 0, stretchMode = 0;

  bool Same(const PictureLookKey& other) const;
};

class PictureLooks {
 public:
  // The steps of a look, drawn on `dc` with the picture's rectangle at `at`.
  using Steps = std::function<void(HDC dc, const RectI& at)>;

  PictureLooks() = default;
  ~PictureLooks() { Clear(); }
  PictureLooks(const PictureLooks&) = delete;
  PictureLooks& operator=(const PictureLooks&) = delete;

  // A repaint's pictures go between these two. At the end, looks not drawn in between are freed
  // unless their picture is one of `held` (the pictures the control shows in its states), and
  // those beyond the bounds go, the least recently drawn first.
  void BeginRepaint();
  void EndRepaint(std::initializer_list<const forms::Picture*> held = {});
  // Draws the look `key` describes on `surface`, with the picture's rectangle at `at`: from the
  // kept look when there is one for this key, else made now from `steps` and kept; what cannot
  // be kept is drawn by `steps` on the surface itself.
  void Draw(HDC surface, const PictureLookKey& key, const RectI& at, const Steps& steps);
  // Frees every kept look.
  void Clear();

  // Off: every look is drawn from its steps, nothing is kept (how the kept looks are compared
  // with their steps). On by default.
  void SetKeeping(bool on);
  // How many looks hold kept objects now.
  size_t Kept() const;

 private:
  // A kept look's canvas: A in the left half of the bitmap, X in the right half.
  struct Canvas {
    gdi::OwnedBitmap bitmap;
    gdi::MemoryDc dc;
    gdi::Selection selection;  // of the bitmap into the DC, put back before either goes
  };
  struct Look {
    PictureLookKey key;
    // None for a look that could not be kept, which is remembered so as not to be tried again
    // on every repaint.
    std::unique_ptr<Canvas> canvas;
    int32_t width = 0, height = 0;  // of one half, the picture's rectangle and a margin round it
    bool used = false;   // drawn in this repaint
    bool tried = false;  // worked out (kept or found not of the kept form), not only drawn once
    uint64_t drawn = 0;  // the repaint it was last drawn in
  };
  static void Free(Look& look);
  // Works the look out; false when it cannot be kept (the look is then drawn from its steps).
  static bool Make(HDC surface, const PictureLookKey& key, const Steps& steps,
                   Look& look);

  std::vector<Look> looks_;
  uint64_t repaint_ = 0;
  bool keeping_ = true;
};

// The picture steps' working canvases (picture_draw.cpp): a memory DC with a bitmap of the size
// a step asks for, lent for that step and kept between repaints. Under Wine, making such a DC
// and selecting a colour bitmap into it costs about 70 us, most of a look's steps; a kept one
// costs nothing. A canvas is black when lent, as a new bitmap is. Only small ones are kept, and
// at most kMostCanvases; the rest are made for the step and deleted after it.
class WorkingCanvases {
  struct Canvas {
    gdi::OwnedBitmap bitmap;
    gdi::MemoryDc dc;
    gdi::Selection selection;  // of the bitmap into the DC, put back before either goes
    int32_t width = 0, height = 0;
    bool mono = false;
    bool lent = false;
    uint64_t lentAt = 0;
  };

 public:
  // One canvas for one step: given back to the pool (or deleted) with the hold.
  class Lent {
   public:
    Lent(Canvas* canvas, std::unique_ptr<Canvas> own) : canvas_(canvas), own_(std::move(own)) {}
    ~Lent() {
      if (canvas_ != nullptr && own_ == nullptr) canvas_->lent = false;
    }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;

    HDC dc() const { return canvas_ != nullptr ? canvas_->dc.get() : nullptr; }
    HBITMAP bitmap() const { return canvas_ != nullptr ? canvas_->bitmap.get() : nullptr; }
    // Puts the DC's own bitmap back, so that the canvas's bitmap can be drawn from elsewhere;
    // the next loan selects it again.
    void Unselect() {
      if (canvas_ != nullptr) canvas_->selection.Restore();
    }

   private:
    Canvas* canvas_;
    std::unique_ptr<Canvas> own_;  // a canvas too large to keep
  };

  WorkingCanvases() = default;
  WorkingCanvases(const WorkingCanvases&) = delete;
  WorkingCanvases& operator=(const WorkingCanvases&) = delete;

  // A canvas of width x height, colour (compatible with `reference`) or monochrome. Every
  // reference of one control has the surface's pixel format, so a canvas serves them all.
  Lent Borrow(HDC reference, int32_t width, int32_t height, bool mono);
  // Deletes every canvas (none may be lent).
  void Clear() { canvases_.clear(); }
  size_t Count() const { return canvases_.size(); }

 private:
  static std::unique_ptr<Canvas> Make(HDC reference, int32_t width, int32_t height, bool mono);

  std::vector<std::unique_ptr<Canvas>> canvases_;
  uint64_t loans_ = 0;
};

}  // namespace brindlemark
