// The painters and the picture painter's kept looks are private; tests reach them through this
// friend of the control. Windows only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controls/button_xp/button_xp.h"

namespace brindlemark {

class PaintingProbe {
 public:
  static void DrawLine(Button_XP& b, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       uint32_t colour) {
    b.DrawLine(x1, y1, x2, y2, colour);
  }
  // Off: the control draws every picture look from its steps and keeps nothing.
  static void KeepPictureLooks(Button_XP& b, bool on) { b.pictureLooks_.SetKeeping(on); }
  // How many picture looks the control holds kept objects for.
  static size_t KeptPictureLooks(const Button_XP& b) { return b.pictureLooks_.Kept(); }
};

}  // namespace brindlemark
