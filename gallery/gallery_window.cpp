/*
 * Shows a fixed grid of live buttons in one window, a row for each style and a column for each
 * look, with headings and a status line painted by the window itself. Creation runs in a set
 * order: window class, pictures, window, label font, buttons. Messages reach the object through a
 * pointer stored with the window, from WM_NCCREATE until WM_DESTROY. A click on a button stores
 * its name and invalidates the status line, which the next paint draws. The message loop offers
 * each message to the Tab handling, which walks the hosts in the order they were created.
 */
#include "gallery/gallery_window.h"

#include <array>

#include "controls/button_xp/button_xp.h"
#include "forms/font.h"
#include "forms/picture.h"
#include "gallery/gallery_art.h"

namespace brindlemark::gallery {
namespace {

constexpr wchar_t kClassName[] = L"BrindlemarkButtonXpGallery";

// The grid, in pixels of the client area (96 dpi; twips are 15 to the pixel).
constexpr int kLabelWidth = 110;
constexpr int kHeaderHeight = 30;
constexpr int kCellWidth = 122;
constexpr int kCellHeight = 40;
constexpr int kButtonWidth = 112;
constexpr int kButtonHeight = 30;
constexpr int kStatusHeight = 30;
constexpr int kTwipsPerPixel = 15;

// kLooks is the count of the looks and sizes both the name array and the grid. A new look goes
// before it and needs a name at the same position in kLookNames, or its entry there is a null
// pointer.
enum Look { kEnabled, kDisabled, kPicture, kBevel2, kSeeThrough, kDefault, kLooks };
constexpr std::array<const wchar_t*, kLooks> kLookNames = {
    L"Enabled", L"Disabled", L"Picture", L"BEVEL 2", L"See-through", L"Default"};
constexpr std::array<const wchar_t*, 5> kStyleNames = {
    L"0 classic", L"1 flat", L"2 coloured", L"3 rounded", L"4 borderless"};
constexpr int kStyles = static_cast<int>(kStyleNames.size());

// 110 + 6 * 122 = 842 pixels wide, and below 30 + 5 * 40 + 30 = 260 high.
constexpr int kClientWidth = kLabelWidth + kLooks * kCellWidth;
constexpr int kClientHeight = kHeaderHeight + kStyles * kCellHeight + kStatusHeight;

// The strip under the last row, from y = 230 to 260. Painting and invalidating both take it from
// here, so a click repaints just the area where its text is drawn.
RECT StatusArea() {
  return RECT{10, kHeaderHeight + kStyles * kCellHeight, kClientWidth, kClientHeight};
}

}  // namespace

bool GalleryWindow::Create(HINSTANCE instance) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  if (RegisterClassW(&windowClass) == 0) {
    failure_ = L"The window class could not be registered.";
    return false;
  }
  // The pictures must exist before the window does: Paint uses background_ without a null check,
  // and the buttons receive it as their parent picture.
  background_ = StripedBackground(kClientWidth, kClientHeight);
  ball_ = BallPicture(false);
  ballHover_ = BallPicture(true);
  if (background_ == nullptr || ball_ == nullptr || ballHover_ == nullptr) {
    failure_ = L"The gallery's pictures could not be drawn.";
    return false;
  }
  constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  // Grows the wanted client size by caption and borders, so the client area matches the background
  // picture. The style has no sizing frame, and WS_CLIPCHILDREN keeps the window's painting off
  // the buttons.
  RECT outer{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRect(&outer, kStyle, FALSE);
  // Passing `this` lets WindowProc set window_ during WM_NCCREATE, before this call returns, so
  // messages sent meanwhile already find the handle.
  window_ = CreateWindowExW(0, kClassName, L"Button_XP gallery", kStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                            nullptr, nullptr, instance, this);
  if (window_ == nullptr) {
    failure_ = L"The window could not be created.";
    return false;
  }
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // A failed query is no error: labelFont_ stays empty and the gallery goes on.
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    labelFont_.Reset(CreateFontIndirectW(&metrics.lfMessageFont));
  }
  return CreateButtons();
}

