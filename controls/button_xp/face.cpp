// Button_XP's rounded face (ButtonStyle 3): a vertical gradient, a dark frame whose corners read
// as rounded together with the window shape, light and dark bevel lines inside it, the focus
// and hover rings, the reversed gradient of the pressed look and the flat disabled look. It
// paints everything, background included.
#include "basics/gdi_guards.h"
#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/gradient.h"
#include "controls/button_xp/primitives.h"

#include <algorithm>

namespace brindlemark {
namespace {

constexpr uint32_t kDarkShadow = 0x80000000u + COLOR_3DDKSHADOW;
// The ring colours when XPDefaultColors is true.
constexpr uint32_t kDefaultFocusRing = RGB(140, 170, 230);
constexpr uint32_t kDefaultHoverRing = RGB(225, 153, 71);

// One line of a ring, bevel or pressed table: from (x1, y1) up to (x2, y2), in the table's
// colour shifted by `shade`.
struct Edge {
  int32_t x1, y1, x2, y2;
  int32_t shade;
};

// The DC's own pen and brush, selected once for the whole face and put back after it, so that
// each line and each band of the gradient costs only its colour and its drawing call: a line
// paints what DrawLine paints (a solid one-pixel pen, the end point left out), a band what
// PaintRect's fill paints.
class FaceStrokes {
 public:
  explicit FaceStrokes(HDC dc)
      : dc_(dc),
        pen_(dc, GetStockObject(DC_PEN)),
        brush_(dc, GetStockObject(DC_BRUSH)),
        penColour_(GetDCPenColor(dc)),
        brushColour_(GetDCBrushColor(dc)) {}
  ~FaceStrokes() {
    // The colours first, then the brush and the pen go back (the holds, in reverse order).
    SetDCPenColor(dc_, penColour_);
    SetDCBrushColor(dc_, brushColour_);
  }
  FaceStrokes(const FaceStrokes&) = delete;
  FaceStrokes& operator=(const FaceStrokes&) = delete;

  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour) const {
    SetDCPenColor(dc_, colour);
    MoveToEx(dc_, x1, y1, nullptr);
    LineTo(dc_, x2, y2);
  }
  // Rows top to bottom - 1, columns 0 to width - 1.
  void Band(int32_t top, int32_t bottom, int32_t width, COLORREF colour) const {
    SetDCBrushColor(dc_, colour);
    PatBlt(dc_, 0, top, width, bottom - top, PATCOPY);
  }

 private:
  HDC dc_;
  gdi::Selection pen_, brush_;
  COLORREF penColour_, brushColour_;
};

}  // namespace

