#include "main_window/frm_main.h"


#include "basics/decimal_text.h"
#include "basics/joined_text.h"
#include "forms/font.h"
#include "main_window/cmd_save_settings.h"
#include "main_window/frame_caption.h"
#include "main_window/layout.h"
#include "main_window/layout_scale.h"
#include "main_window/lock_wait.h"
#include "main_window/main_window_resources.h"
#include "main_window/picture_box.h"

namespace brindlemark {

namespace {

constexpr wchar_t kClassName[] = L"BrindlemarkMain";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
// A file dropped on the window opens as if chosen in Menu, Open (the style is all that the drop
// needs at start; the shell's functions that read it are loaded on the first drop).
constexpr DWORD kExStyle = WS_EX_ACCEPTFILES;

constexpr int kTextId = 100;   // txt(0)..txt(3): 100..103
constexpr int kComboId = 200;  // Combo1..Combo4: 201..204
constexpr int kFrameId = 300;  // Frame1..Frame4: 301..304
constexpr int kSaveId = 400;
constexpr int kImage1Id = 401;

bool IsSameOrChild(HWND ancestor, HWND window) {
  return window != nullptr && (window == ancestor || IsChild(ancestor, window));
}

}  // namespace

frmMain::frmMain(FrmMainPrompts& prompts, bool endsProgram, ButtonXpSystem saveSystem)
    : prompts_(prompts), endsProgram_(endsProgram), saveSystem_(std::move(saveSystem)) {}

frmMain::~frmMain() {
  if (window_ != nullptr) DestroyWindow(window_);
}

RECT frmMain::ToPixels(int left, int top, int width, int height) const {
  using layout::TwipsToPixels;
  const int x = TwipsToPixels(left, layoutDpiX_);
  const int y = TwipsToPixels(top, layoutDpiY_);
  return RECT{x, y, x + TwipsToPixels(width, layoutDpiX_), y + TwipsToPixels(height, layoutDpiY_)};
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

  {
    const gdi::WindowDc screen(nullptr);
    dpiX_ = GetDeviceCaps(screen.get(), LOGPIXELSX);
    dpiY_ = GetDeviceCaps(screen.get(), LOGPIXELSY);
  }
  screenDpiY_ = dpiY_;
  if (dpi > 0) dpiX_ = dpiY_ = dpi;
  layoutDpiX_ = dpiX_;
  layoutDpiY_ = dpiY_;

  HMENU bar = CreateMenu();
  HMENU menu = CreatePopupMenu();
  if (bar == nullptr || menu == nullptr) return false;
  AppendMenuW(menu, MF_STRING, kMnuOpen, L"Open");
  // Offered once the open file holds what its last journaled change wrote (RefreshUndo).
  AppendMenuW(menu, MF_STRING | MF_GRAYED, kMnuUndo, UndoItemText(false));
  AppendMenuW(menu, MF_STRING | MF_GRAYED, kMnuReload, L"Reload");  // once a file is open
  AppendMenuW(menu, MF_STRING | MF_GRAYED, kMnuHistory, L"History\u2026");  // so too
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kMnuAbout, L"About Brindlemark");
  AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu), L"Menu");

  // Made at the design's size in the middle of the main work area first: the monitor, frame
  // and menu bar it gets there are what the layout's size is chosen for (SizeWindow then gives
  // it that size, centred again).
  RECT outer = ToPixels(0, 0, layout::kClientWidth, layout::kClientHeight);
  AdjustWindowRectEx(&outer, kStyle, TRUE, kExStyle);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  window_ = CreateWindowExW(kExStyle, kClassName, std::wstring(kCaption).c_str(), kStyle,
                            work.left + (work.right - work.left - width) / 2,
                            work.top + (work.bottom - work.top - height) / 2, width, height,
                            nullptr, bar, instance, this);
  if (window_ == nullptr) {
    DestroyMenu(bar);
    return false;
  }
  // On a monitor of its own DPI the window may start at another than the system's.
  if (dpi <= 0) {
    if (const int own = WindowDpi(window_); own > 0 && own != dpiY_) dpiX_ = dpiY_ = own;
  }
  (void)ChooseFontAndScale();  // the window had no font before
  if (!CreateControls()) return false;
  SizeWindow(true);
  return true;
}

