#include "main_window/frm_main.h"

#include <commctrl.h>

#include "basics/decimal_text.h"
#include "forms/font.h"
#include "main_window/cmd_save_settings.h"
#include "main_window/layout.h"
#include "main_window/main_window_resources.h"
#include "main_window/picture_box.h"

namespace brindlemark {

namespace {

constexpr wchar_t kClassName[] = L"BrindlemarkMain";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = 0;

constexpr int kTextId = 100;   // txt(0)..txt(3): 100..103
constexpr int kComboId = 200;  // Combo1..Combo4: 201..204
constexpr int kFrameId = 300;  // Frame1..Frame4: 301..304
constexpr int kSaveId = 400;
constexpr int kImage1Id = 401;
constexpr UINT_PTR kFrameSubclass = 1;

// The height a drop-down list may take below its field when opened: all eight teams.
constexpr int kDropDownTwips = 8 * 240;

// The widest identifier: digits are equally wide in the system's fonts.
constexpr std::wstring_view kWidestIdentifier = L"-32768";

bool IsSameOrChild(HWND ancestor, HWND window) {
  return window != nullptr && (window == ancestor || IsChild(ancestor, window));
}

}  // namespace

frmMain::frmMain(FrmMainPrompts& prompts, bool endsProgram)
    : prompts_(prompts), endsProgram_(endsProgram) {}

frmMain::~frmMain() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
  if (textFont_ != nullptr) DeleteObject(textFont_);
}

RECT frmMain::ToPixels(int left, int top, int width, int height) const {
  using layout::TwipsToPixels;
  const int x = TwipsToPixels(left, dpiX_);
  const int y = TwipsToPixels(top, dpiY_);
  return RECT{x, y, x + TwipsToPixels(width, dpiX_), y + TwipsToPixels(height, dpiY_)};
}

bool frmMain::Create(HINSTANCE instance, int dpi) {
  instance_ = instance;
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (!GetClassInfoExW(instance, kClassName, &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &frmMain::WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0) return false;
  }

  HDC screen = GetDC(nullptr);
  dpiX_ = GetDeviceCaps(screen, LOGPIXELSX);
  dpiY_ = GetDeviceCaps(screen, LOGPIXELSY);
  screenDpiY_ = dpiY_;
  ReleaseDC(nullptr, screen);
  if (dpi > 0) dpiX_ = dpiY_ = dpi;

  HMENU bar = CreateMenu();
  HMENU menu = CreatePopupMenu();
  if (bar == nullptr || menu == nullptr) return false;
  AppendMenuW(menu, MF_STRING, kMnuOpen, L"Open");
  // Offered once the open file holds what its last journaled change wrote (RefreshUndo).
  AppendMenuW(menu, MF_STRING | MF_GRAYED, kMnuUndo, L"Undo Save");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kMnuAbout, L"About Brindlemark");
  AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu), L"Menu");

  const RECT client = ToPixels(0, 0, layout::kClientWidth, layout::kClientHeight);
  RECT outer = client;
  AdjustWindowRectEx(&outer, kStyle, TRUE, kExStyle);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int x = work.left + (work.right - work.left - width) / 2;
  const int y = work.top + (work.bottom - work.top - height) / 2;

  window_ = CreateWindowExW(kExStyle, kClassName, std::wstring(kCaption).c_str(), kStyle, x, y,
                            width, height, nullptr, bar, instance, this);
  if (window_ == nullptr) {
    DestroyMenu(bar);
    return false;
  }

  // The menu bar's real height is known only now: make the client area exactly the designed size.
  RECT got{};
  GetClientRect(window_, &got);
  const int dw = client.right - got.right;
  const int dh = client.bottom - got.bottom;
  if (dw != 0 || dh != 0) {
    SetWindowPos(window_, nullptr, x - dw / 2, y - dh / 2, width + dw, height + dh,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return CreateControls();
}

bool frmMain::CreateControls() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    LOGFONTW message = metrics.lfMessageFont;
    message.lfHeight = MulDiv(message.lfHeight, dpiY_, screenDpiY_);
    font_ = CreateFontIndirectW(&message);
  }
  auto useFont = [this](HWND control) {
    if (font_ != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), 0);
  };
  auto asMenu = [](int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); };

  for (size_t i = 0; i < 4; ++i) {
    const int n = static_cast<int>(i) + 1;
    const layout::TwipsRect& f = layout::kFrames[i];
    const RECT fr = ToPixels(f.left, f.top, f.width, f.height);
    const std::wstring caption = L"Team " + DecimalText(n);
    // The frame and what it holds start disabled, so that they also look so.
    frame_[i] = CreateWindowExW(0, L"BUTTON", caption.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_GROUPBOX, fr.left,
                                fr.top, fr.right - fr.left, fr.bottom - fr.top, window_,
                                asMenu(kFrameId + n), instance_, nullptr);
    if (frame_[i] == nullptr) return false;
    useFont(frame_[i]);
    // A group box is the parent of its text box and list: their notifications go to frmMain.
    SetWindowSubclass(frame_[i], &frmMain::FrameProc, kFrameSubclass,
                      reinterpret_cast<DWORD_PTR>(this));

    const layout::TwipsRect& t = layout::kText;
    const RECT tr = ToPixels(t.left, t.top, t.width, t.height);
    txt_[i] = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                              WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP | ES_AUTOHSCROLL,
                              tr.left, tr.top, tr.right - tr.left, tr.bottom - tr.top, frame_[i],
                              asMenu(kTextId + static_cast<int>(i)), instance_, nullptr);
    if (txt_[i] == nullptr) return false;
    useFont(txt_[i]);

    const layout::TwipsRect& c = layout::kCombo;
    const RECT cr = ToPixels(c.left, c.top, c.width, c.height + kDropDownTwips);
    combo_[i] = CreateWindowExW(0, L"COMBOBOX", L"",
                                WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP | WS_VSCROLL |
                                    CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                cr.left, cr.top, cr.right - cr.left, cr.bottom - cr.top, frame_[i],
                                asMenu(kComboId + n), instance_, nullptr);
    if (combo_[i] == nullptr) return false;
    useFont(combo_[i]);
    // The field's height follows the font; bring it to the designed height.
    const int wanted = layout::TwipsToPixels(c.height, dpiY_);
    RECT field{};
    GetWindowRect(combo_[i], &field);
    const int difference = wanted - (field.bottom - field.top);
    if (difference != 0) {
      const LRESULT item = SendMessageW(combo_[i], CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
      if (item != CB_ERR && item + difference > 0) {
        SendMessageW(combo_[i], CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item + difference);
      }
    }
  }

  FitIdentifierBoxes();
  if (!CreateSaveButton()) return false;

  const layout::TwipsRect& im = layout::kImage1;
  image1_ = PictureBox::Create(window_, kImage1Id, ToPixels(im.left, im.top, im.width, im.height),
                               LoadGifResource(instance_, IDR_IMAGE1));
  return image1_ != nullptr;
}

