#include "main_window/frame_caption.h"

#include <uxtheme.h>
#include <vsstyle.h>
#include <vssym32.h>

#include <optional>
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
  SystemFunction<decltype(&DrawThemeText)> drawThemeText =
      LoadSystemFunctionAs<decltype(&DrawThemeText)>(L"uxtheme.dll", "DrawThemeText");
};

const ThemeCalls& Theme() {
  static const ThemeCalls calls;
  return calls;
}

// The box's theme when it draws every caption in one colour, its disabled caption having no
// colour of its own; nothing when it has, or when the box is not themed.
HTHEME ThemeWithoutDisabledCaption(HWND frame) {
  const ThemeCalls& theme = Theme();
  if (!theme.getWindowTheme || !theme.getThemeColor || !theme.drawThemeText) return nullptr;
  HTHEME handle = theme.getWindowTheme.call(frame);
  if (handle == nullptr) return nullptr;
  COLORREF normal = 0;
  COLORREF disabled = 0;
  if (FAILED(theme.getThemeColor.call(handle, BP_GROUPBOX, GBS_NORMAL, TMT_TEXTCOLOR, &normal)) ||
      FAILED(theme.getThemeColor.call(handle, BP_GROUPBOX, GBS_DISABLED, TMT_TEXTCOLOR,
                                      &disabled)) ||
      normal != disabled) {
    return nullptr;
  }
  return handle;
}

// The box's caption as the window holds it, read without a message: each message to a box
// passes through its subclass, which looks its data up again (a call to the window server
// under Wine).
std::wstring CaptionOf(HWND frame) {
  std::wstring text(64, L'\0');
  for (;;) {
    const int got = InternalGetWindowText(frame, text.data(), static_cast<int>(text.size()));
    if (got < 0 || static_cast<size_t>(got) + 1 < text.size()) {
      text.resize(static_cast<size_t>(got > 0 ? got : 0));
      return text;
    }
    text.resize(text.size() * 2);  // it may have been cut: read it again with room to spare
  }
}

// A group box's caption is one left-aligned line, drawn without clipping to its rectangle.
constexpr UINT kCaptionFormat = DT_NOCLIP | DT_SINGLELINE;

// Where the themed group box puts its caption: its label area is the client area 7 pixels in
// at the sides and 1 pixel out at the top, and the text's own rectangle (its size in the box's
// font) sits 1 pixel inside that area's top-left corner.
RECT CaptionRect(HDC dc, HFONT font, const RECT& client, const std::wstring& caption) {
  constexpr int kLabelInset = 7;
  constexpr int kTextMargin = 1;
  RECT size{0, 0, client.right - client.left - 2 * kLabelInset, 0};
  {
    const gdi::Selection selected(dc, font);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &size,
              kCaptionFormat | DT_CALCRECT);
  }
  const int left = client.left + kLabelInset + kTextMargin;
  const int top = client.top - 1 + kTextMargin;
  return RECT{left, top, left + size.right - size.left, top + size.bottom - size.top};
}

// The DC's clipping and meta region as they were, given back with the hold.
class SavedDc {
 public:
  explicit SavedDc(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
  ~SavedDc() {
    if (saved_ != 0) RestoreDC(dc_, saved_);
  }
  SavedDc(const SavedDc&) = delete;
  SavedDc& operator=(const SavedDc&) = delete;

 private:
  HDC dc_;
  int saved_;
};

}  // namespace

bool PaintDisabledFrame(HWND frame, HDC dc, HFONT font, WNDPROC system) {
  HTHEME theme = ThemeWithoutDisabledCaption(frame);
  if (theme == nullptr || dc == nullptr) return false;
  const std::wstring caption = CaptionOf(frame);
  if (caption.empty()) return false;  // nothing to grey: the system's own drawing
  RECT client{};
  GetClientRect(frame, &client);
  const RECT text = CaptionRect(dc, font, client, caption);
  {
    // The system's drawing of the box, all but its caption: a meta region stays in force over
    // the clipping the system selects for itself.
    const SavedDc saved(dc);
    ExcludeClipRect(dc, text.left, text.top, text.right, text.bottom);
    SetMetaRgn(dc);
    CallWindowProcW(system, frame, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  }
  // The caption as the system draws it there, over the brush its parent gives static text, in
  // the theme's greyed text.
  HWND parent = GetParent(frame);
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(parent != nullptr ? parent : frame,
                                                     WM_CTLCOLORSTATIC,
                                                     reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(frame)));
  const SavedDc saved(dc);
  IntersectClipRect(dc, text.left, text.top, text.right, text.bottom);
  FillRect(dc, &text, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
  const gdi::Selection selected(dc, font);
  RECT place = text;
  Theme().drawThemeText.call(theme, dc, BP_GROUPBOX, GBS_DISABLED, caption.c_str(),
                             static_cast<int>(caption.size()), kCaptionFormat, DTT_GRAYED,
                             &place);
  return true;
}

}  // namespace brindlemark