// Made at their places with their fonts: a window not shown yet repaints nothing meanwhile.
bool frmMain::CreateControls() {
  auto asMenu = [](int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); };
  auto useFont = [this](HWND control) {
    if (font_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), 0);
  };
  auto create = [&](DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style,
                    const RECT& place, HWND parent, int id) {
    HWND control = CreateWindowExW(exStyle, className, text, style, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, parent,
                                   asMenu(id), instance_, nullptr);
    if (control != nullptr) useFont(control);
    return control;
  };
  for (size_t i = 0; i < 4; ++i) {
    const int n = static_cast<int>(i) + 1;
    const std::wstring caption = Joined({L"Team ", DecimalDigits(n)});
    // The frame and what it holds start disabled, so that they also look so.
    frame_[i] = create(0, L"BUTTON", caption.c_str(),
                       WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_GROUPBOX,
                       PlaceOf(layout::kFrames[i]), window_, kFrameId + n);
    if (frame_[i] == nullptr) return false;
    // A group box is the parent of its text box and list: their notifications go to frmMain.
    // Its procedure is replaced in place (not through the common controls' subclass, which
    // looks its data up on every message: a call to the window server under Wine).
    SetWindowLongPtrW(frame_[i], GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    frameSystemProc_[i] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        frame_[i], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&frmMain::FrameProc)));
    txt_[i] = create(WS_EX_CLIENTEDGE, L"EDIT", L"",
                     WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP | ES_AUTOHSCROLL,
                     PlaceOf(layout::kText), frame_[i], kTextId + static_cast<int>(i));
    if (txt_[i] == nullptr) return false;
    combo_[i] = create(0, L"COMBOBOX", L"",
                       WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP | WS_VSCROLL |
                           CBS_DROPDOWN | CBS_AUTOHSCROLL,
                       PlaceOf(layout::kCombo, layout::kComboDropDown), frame_[i], kComboId + n);
    if (combo_[i] == nullptr) return false;
  }
  FitFields();
  if (!CreateSaveButton()) return false;
  // Where the layout puts it, to the pixel (the host rounds its twips on its own).
  const RECT save = PlaceOf(layout::kSave);
  SetWindowPos(SaveButton(), nullptr, save.left, save.top, save.right - save.left,
               save.bottom - save.top, SWP_NOZORDER | SWP_NOACTIVATE);
  image1_ = PictureBox::Create(window_, kImage1Id, PlaceOf(layout::kImage1),
                               LoadGifResource(instance_, IDR_IMAGE1));
  return image1_ != nullptr;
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
  // Its twips and its font's points follow the layout's scale, as the window's own controls do.
  placement.dpiX = layoutDpiX_;
  placement.dpiY = layoutDpiY_;
  placement.ambientFont = forms::Font::Create();
  if (font_) {
    LOGFONTW logFont{};
    if (GetObjectW(font_.get(), sizeof(logFont), &logFont) != 0) {
      placement.ambientFont->SetName(logFont.lfFaceName);
      const int height = logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
      placement.ambientFont->SetSize(static_cast<float>(height) * 72.0f /
                                     static_cast<float>(layoutDpiY_));
    }
  }
  auto loaded = LoadButtonXp(placement, kCmdSaveSettings, saveSystem_);
  if (!loaded) {
    const std::string& why = loaded.error().message;
    createFailure_ =
        Joined({L"The Save button could not be made: ", std::wstring(why.begin(), why.end())});
    return false;
  }
  cmd_Save_ = *loaded;
  cmd_Save_.host->SetEventHandler(
      [this](std::wstring_view name, std::span<const EventArgument>) { cmd_Save_Event(name); });
  return true;
}

