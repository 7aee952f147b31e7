#include "main_window/frame_caption.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vsstyle.h>
#include <vssym32.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "basics/gdi_guards.h"
#include "basics/system_library.h"

namespace brindlemark {

namespace {

// The theme's functions; uxtheme.dll is in the process already with the common controls 6.
struct ThemeCalls {
  SystemFunction<HTHEME(WINAPI*)(HWND)> getWindowTheme =
      LoadSystemFunctionAs<HTHEME(WINAPI*)(HWND)>(L"uxtheme.dll", "GetWindowTheme");
  SystemFunction<HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*)> getThemeColor =
      LoadSystemFunctionAs<HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*)>(L"uxtheme.dll",
                                                                              "GetThemeColor");
};

// The colour the box's theme draws every caption in, when its disabled caption has no colour of
// its own; nothing when it has, or when the box is not themed.
std::optional<COLORREF> SameCaptionColour(HWND frame) {
  static const ThemeCalls theme;
  if (!theme.getWindowTheme || !theme.getThemeColor) return std::nullopt;
  HTHEME handle = theme.getWindowTheme.call(frame);
  if (handle == nullptr) return std::nullopt;
  COLORREF normal = 0;
  COLORREF disabled = 0;
  if (FAILED(theme.getThemeColor.call(handle, BP_GROUPBOX, GBS_NORMAL, TMT_TEXTCOLOR, &normal)) ||
      FAILED(theme.getThemeColor.call(handle, BP_GROUPBOX, GBS_DISABLED, TMT_TEXTCOLOR,
                                      &disabled)) ||
      normal != disabled) {
    return std::nullopt;
  }
  return normal;
}

// The columns of a caption's band that hold its text, first and last included.
struct CaptionColumns {
  int first;
  int last;
};

// The pixels (0x00RRGGBB, `width` a row) of a caption drawn in `text` over `face`: the text's
// own pixels, and the smoothed ones between the two colours, take the same share of `grey`
// instead. Only the columns that hold the text itself (pixels at least three quarters of the
// way to `text`, and one column either side for smoothing) are changed, so that the frame's
// line, a shade between the two as well, stays. The columns changed, or nothing without text.
std::optional<CaptionColumns> GreyCaptionPixels(std::span<std::uint32_t> pixels, int width,
                                                COLORREF text, COLORREF face, COLORREF grey) {
  auto channel = [](std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
  };
  const int textRgb[3] = {GetRValue(text), GetGValue(text), GetBValue(text)};
  const int faceRgb[3] = {GetRValue(face), GetGValue(face), GetBValue(face)};
  const int greyRgb[3] = {GetRValue(grey), GetGValue(grey), GetBValue(grey)};
  // The channel that tells text from face best measures how far a pixel is toward the text.
  int widest = 0;
  for (int c = 1; c < 3; ++c) {
    if (std::abs(textRgb[c] - faceRgb[c]) > std::abs(textRgb[widest] - faceRgb[widest])) {
      widest = c;
    }
  }
  const int span = textRgb[widest] - faceRgb[widest];
  if (span == 0 || width <= 0) return std::nullopt;
  constexpr int kShifts[3] = {16, 8, 0};  // red, green, blue in 0x00RRGGBB
  // How far toward the text, 0..256, or -1 for a pixel off the line between face and text.
  auto share = [&](std::uint32_t pixel) {
    const int a = (channel(pixel, kShifts[widest]) - faceRgb[widest]) * 256 / span;
    if (a < 0 || a > 256) return -1;
    for (int c = 0; c < 3; ++c) {
      const int expected = faceRgb[c] + (textRgb[c] - faceRgb[c]) * a / 256;
      if (std::abs(channel(pixel, kShifts[c]) - expected) > 8) return -1;
    }
    return a;
  };
  const size_t rows = pixels.size() / static_cast<size_t>(width);
  int first = width;
  int last = -1;
  for (size_t row = 0; row < rows; ++row) {
    for (int x = 0; x < width; ++x) {
      if (share(pixels[row * static_cast<size_t>(width) + static_cast<size_t>(x)]) >= 192) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  if (last < 0) return std::nullopt;
  first = std::max(0, first - 1);
  last = std::min(width - 1, last + 1);
  for (size_t row = 0; row < rows; ++row) {
    for (int x = first; x <= last; ++x) {
      std::uint32_t& pixel = pixels[row * static_cast<size_t>(width) + static_cast<size_t>(x)];
      const int a = share(pixel);
      if (a <= 0) continue;
      std::uint32_t mixed = 0;
      for (int c = 0; c < 3; ++c) {
        const int value = faceRgb[c] + (greyRgb[c] - faceRgb[c]) * a / 256;
        mixed |= static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << kShifts[c];
      }
      pixel = mixed;
    }
  }
  return CaptionColumns{first, last};
}

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

}  // namespace

void GreyDisabledFrameCaption(HWND frame, HDC dc) {
  const std::optional<COLORREF> textColour = SameCaptionColour(frame);
  if (!textColour) return;
  const std::wstring caption = TextOf(frame);
  if (caption.empty()) return;
  RECT client{};
  GetClientRect(frame, &client);

  const gdi::MemoryDc memory(dc);
  if (!memory) return;
  TEXTMETRICW metrics{};
  SIZE extent{};
  {
    const gdi::Selection font(memory.get(),
                              reinterpret_cast<HGDIOBJ>(SendMessageW(frame, WM_GETFONT, 0, 0)));
    GetTextMetricsW(memory.get(), &metrics);
    GetTextExtentPoint32W(memory.get(), caption.c_str(), static_cast<int>(caption.size()),
                          &extent);
  }
  // The caption's band: a line of the font at the top, with the frame's margin before the text
  // (a few pixels; a line height is ample).
  const int width = std::min<int>(client.right, extent.cx + 2 * metrics.tmHeight);
  const int height = std::min<int>(client.bottom, metrics.tmHeight + 2);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const gdi::OwnedBitmap band(width > 0 && height > 0
                                  ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                                  : nullptr);
  if (!band || bits == nullptr) return;
  const gdi::Selection selected(memory.get(), band.get());
  // The box as the system draws it, over the face it stands on: its caption in textColour,
  // smoothed edges in shades between the two.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const RECT whole{0, 0, width, height};
  FillRect(memory.get(), &whole, GetSysColorBrush(COLOR_BTNFACE));
  DefSubclassProc(frame, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.get()), PRF_CLIENT);
  GdiFlush();

  const std::span<std::uint32_t> pixels(static_cast<std::uint32_t*>(bits),
                                        static_cast<size_t>(width) * static_cast<size_t>(height));
  const std::optional<CaptionColumns> columns =
      GreyCaptionPixels(pixels, width, *textColour, face, GetSysColor(COLOR_GRAYTEXT));
  if (columns) {
    BitBlt(dc, columns->first, 0, columns->last - columns->first + 1, height, memory.get(),
           columns->first, 0, SRCCOPY);
  }
}

}  // namespace brindlemark
