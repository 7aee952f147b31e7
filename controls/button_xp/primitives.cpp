#include "controls/button_xp/primitives.h"

#include "basics/colour_value.h"
#include "basics/gdi_guards.h"
#include "controls/button_xp/button_xp.h"

namespace brindlemark {

COLORREF SysColorToRGB(uint32_t colour) {
  return ColourToRgb(colour, [](int index) { return GetSysColor(index); });
}

void PaintRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour,
               uint8_t fill) {
  // The DC's own brush in the colour: the solid brush each call needs, without making one.
  const COLORREF kept = SetDCBrushColor(dc, SysColorToRGB(colour));
  if (kept == CLR_INVALID) return;
  HBRUSH brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
  const RECT area{left, top, right, bottom};
  if (fill == 1) {
    FillRect(dc, &area, brush);
  } else {
    FrameRect(dc, &area, brush);
  }
  SetDCBrushColor(dc, kept);
}

void Button_XP::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (container_ == nullptr) return;
  HDC dc = container_->SurfaceDc();
  if (dc == nullptr) return;
  // The DC's own pen, a solid one-pixel pen, in the colour as it is (callers pass RGB): the pen
  // each line needs, without making and deleting one per line.
  const gdi::Selection pen(dc, GetStockObject(DC_PEN));
  if (!pen) return;
  const COLORREF keptColour = SetDCPenColor(dc, static_cast<COLORREF>(colour));
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);  // the end point stays undrawn
  SetDCPenColor(dc, keptColour);
}

}  // namespace brindlemark