void frmMain::cmd_Save_Event(std::wstring_view name) {
  if (name == L"Click" && !LockWaitUnderWay()) Save();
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

LRESULT CALLBACK frmMain::FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* form = reinterpret_cast<const frmMain*>(GetWindowLongPtrW(frame, GWLP_USERDATA));
  WNDPROC system = nullptr;
  for (size_t i = 0; form != nullptr && i < form->frame_.size(); ++i) {
    if (form->frame_[i] == frame) system = form->frameSystemProc_[i];
  }
  if (system == nullptr) return DefWindowProcW(frame, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
      return SendMessageW(form->window_, message, wParam, lParam);
    case WM_PAINT:
      // A disabled frame paints itself once, its caption grey (main_window/frame_caption.h).
      if (!IsWindowEnabled(frame) && wParam == 0) {
        const gdi::PaintDc paint(frame);
        if (PaintDisabledFrame(frame, paint.get(), form->font_.get(), system)) return 0;
        return CallWindowProcW(system, frame, WM_PRINTCLIENT,
                               reinterpret_cast<WPARAM>(paint.get()), PRF_CLIENT);
      }
      break;
    case WM_PRINTCLIENT:
      if (!IsWindowEnabled(frame) &&
          PaintDisabledFrame(frame, reinterpret_cast<HDC>(wParam), form->font_.get(), system)) {
        return 0;
      }
      break;
    case WM_NCDESTROY:
      // The system's own procedure ends the window.
      SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(system));
      SetWindowLongPtrW(frame, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return CallWindowProcW(system, frame, message, wParam, lParam);
}

LRESULT frmMain::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // While a command waits for a lock the window answers what other programs send it, but no
  // other command starts, and the window does not close, under it.
  if (LockWaitUnderWay() && (message == WM_COMMAND || message == WM_CLOSE)) return 0;
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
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
    case WM_DPICHANGED: {
      RECT suggested{};
      if (lParam != 0) {
        suggested = *reinterpret_cast<const RECT*>(lParam);
      } else {
        GetWindowRect(window_, &suggested);
      }
      OnDpiChanged(LOWORD(wParam), HIWORD(wParam), suggested);
      return 0;
    }
    case WM_SETTINGCHANGE:
      // The text size (the message font) or the work area the window must fit in.
      if (wParam == SPI_SETNONCLIENTMETRICS || wParam == SPI_SETWORKAREA) LayOutAgain();
      // High contrast on or off: the system's colours change.
      if (wParam == SPI_SETHIGHCONTRAST) OnColoursChanged(WM_SYSCOLORCHANGE, 0, 0);
      break;
    case WM_DISPLAYCHANGE:
      LayOutAgain();
      break;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      OnColoursChanged(message, wParam, lParam);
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
  } else if (id == kMnuReload && code == 0) {
    mnuReload_Click();
  } else if (id == kMnuHistory && code == 0) {
    mnuHistory_Click();
  } else if (id == kMnuAbout && code == 0) {
    mnuAbout_Click();
  } else if (id >= kTextId && id < kTextId + 4 && code == EN_CHANGE) {
    // Every change of a box's text, typed or set: its list shows the box's team.
    ShowTeamOf(id - kTextId);
  } else if (id > kComboId && id <= kComboId + 4) {
    const int n = static_cast<int>(id) - kComboId;
    const size_t i = static_cast<size_t>(n - 1);
    switch (code) {
      case CBN_SELCHANGE:
        // The arrow keys choose in a closed list; in an open one they move the highlight, and
        // Return or a click chooses.
        if (!SendMessageW(combo_[i], CB_GETDROPPEDSTATE, 0, 0)) Combo_Click(n);
        break;
      case CBN_SELENDOK: Combo_Click(n); break;
      case CBN_EDITCHANGE: OnListTyped(i); break;
      case CBN_DROPDOWN: KeepTypedText(i); break;
      case CBN_KILLFOCUS: OnListLostFocus(n); break;
      default: break;
    }
  }
}