// Fills hosts_ row by row, which also fixes the Tab order. It needs window_ and the three
// pictures, and stops at the first button that fails, with the reason in failure_.
bool GalleryWindow::CreateButtons() {
  for (int style = 0; style < kStyles; ++style) {
    for (int look = 0; look < kLooks; ++look) {
      forms::UserControlPlacement placement;
      placement.parent = window_;
      // Placement is in twips. Style 2 with look 3 gives left (110 + 3 * 122) * 15 = 7140, top (30
      // + 2 * 40) * 15 = 1650 and control id 100 + 2 * 6 + 3 = 115.
      placement.left = static_cast<float>((kLabelWidth + look * kCellWidth) * kTwipsPerPixel);
      placement.top = static_cast<float>((kHeaderHeight + style * kCellHeight) * kTwipsPerPixel);
      placement.width = static_cast<float>(kButtonWidth * kTwipsPerPixel);
      placement.height = static_cast<float>(kButtonHeight * kTwipsPerPixel);
      placement.controlId = 100 + style * kLooks + look;
      placement.displayName = kLookNames[static_cast<size_t>(look)];
      placement.ambientFont = forms::Font::Create();
      placement.parentPicture = background_;
      auto control = std::make_unique<Button_XP>();
      // Taken before the move, since `control` is empty afterwards; the object itself stays where
      // it is and is set up through this reference.
      Button_XP& button = *control;
      forms::UserControlHost* host = forms::UserControlHost::Create(placement, std::move(control));
      if (host == nullptr || !host->InitNew()) {
        failure_ = L"A Button_XP could not be placed.";
        return false;
      }
      // A new control's caption is its display name, the look's name. It also holds empty
      // pictures, which take a picture's place beside the caption once the pointer has passed
      // over it; these buttons hold none unless they show one, as loaded buttons do.
      button.SetButtonStyle(style);
      button.SetPictureHover(nullptr);
      button.SetPicture(nullptr);
      switch (look) {
        case kDisabled: button.SetEnabled(kFalse); break;
        case kPicture:
          // The same colour BallPicture paints around the ball. The pictures are set here, after
          // the clearing above, which would otherwise remove them.
          button.SetMaskColor(kArtKey);
          button.SetPictureSize(0);
          button.SetPicture(ball_);
          button.SetPictureHover(ballHover_);
          break;
        case kBevel2: button.SetBEVEL(2); break;
        case kSeeThrough: button.SetTransparentBG(kTrue); break;
        case kDefault: host->SetDefault(true); button.Refresh(); break;
        default: break;
      }
      const std::wstring name = std::wstring(kLookNames[static_cast<size_t>(look)]) +
                                L" in ButtonStyle " + std::to_wstring(style);
      // `name` is captured by value because it ends with this pass of the loop. `this` is a bare
      // pointer, so the gallery object must outlive the handlers.
      host->SetEventHandler([this, name](std::wstring_view event, std::span<const EventArgument>) {
        if (event != L"Click") return;
        lastClick_ = L"Clicked: " + name;
        const RECT status = StatusArea();
        InvalidateRect(window_, &status, FALSE);
      });
      hosts_.push_back(host);
    }
  }
  return true;
}

// Takes Tab only when it is meant for this window or one of its descendants. The key counts as
// taken even if no button is enabled; the focus then stays put.
bool GalleryWindow::TranslateKeyboard(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  const size_t count = hosts_.size();
  // `count` is no valid index and stands for "no button has the focus".
  size_t current = count;
  for (size_t k = 0; k < count; ++k) {
    if (hosts_[k]->Hwnd() == GetFocus()) current = k;
  }
  const bool backwards = GetKeyState(VK_SHIFT) < 0;
  for (size_t step = 1; step <= count; ++step) {
    // With 30 buttons and none focused, Tab starts at 0 and Shift+Tab at 29. From 29, Tab gives
    // (29 + 1) % 30 = 0; from 0, Shift+Tab gives (0 + 30 - 1) % 30 = 29. Adding count first keeps
    // the unsigned subtraction from wrapping. Disabled buttons are passed over by the next step.
    const size_t k = current == count ? (backwards ? count - step : step - 1)
                                      : (backwards ? (current + count - step) % count
                                                   : (current + step) % count);
    if (IsWindowEnabled(hosts_[k]->Hwnd())) {
      SetFocus(hosts_[k]->Hwnd());
      break;
    }
  }
  return true;
}

LRESULT CALLBACK GalleryWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<GalleryWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<GalleryWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages arrive before WM_NCCREATE has stored the pointer, and others after WM_DESTROY
  // has cleared it; both kinds get the default handling.
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT GalleryWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers everything with the background picture
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DESTROY:
      // WM_NCDESTROY still follows, so the pointer is cleared to keep later messages from reaching
      // this object.
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      labelFont_.Reset();
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

// The striped background, the column and row names and the last click.
void GalleryWindow::Paint() {
  const gdi::PaintDc paint(window_);
  HDC dc = paint.get();
  if (dc == nullptr) return;
  {
    // Declared before the selection, so the picture's bitmap is deselected before the memory DC is
    // deleted.
    const gdi::MemoryDc source(dc);
    const gdi::Selection picture(source.get(), background_->GdiHandle());
    if (source) BitBlt(dc, 0, 0, kClientWidth, kClientHeight, source.get(), 0, 0, SRCCOPY);
  }
  const gdi::Selection font(dc, labelFont_.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(20, 40, 20));
  for (int look = 0; look < kLooks; ++look) {
    // The cell is as wide as a button, not a column, so the name is centred over the buttons: 110
    // to 222 for the first look.
    RECT cell{kLabelWidth + look * kCellWidth, 0, kLabelWidth + look * kCellWidth + kButtonWidth,
              kHeaderHeight};
    DrawTextW(dc, kLookNames[static_cast<size_t>(look)], -1, &cell,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  for (int style = 0; style < kStyles; ++style) {
    RECT cell{10, kHeaderHeight + style * kCellHeight, kLabelWidth,
              kHeaderHeight + style * kCellHeight + kButtonHeight};
    const std::wstring label = std::wstring(L"ButtonStyle ") + kStyleNames[static_cast<size_t>(style)];
    DrawTextW(dc, label.c_str(), -1, &cell, DT_LEFT | DT_VCENTER | DT_WORDBREAK);
  }
  RECT status = StatusArea();
  DrawTextW(dc, lastClick_.c_str(), -1, &status, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace brindlemark::gallery
