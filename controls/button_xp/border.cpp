// Button_XP's borders, a painter a style (the table in refresh.cpp): the classic 3D edges of
// styles 0 and 1 (two plain frames, or shaded rings from BEVEL 2 on), the extra frame of the
// focused or default button, the ForeColor frame of style 2, and the rounded face of style 3 for
// the state it is in.
#include <algorithm>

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
// surface. What would change no pixel is skipped, and only that: a ring past the middle (ring i
// frames (i, i, W - i, H - i), empty from the middle on), a line off the surface, and a line
// that the later lines of its pass paint over, pixel for pixel. The shading steps over the
// rings skipped at once where it has stopped changing (it always does within a few hundred
// steps: each part moves toward 0 or 255, or not at all), so such a setting costs little more
// to paint than the rings that show.
bool RingShows(const Size& size, int32_t i) {
  return 2 * int64_t{i} < size.w && 2 * int64_t{i} < size.h;
}

// The rings from `first` down, of which only those from `last` down can show: the colour of
// ring `last` + 1's step, stepped as many times as the rings above it, stopping as soon as a
// step leaves it as it is.
template <typename Step>
uint32_t Stepped(uint32_t colour, int64_t steps, const Step& step) {
  for (; steps > 0; --steps) {
    const uint32_t next = step(colour);
    if (next == colour) break;
    colour = next;
  }
  return colour;
}

// The lines of index j drawn in a bevel's second pass, j from the rings down to 0: along row j
// (from column j to W - j - 1, the end left out; backwards when j is past the middle) and down
// column j. Row j's line shows while j < H, column j's while j < W; on a wide surface a column
// line with H <= j <= W - H - 1 crosses every row, and each of its pixels (j, r) is painted
// again by row r's line (r < j comes later and spans columns r to W - r - 2), so it changes no
// pixel; on a tall one the same holds for row lines with W <= j <= H - W - 1.
struct LinePass {
  int32_t top;                   // the first j with a line that shows
  int32_t hiddenFrom, hiddenTo;  // j in between: none of the two lines shows in the end
};
LinePass LinesThatShow(const Size& size, int32_t rings) {
  const int64_t narrow = std::min(size.w, size.h);
  const int64_t wide = std::max(size.w, size.h);
  LinePass pass{};
  pass.top = static_cast<int32_t>(std::min<int64_t>(rings, wide - 1));
  pass.hiddenFrom = static_cast<int32_t>(narrow);
  pass.hiddenTo = static_cast<int32_t>(wide - narrow - 1);
  return pass;
}

// A ring's or line's colour from the one before: darker by ShiftColor, or lighter by the same
// amount added to each part.
uint32_t Darker(uint32_t colour, int32_t depth) { return ShiftColor(colour, -depth); }
uint32_t Lighter(uint32_t colour, int32_t depth) {
  const RGBParts parts = SplitRGB(colour);
  return ComposeRGB(parts.red + depth, parts.green + depth, parts.blue + depth);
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
  // Rings darkening outward (the outermost darkened rings + 1 times), then light top and left
  // sides over them, the outermost the lightest; each line stops one pixel short of its ring's
  // far corner, which keeps the dark ring colour.
  PaintBevel(colour, rings, depth, &Darker, &Lighter);
}

void Button_XP::PaintBevelSunken(uint32_t colour, int16_t rings, int32_t depth) {
  // Rings lightening outward, then top and left sides darkening outward.
  PaintBevel(colour, rings, depth, &Lighter, &Darker);
}

void Button_XP::PaintBevel(uint32_t colour, int16_t rings, int32_t depth, ShadeStep ringShade,
                           ShadeStep lineShade) {
  const auto ringStep = [&](uint32_t c) { return ringShade(c, depth); };
  const auto lineStep = [&](uint32_t c) { return lineShade(c, depth); };
  if (container_ == nullptr) return;
  HDC dc = container_->SurfaceDc();
  if (dc == nullptr) return;
  const Size size = SurfaceSize(*container_);
  // Rings i from `rings` down to 0, each a step of the colour; from the middle on none shows.
  uint32_t c = colour;
  int32_t i = rings;
  const int32_t lastRing = (std::min(size.w, size.h) - 1) / 2;
  if (i > lastRing) {
    c = Stepped(c, int64_t{i} - std::max(lastRing, -1), ringStep);
    i = lastRing;
  }
  for (; i >= 0; --i) {
    c = ringStep(c);
    if (RingShows(size, i)) PaintRect(dc, i, i, size.w - i, size.h - i, c, 0);
  }
  // Lines j from `rings` down to 0, each a step of the colour, started afresh.
  c = colour;
  const LinePass pass = LinesThatShow(size, rings);
  for (int32_t j = rings; j >= 0;) {
    if (j > pass.top) {
      c = Stepped(c, int64_t{j} - pass.top, lineStep);
      j = pass.top;
      continue;
    }
    if (j >= pass.hiddenFrom && j <= pass.hiddenTo) {
      c = Stepped(c, int64_t{j} - pass.hiddenFrom + 1, lineStep);
      j = pass.hiddenFrom - 1;
      continue;
    }
    c = lineStep(c);
    if (j < size.h) DrawLine(j, j, size.w - j - 1, j, c);
    if (j < size.w) DrawLine(j, j, j, size.h - j - 1, c);
    --j;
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