// A team name typed into the field counts as chosen; other text gives way to the box's team.
// Windows' list fields hide their selection without the focus; Wine's keep it shown, so that
// up to four fields looked focused at once. Tab into a list selects its text again.
void frmMain::OnListLostFocus(int n) {
  TakeListText(static_cast<size_t>(n - 1), true);
  SendMessageW(combo_[static_cast<size_t>(n - 1)], CB_SETEDITSEL, 0, MAKELPARAM(0xFFFF, 0));
}

// The suggested rectangle keeps the window where the user moved it; the layout is made again
// for the new DPI (fonts, every control, the Save button's surface, Image1) and the client area
// takes the layout's size from the suggested top-left corner.
void frmMain::OnDpiChanged(int dpiX, int dpiY, const RECT& suggested) {
  if (dpiX <= 0 || dpiY <= 0) return;
  dpiX_ = dpiX;
  dpiY_ = dpiY;
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  LayOutAgain();
}

namespace {
BOOL CALLBACK PassOn(HWND child, LPARAM parameter) {
  const MSG& message = *reinterpret_cast<const MSG*>(parameter);
  SendMessageW(child, message.message, message.wParam, message.lParam);
  return TRUE;
}
}  // namespace

// The system sends colour and theme changes to top-level windows only: every control below
// hears of it from here (the common controls renew their colours, the Save button's host paints
// its face again), Image1's picture takes the new face colour where it is transparent, and the
// whole window repaints.
void frmMain::OnColoursChanged(UINT message, WPARAM wParam, LPARAM lParam) {
  MSG passed{window_, message, wParam, lParam, 0, {}};
  EnumChildWindows(window_, PassOn, reinterpret_cast<LPARAM>(&passed));
  if (image1_ != nullptr) PictureBox::SetPicture(image1_, LoadGifResource(instance_, IDR_IMAGE1));
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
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

bool frmMain::TranslateShortcut(const MSG& message) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  if (GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0) return false;
  // A key held down repeats its press: one press, one command.
  const bool repeated = (message.lParam & (1 << 30)) != 0;
  if (control && message.wParam == 'S') {
    // The Save button's own command, and only while the button takes input.
    if (!repeated && cmd_Save_.button != nullptr && cmd_Save_.button->Enabled() != 0) Save();
    return true;
  }
  if (control && message.wParam == 'Z') {
    const UINT state = GetMenuState(GetMenu(window_), kMnuUndo, MF_BYCOMMAND);
    if (!repeated && state != static_cast<UINT>(-1) && (state & MF_GRAYED) == 0) mnuUndo_Click();
    return true;
  }
  if (!control && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)) {
    // Return in a list's field takes the team highlighted in its open drop-down, or a team name
    // typed there; Escape closes the drop-down and changes no box.
    for (size_t i = 0; i < 4; ++i) {
      if (!IsSameOrChild(combo_[i], message.hwnd)) continue;
      if (message.wParam == VK_ESCAPE) return EscapeInOpenList(i);
      if (!ReturnInOpenList(i)) TakeListText(i, false);
      return true;
    }
  }
  return false;
}

bool frmMain::TranslateKeyboard(const MSG& message) {
  if (window_ == nullptr || message.message != WM_KEYDOWN) return false;
  if (!IsSameOrChild(window_, message.hwnd)) return false;
  if (message.wParam != VK_TAB) return TranslateShortcut(message);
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
    // The text of a box or a list's field selected, as Tab gives it in a dialog, so that what is
    // typed replaces it (Wine's lists select theirs on the first focus only).
    if (k < 8 && k % 2 == 0) SendMessageW(next, EM_SETSEL, 0, -1);
    if (k < 8 && k % 2 == 1) SendMessageW(next, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
    return true;
  }
  return true;  // nothing else takes the focus: the key has no further use
}

}  // namespace brindlemark