void Button_XP::PaintXPFace(uint8_t state, uint8_t hover, bool focused) {
  if (container_ == nullptr) return;
  UserControlContainer& site = *container_;
  HDC dc = site.SurfaceDc();
  if (dc == nullptr) return;
  const int32_t w = g_Width;
  const int32_t h = g_Height;

  // Before the first resize there is no size to paint in (and no gradient step): the surface
  // keeps its clear, the surface background colour, until the resize that follows repaints.
  if (w <= 0 || h <= 0) return;
  // The fill in BackColor under everything: in the normal and pressed looks the gradient and the
  // frame cover every pixel of it, and in the disabled look its own fill does, so it is painted
  // only where it shows, in the looks of other states.
  if (site.Enabled() && state != 0 && state != 2) PaintRect(dc, 0, 0, w, h, BackColor_, 1);

  // The four dark pixels diagonally inside the corners, which with the frame and the window's
  // cut corners read as rounded.
  const auto cornerPixels = [&](COLORREF colour) {
    SetPixelV(dc, 1, 1, colour);
    SetPixelV(dc, 1, h - 2, colour);
    SetPixelV(dc, w - 2, 1, colour);
    SetPixelV(dc, w - 2, h - 2, colour);
  };

  if (!site.Enabled()) {
    const uint32_t e = ShiftColor(SysColorToRGB(BackColor_), 48);
    PaintRect(dc, 0, 0, w, h, ShiftColor(e, -24), 1);
    PaintRect(dc, 0, 0, w, h, ShiftColor(e, -84), 0);
    cornerPixels(ShiftColor(e, -72));
    return;
  }

  const uint32_t focusRing = XPDefaultColors_ == kTrue ? kDefaultFocusRing : XPColor_Pressed_;
  const uint32_t hoverRing = XPDefaultColors_ == kTrue ? kDefaultHoverRing : XPColor_Hover_;
  const COLORREF darkShadow = SysColorToRGB(kDarkShadow);
  const uint32_t base = ShiftColor(SysColorToRGB(BackColor_), 48);

  const FaceStrokes strokes(dc);
  // The gradient: whole rows in `from` shifted by the amount of step i, from row `first` at
  // i = 1 to one row past the other end at i = H, one row further each step (`direction`).
  // Neighbouring rows of one colour are filled together: the pixels of one line per row, in a
  // call per band (a tall face has far fewer shades than rows).
  const auto gradient = [&](uint32_t from, int32_t depth, int32_t first, int32_t direction) {
    const float step = GradientStep(depth, h);
    int32_t bandStart = first;
    uint32_t bandColour = ShiftColor(from, GradientAmount(step, 1));
    for (int32_t i = 2; i <= h + 1; ++i) {
      const uint32_t colour = i <= h ? ShiftColor(from, GradientAmount(step, i)) : ~bandColour;
      if (colour == bandColour) continue;
      const int32_t bandEnd = first + direction * (i - 2);  // the band's last row
      strokes.Band(std::min(bandStart, bandEnd), std::max(bandStart, bandEnd) + 1, w,
                   bandColour);
      bandStart = bandEnd + direction;
      bandColour = colour;
    }
  };
  // Lines in colour c shifted by each edge's shade.
  const auto lines = [&](uint32_t c, std::initializer_list<Edge> edges) {
    for (const Edge& edge : edges) {
      strokes.Line(edge.x1, edge.y1, edge.x2, edge.y2, ShiftColor(c, edge.shade));
    }
  };
  // The focus and the hover ring cover the same pixels: a frame in the ring colour, then its
  // sides shaded from it.
  const auto ring = [&](uint32_t colour, int32_t bottom, int32_t top, int32_t upper,
                        int32_t sides) {
    PaintRect(dc, 1, 2, w - 1, h - 2, colour, 0);
    const uint32_t c = SysColorToRGB(colour);
    lines(c, {{2, h - 2, w - 2, h - 2, bottom},
              {2, 1, w - 2, 1, top},
              {1, 2, w - 1, 2, upper},
              {2, 3, 2, h - 3, sides},
              {w - 3, 3, w - 3, h - 3, sides}});
  };

  if (state == 0) {
    // Darkening from about -25 / H at row 1 to -25 at row H (outside); row 0 is the frame's.
    gradient(base, 25, 1, 1);
    PaintRect(dc, 0, 0, w, h, kDarkShadow, 0);
    cornerPixels(darkShadow);
    if (focused) {
      ring(focusRing, -33, 65, 50, 31);
    } else {
      lines(base, {{2, h - 2, w - 2, h - 2, -48},
                   {1, h - 3, w - 2, h - 3, -32},
                   {w - 2, 2, w - 2, h - 2, -36},
                   {w - 3, 3, w - 3, h - 3, -24},
                   {2, 1, w - 2, 1, 16},
                   {1, 2, w - 2, 2, 10},
                   {1, 2, 1, h - 2, -5},
                   {2, 3, 2, h - 3, -10}});
    }
    if (hover == 1) ring(hoverRing, -40, 90, 35, 20);
  } else if (state == 2) {
    // Reversed and shallower: row H - 1 the lightest, row 0 the darkest, 15 below f.
    const uint32_t f = ShiftColor(base, -32);
    gradient(f, 15, h - 1, -1);
    PaintRect(dc, 0, 0, w, h, kDarkShadow, 0);
    cornerPixels(darkShadow);
    // Light at the bottom and right, dark at the top and left.
    lines(f, {{2, h - 2, w - 2, h - 2, 16},
              {1, h - 3, w - 2, h - 3, 10},
              {w - 2, 2, w - 2, h - 2, 5},
              {w - 3, 3, w - 3, h - 3, 0},
              {2, 1, w - 2, 1, -32},
              {1, 2, w - 2, 2, -24},
              {1, 2, 1, h - 2, -32},
              {2, 2, 2, h - 2, -22}});
  }
  // Any other state: the fill alone.
}

}  // namespace brindlemark
