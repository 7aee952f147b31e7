#include "controls/button_xp/primitives.h"

#include "basics/colour_value.h"
#include "controls/button_xp/button_xp.h"

namespace brindlemark {

COLORREF SysColorToRGB(uint32_t colour) {
  return ColourToRgb(colour, [](int index) { return GetSysColor(index); });
}

void PaintRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour,
               uint8_t fill) {
  HBRUSH brush = CreateSolidBrush(SysColorToRGB(colour));
  if (brush == nullptr) return;
  const RECT area{left, top, right, bottom};
  if (fill == 1) {
    FillRect(dc, &area, brush);
  } else {
    FrameRect(dc, &area, brush);
  }
  DeleteObject(brush);
}

void Button_XP::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (container_ == nullptr) return;
  HDC dc = container_->SurfaceDc();
  // The colour goes to the pen as it is: callers pass RGB.
  HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour));
  if (dc == nullptr || pen == nullptr) {
    if (pen != nullptr) DeleteObject(pen);
    return;
  }
  HGDIOBJ kept = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);  // the end point stays undrawn
  if (kept != nullptr) SelectObject(dc, kept);
  DeleteObject(pen);
}

}  // namespace brindlemark
