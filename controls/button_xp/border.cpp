// Button_XP's borders, a painter a style (the table in refresh.cpp): the classic 3D edges of
// styles 0 and 1 (two plain frames, or shaded rings from BEVEL 2 on), the extra frame of the
// focused or default button, the ForeColor frame of style 2, and the rounded face of style 3 for
// the state it is in.
#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/primitives.h"

namespace brindlemark {
namespace {

constexpr uint32_t kShadow = 0x80000000u + COLOR_BTNSHADOW;
constexpr uint32_t kHighlight = 0x80000000u + COLOR_BTNHIGHLIGHT;

struct Size {
  int32_t w, h;
};

Size SurfaceSize(UserControlContainer& site) {
  return {RoundHalfEven(site.ScaleWidth()), RoundHalfEven(site.ScaleHeight())};
}

// A stored BEVEL may ask for tens of thousands of rings; only the first few lie on the
// surface. The shading still steps through every ring, but the drawing calls that would leave
// no pixel are skipped, so such a setting costs no more to paint than the rings that show.
// Ring i frames (i, i, W - i, H - i), which is empty (and drawn as nothing) from the middle on.
bool RingShows(const Size& size, int32_t i) {
  return 2 * int64_t{i} < size.w && 2 * int64_t{i} < size.h;
}

// The base colour of the shaded rings: the surface background colour as RGB, as it is now.
uint32_t RingBase(UserControlContainer& site) { return SysColorToRGB(site.SurfaceBackColor()); }

// A host that cannot say whether the control is its default button counts it as not the
// default; the focus still brings the extra frame in style 0.
bool IsHostDefault(UserControlContainer& site) {
  try {
    return site.HostDefault();
  } catch (const ContainerRefusal&) {
    return false;
  }
}

}  // namespace

// Style 0: the plain background, the edge at rest too. Style 1 (and every value outside 0 to 4):
// the plain background, the edge only while hovered or pressed.
void Button_XP::PaintClassicFace(const PaintState& state) {
  PaintPlainBackground(state);
  PaintEdges(state, true);
}

void Button_XP::PaintHoverEdgeFace(const PaintState& state) {
  PaintPlainBackground(state);
  PaintEdges(state, false);
}

// `atRest`: the edge and the focus frame also when neither hovered nor pressed (style 0). While
// the host is designed, the raised edge alone.
void Button_XP::PaintEdges(const PaintState& state, bool atRest) {
  if (container_ == nullptr) return;
  if (state.designing) {
    PaintRaisedEdge();
    return;
  }
  if (state.pressed) {
    PaintSunkenEdge();
  } else if (state.hovered || atRest) {
    PaintRaisedEdge();
  }
  if (IsHostDefault(*container_) || (atRest && state.focused && !state.pressed)) {
    PaintDefaultFrame(BEVEL_);
  }
}

// Style 2: its background, then the ForeColor frame while hovered, or always with
// XPShowBorderAlways; while the host is designed, no frame but the background once more.
void Button_XP::PaintFlatFace(const PaintState& state) {
  PaintFlatBackground(state);
  if (container_ == nullptr) return;
  if (state.designing) {
    PaintFlatBackground(state);
    return;
  }
  if (!state.hovered && XPShowBorderAlways_ != kTrue) return;
  HDC dc = container_->SurfaceDc();
  const Size size = SurfaceSize(*container_);
  if (dc != nullptr) PaintRect(dc, 0, 0, size.w, size.h, ForeColor_, 0);
}

// Style 3: the whole rounded face, background included: pressed, hovered or plain (the plain one
// while the host is designed).
void Button_XP::PaintRoundedFace(const PaintState& state) {
  if (state.designing || (!state.pressed && !state.hovered)) {
    PaintXPFace(0, 0, state.focused);
  } else if (state.pressed) {
    PaintXPFace(2, 0, state.focused);
  } else {
    PaintXPFace(0, 1, state.focused);
  }
}

// Highlight on the top row and left column, shadow on the right column and bottom row, each
// shadow side starting one pixel in from the light corner.
void Button_XP::PaintRaisedEdge() {
  UserControlContainer& site = *container_;
  if (BEVEL_ >= 2) {
    PaintBevelRaised(RingBase(site), BEVEL_, BEVELDEPTH_);
    return;
  }
  HDC dc = site.SurfaceDc();
  if (dc == nullptr) return;
  const Size size = SurfaceSize(site);
  PaintRect(dc, 0, 0, size.w, size.h, kShadow, 0);
  // Its right and bottom sides lie outside the surface: only the top row and left column show.
  PaintRect(dc, 0, 0, size.w + 1, size.h + 1, kHighlight, 0);
}

// The raised edge with the two colours exchanged.
void Button_XP::PaintSunkenEdge() {
  UserControlContainer& site = *container_;
  if (BEVEL_ >= 2) {
    PaintBevelSunken(RingBase(site), BEVEL_, BEVELDEPTH_);
    return;
  }
  HDC dc = site.SurfaceDc();
  if (dc == nullptr) return;
  const Size size = SurfaceSize(site);
  PaintRect(dc, 0, 0, size.w, size.h, kHighlight, 0);
  PaintRect(dc, 0, 0, size.w + 1, size.h + 1, kShadow, 0);
}

void Button_XP::PaintBevelRaised(uint32_t colour, int16_t rings, int32_t depth) {
  if (container_ == nullptr) return;
  HDC dc = container_->SurfaceDc();
  if (dc == nullptr) return;
  const Size size = SurfaceSize(*container_);
  // Rings darkening outward: the outermost has been darkened rings + 1 times.
  uint32_t c = colour;
  for (int32_t i = rings; i >= 0; --i) {
    c = ShiftColor(c, -depth);
    if (RingShows(size, i)) PaintRect(dc, i, i, size.w - i, size.h - i, c, 0);
  }
  // Light top and left sides over them, the outermost the lightest; each line stops one pixel
  // short of its ring's far corner, which keeps the dark ring colour.
  c = colour;
  for (int32_t j = rings; j >= 0; --j) {
    const RGBParts parts = SplitRGB(c);
    c = ComposeRGB(parts.red + depth, parts.green + depth, parts.blue + depth);
    if (j < size.h) DrawLine(j, j, size.w - j - 1, j, c);  // a row or column off the surface
    if (j < size.w) DrawLine(j, j, j, size.h - j - 1, c);  // leaves no pixel
  }
}

void Button_XP::PaintBevelSunken(uint32_t colour, int16_t rings, int32_t depth) {
  if (container_ == nullptr) return;
  HDC dc = container_->SurfaceDc();
  if (dc == nullptr) return;
  const Size size = SurfaceSize(*container_);
  // Rings lightening outward, then top and left sides darkening outward.
  uint32_t c = colour;
  for (int32_t i = rings; i >= 0; --i) {
    const RGBParts parts = SplitRGB(c);
    c = ComposeRGB(parts.red + depth, parts.green + depth, parts.blue + depth);
    if (RingShows(size, i)) PaintRect(dc, i, i, size.w - i, size.h - i, c, 0);
  }
  c = colour;
  for (int32_t j = rings; j >= 0; --j) {
    c = ShiftColor(c, -depth);
    if (j < size.h) DrawLine(j, j, size.w - j - 1, j, c);  // a row or column off the surface
    if (j < size.w) DrawLine(j, j, j, size.h - j - 1, c);  // leaves no pixel
  }
}

// The focused or default button's frame, over whatever edge was drawn: from BEVEL 2 on a raised
// bevel three steps stronger; below it a highlight top row and left column and a second shadow
// line one pixel inside the right and bottom edges. No dark outer frame is drawn: one just
// outside the surface would leave no pixel, and one on the surface's own edge would cover the
// highlight and shadow that mark the button as raised.
void Button_XP::PaintDefaultFrame(int16_t rings) {
  if (container_ == nullptr) return;
  UserControlContainer& site = *container_;
  if (rings >= 2) {
    PaintBevelRaised(RingBase(site), rings, int32_t{BEVELDEPTH_} + 3);
    return;
  }
  HDC dc = site.SurfaceDc();
  if (dc == nullptr) return;
  const Size size = SurfaceSize(site);
  PaintRect(dc, 0, 0, size.w - 1, size.h - 1, kShadow, 0);
  PaintRect(dc, 0, 0, size.w + 1, size.h + 1, kHighlight, 0);
}

}  // namespace brindlemark