// The identifier boxes are 615 twips wide by design, which the system's font and margins may
// not leave room for: a whole "-32768" must show. The margins go first, then the font shrinks a
// pixel at a time until the text and the caret after it fit.
void frmMain::FitIdentifierBoxes() {
  for (HWND box : txt_) SendMessageW(box, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  HWND box = txt_[0];
  RECT format{};
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  const int room = format.right - format.left - 1;  // one pixel for the caret
  LOGFONTW logFont{};
  HFONT current = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
  if (current == nullptr || GetObjectW(current, sizeof(logFont), &logFont) == 0) return;
  HDC dc = GetDC(box);
  if (dc == nullptr) return;
  auto width = [&](HFONT font) {
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, kWidestIdentifier.data(), static_cast<int>(kWidestIdentifier.size()),
                          &extent);
    SelectObject(dc, old);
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
    if (textFont_ != nullptr) DeleteObject(textFont_);
    textFont_ = measured = smaller;
  }
  ReleaseDC(box, dc);
  if (textFont_ != nullptr) {
    for (HWND each : txt_) {
      SendMessageW(each, WM_SETFONT, reinterpret_cast<WPARAM>(textFont_), 0);
      SendMessageW(each, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    }
  }
}

// The Save button: a Button_XP placed at its designed rectangle and loaded from the window's
// stored design. Its Click runs Save; no other event of it is handled.
bool frmMain::CreateSaveButton() {
  const layout::TwipsRect& s = layout::kSave;
  forms::UserControlPlacement placement;
  placement.parent = window_;
  placement.left = static_cast<float>(s.left);
  placement.top = static_cast<float>(s.top);
  placement.width = static_cast<float>(s.width);
  placement.height = static_cast<float>(s.height);
  placement.controlId = kSaveId;
  placement.displayName = L"cmd_Save";
  placement.ambientFont = forms::Font::Create();
  if (font_ != nullptr) {
    LOGFONTW logFont{};
    if (GetObjectW(font_, sizeof(logFont), &logFont) != 0) {
      placement.ambientFont->SetName(logFont.lfFaceName);
      const int height = logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
      placement.ambientFont->SetSize(static_cast<float>(height) * 72.0f / static_cast<float>(dpiY_));
    }
  }
  auto loaded = LoadButtonXp(placement, kCmdSaveSettings);
  if (!loaded) {
    createFailure_ = L"The Save button could not be made: " +
                     std::wstring(loaded.error().message.begin(), loaded.error().message.end());
    return false;
  }
  cmd_Save_ = *loaded;
  cmd_Save_.host->SetEventHandler(
      [this](std::wstring_view name, std::span<const EventArgument>) { cmd_Save_Event(name); });
  return true;
}

void frmMain::cmd_Save_Event(std::wstring_view name) {
  if (name == L"Click") Save();
}

// The Save button's one place of enabling: through the control's Enabled property, which
// repaints it.
void frmMain::SetSaveEnabled(bool enabled) {
  if (cmd_Save_.button != nullptr) cmd_Save_.button->SetEnabled(enabled ? kTrue : kFalse);
}

LRESULT CALLBACK frmMain::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* self = static_cast<frmMain*>(create->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<frmMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT CALLBACK frmMain::FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR data) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
      return SendMessageW(reinterpret_cast<frmMain*>(data)->window_, message, wParam, lParam);
    case WM_NCDESTROY:
      RemoveWindowSubclass(frame, &frmMain::FrameProc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(frame, message, wParam, lParam);
}

LRESULT frmMain::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != window_ && IsSameOrChild(window_, focus)) lastFocus_ = focus;
      } else if (lastFocus_ != nullptr && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case WM_SETTINGCHANGE:
    case WM_DPICHANGED:
    case WM_DISPLAYCHANGE:
      // These reach top-level windows only; the Save button's host keeps the screen's DPI.
      forms::UserControlHost::ForwardMetricsChange(window_, message, wParam, lParam);
      break;
    case WM_CLOSE:
      if (!MayDropChanges()) return 0;  // typed changes are never dropped without a question
      break;
    case WM_DESTROY:
      if (endsProgram_) PostQuitMessage(0);
      break;
    case WM_NCDESTROY: {
      LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      return result;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void frmMain::OnCommand(UINT id, UINT code) {
  if (id == kMnuOpen && code == 0) {
    mnuOpen_Click();
  } else if (id == kMnuUndo && code == 0) {
    mnuUndo_Click();
  } else if (id == kMnuAbout && code == 0) {
    mnuAbout_Click();
  } else if (id > kComboId && id <= kComboId + 4 && code == CBN_SELCHANGE) {
    Combo_Click(static_cast<int>(id) - kComboId);
  }
}

bool frmMain::TakesFocus(size_t orderIndex) const {
  HWND control = orderIndex < 8 ? (orderIndex % 2 == 0 ? txt_[orderIndex / 2]
                                                       : combo_[orderIndex / 2])
                                : SaveButton();
  // A child of a disabled frame still says it is enabled: the frame decides.
  HWND frame = orderIndex < 8 ? frame_[orderIndex / 2] : nullptr;
  return control != nullptr && IsWindowVisible(control) && IsWindowEnabled(control) &&
         (frame == nullptr || IsWindowEnabled(frame));
}

bool frmMain::TranslateKeyboard(const MSG& message) {
  if (window_ == nullptr || message.message != WM_KEYDOWN || message.wParam != VK_TAB) {
    return false;
  }
  if (!IsSameOrChild(window_, message.hwnd)) return false;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;

  // The focus order: txt(0), Combo1, txt(1), Combo2, ..., Combo4, cmd_Save.
  constexpr size_t kCount = 9;
  auto controlAt = [this](size_t k) {
    return k < 8 ? (k % 2 == 0 ? txt_[k / 2] : combo_[k / 2]) : SaveButton();
  };
  HWND focus = GetFocus();
  size_t current = kCount;  // none of ours has the focus yet
  for (size_t k = 0; k < kCount; ++k) {
    if (IsSameOrChild(controlAt(k), focus)) {
      current = k;
      if (k % 2 == 1 && k < 8 && SendMessageW(controlAt(k), CB_GETDROPPEDSTATE, 0, 0)) {
        SendMessageW(controlAt(k), CB_SHOWDROPDOWN, FALSE, 0);
      }
      break;
    }
  }
  const bool backwards = GetKeyState(VK_SHIFT) < 0;
  for (size_t step = 1; step <= kCount; ++step) {
    size_t k;
    if (current == kCount) {
      k = backwards ? kCount - step : step - 1;
    } else {
      k = backwards ? (current + kCount - step) % kCount : (current + step) % kCount;
    }
    if (k == current || !TakesFocus(k)) continue;
    HWND next = controlAt(k);
    SetFocus(next);
    if (k < 8 && k % 2 == 0) SendMessageW(next, EM_SETSEL, 0, -1);
    return true;
  }
  return true;  // nothing else takes the focus: the key has no further use
}

}  // namespace brindlemark
