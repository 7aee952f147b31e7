// frmMain's layout at the window's DPI and the system's text size: the system's message font
// made for the window's DPI, the DPI the twips layout becomes pixels by (layout::LayoutDpi: the
// layout grows with the text, as a dialog's units grow with its font, and stays within the work
// area), and every control placed, sized and given its font at it.
#include "main_window/layout_scale.h"

#include <commctrl.h>

#include <string_view>

#include "basics/system_library.h"
#include "main_window/frm_main.h"
#include "main_window/layout.h"

namespace brindlemark {

namespace {

// The widest identifier: digits are equally wide in the system's fonts.
constexpr std::wstring_view kWidestIdentifier = L"-32768";

// A font's character height in pixels (its cell less the internal leading): what its size in
// points comes to.
int TextPixels(HFONT font) {
  const gdi::WindowDc dc(nullptr);
  if (!dc) return 0;
  const gdi::Selection selected(dc.get(), font);
  TEXTMETRICW metrics{};
  const bool measured = GetTextMetricsW(dc.get(), &metrics) != FALSE;
  return measured ? metrics.tmHeight - metrics.tmInternalLeading : 0;
}

RECT WorkAreaOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) return info.rcWork;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// What the window adds around its client area: border, caption and menu bar, as it has them.
SIZE FrameAround(HWND window) {
  RECT outer{};
  RECT client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  return SIZE{(outer.right - outer.left) - client.right,
              (outer.bottom - outer.top) - client.bottom};
}

void Place(HWND control, const RECT& place) {
  SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow =
      LoadSystemFunctionAs<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
  return getDpiForWindow ? static_cast<int>(getDpiForWindow.call(window)) : 0;
}

gdi::OwnedFont frmMain::ChooseFontAndScale() {
  gdi::OwnedFont previous;
  HFONT chosen = nullptr;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    // The system's fonts are made for its own DPI; this window may be on a monitor of another.
    LOGFONTW message = metrics.lfMessageFont;
    message.lfHeight = MulDiv(message.lfHeight, dpiY_, screenDpiY_);
    chosen = CreateFontIndirectW(&message);
  }
  // No new font: the controls keep the one they hold, and nothing is handed back to be deleted.
  if (chosen != nullptr) {
    previous = std::move(font_);
    font_.Reset(chosen);
  }
  const int text = font_ ? TextPixels(font_.get()) : 0;
  const RECT work = WorkAreaOf(window_);
  const SIZE frame = FrameAround(window_);
  layoutDpiY_ = layout::LayoutDpi(dpiY_, text, work.right - work.left - frame.cx,
                                  work.bottom - work.top - frame.cy);
  layoutDpiX_ = MulDiv(layoutDpiY_, dpiX_, dpiY_);
  return previous;
}

RECT frmMain::PlaceOf(const layout::TwipsRect& twips, int extraHeight) const {
  return ToPixels(twips.left, twips.top, twips.width, twips.height + extraHeight);
}

void frmMain::PlaceControls() {
  auto useFont = [this](HWND control) {
    if (font_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  };
  for (size_t i = 0; i < 4; ++i) {
    useFont(frame_[i]);
    Place(frame_[i], PlaceOf(layout::kFrames[i]));
    useFont(txt_[i]);
    Place(txt_[i], PlaceOf(layout::kText));
    useFont(combo_[i]);
    Place(combo_[i], PlaceOf(layout::kCombo, layout::kComboDropDown));
  }
  FitFields();

  if (cmd_Save_.host != nullptr) {
    // Its surface font (points) and its size in twips follow the same scale; the place is ours.
    cmd_Save_.host->SetDpi(layoutDpiX_, layoutDpiY_);
    Place(SaveButton(), PlaceOf(layout::kSave));
  }
  if (image1_ != nullptr) Place(image1_, PlaceOf(layout::kImage1));
}

void frmMain::FitFields() {
  for (HWND list : combo_) {
    // The field's height follows the font; bring it to the layout's height.
    const int wanted = layout::TwipsToPixels(layout::kCombo.height, layoutDpiY_);
    RECT field{};
    GetWindowRect(list, &field);
    const int difference = wanted - (field.bottom - field.top);
    if (difference != 0) {
      const LRESULT item = SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
      if (item != CB_ERR && item + difference > 0) {
        SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item + difference);
      }
    }
  }
  FitIdentifierBoxes();
}

// The identifier boxes are 615 twips wide by design, which the system's font and margins may
// not leave room for: a whole "-32768" must show. The margins go first, then the font shrinks a
// pixel at a time until the text and the caret after it fit. The boxes hold the window's font
// when this starts.
void frmMain::FitIdentifierBoxes() {
  textFont_.Reset();
  for (HWND box : txt_) SendMessageW(box, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  HWND box = txt_[0];
  RECT format{};
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  const int room = format.right - format.left - 1;  // one pixel for the caret
  LOGFONTW logFont{};
  HFONT current = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
  if (current == nullptr || GetObjectW(current, sizeof(logFont), &logFont) == 0) return;
  {
    const gdi::WindowDc dc(box);
    if (!dc) return;
    auto width = [&](HFONT font) {
      const gdi::Selection selected(dc.get(), font);
      SIZE extent{};
      GetTextExtentPoint32W(dc.get(), kWidestIdentifier.data(),
                            static_cast<int>(kWidestIdentifier.size()), &extent);
      return extent.cx;
    };
    const int minimum = MulDiv(8, dpiY_, 96);  // below this, digits are no longer readable
    int height = logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
    HFONT measured = current;
    while (width(measured) > room && height > minimum) {
      --height;
      logFont.lfHeight = logFont.lfHeight < 0 ? -height : height;
      HFONT smaller = CreateFontIndirectW(&logFont);
      if (smaller == nullptr) break;
      textFont_.Reset(smaller);
      measured = smaller;
    }
  }
  if (textFont_) {
    for (HWND each : txt_) {
      SendMessageW(each, WM_SETFONT, reinterpret_cast<WPARAM>(textFont_.get()), TRUE);
      SendMessageW(each, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    }
  }
}

void frmMain::SizeWindow(bool centre) {
  const int width = layout::TwipsToPixels(layout::kClientWidth, layoutDpiX_);
  const int height = layout::TwipsToPixels(layout::kClientHeight, layoutDpiY_);
  const RECT work = WorkAreaOf(window_);
  // Twice at most: a menu bar may take another height once the window has its new width.
  for (int round = 0; round < 2; ++round) {
    const SIZE frame = FrameAround(window_);
    const int outerWidth = width + frame.cx;
    const int outerHeight = height + frame.cy;
    RECT outer{};
    GetWindowRect(window_, &outer);
    int x = outer.left;
    int y = outer.top;
    if (centre) {
      x = work.left + (work.right - work.left - outerWidth) / 2;
      y = work.top + (work.bottom - work.top - outerHeight) / 2;
    } else {
      // Where it was, moved back inside the work area as far as it reaches out of it.
      if (x + outerWidth > work.right) x = work.right - outerWidth;
      if (y + outerHeight > work.bottom) y = work.bottom - outerHeight;
      if (x < work.left) x = work.left;
      if (y < work.top) y = work.top;
    }
    if (x != outer.left || y != outer.top || outerWidth != outer.right - outer.left ||
        outerHeight != outer.bottom - outer.top) {
      SetWindowPos(window_, nullptr, x, y, outerWidth, outerHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT client{};
    GetClientRect(window_, &client);
    if (client.right == width && client.bottom == height) break;
  }
}

void frmMain::LayOutAgain() {
  if (window_ == nullptr || frame_[0] == nullptr) return;  // the controls are not made yet
  {
    // The font replaced goes once every control holds the new one.
    const gdi::OwnedFont retired = ChooseFontAndScale();
    PlaceControls();
  }
  SizeWindow(false);
}

}  // namespace brindlemark
