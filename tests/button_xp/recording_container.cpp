/*
 * Plays the host for one Button_XP control in tests: it gives the control a memory surface to draw
 * on, optionally real windows, and keeps a text record of its requests. Attach builds and
 * initializes the control against this container, whose methods then either log the call, change
 * the surface, or throw ContainerRefusal when the matching refuse flag is set. General requests go
 * to log_ and surface operations to paintLog_, each emptied by its own Take method. The surface
 * setters and the resizing code share dc_, which lasts until the destructor, so the control is
 * terminated before any of it is released.
 */
#include "tests/button_xp/recording_container.h"

#include <cstdio>
#include <stdexcept>

#include "basics/colour_value.h"

namespace brindlemark::testing {
namespace {

constexpr wchar_t kWindowClass[] = L"BrindlemarkTestSurface";

// The flag is set only after success, so a failed registration throws and the next caller tries
// again.
void RegisterSurfaceClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kWindowClass;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  if (RegisterClassW(&windowClass) == 0) throw std::runtime_error("RegisterClassW failed");
  registered = true;
}

// Twips per unit, horizontally (X) and vertically (Y), at 96 dots per inch.
double TwipsPer(ScaleUnit unit, bool vertical) {
  switch (unit) {
    case ScaleUnit::kTwips: return 1.0;
    case ScaleUnit::kPoints: return 20.0;
    case ScaleUnit::kPixels: return 15.0;
    // Characters are the one unit that differs by axis: 2 characters are 2 * 120 / 15 = 16 pixels
    // across but 2 * 240 / 15 = 32 pixels down.
    case ScaleUnit::kCharacters: return vertical ? 240.0 : 120.0;
    case ScaleUnit::kInches: return 1440.0;
    case ScaleUnit::kMillimeters: return 1440.0 / 25.4;
    case ScaleUnit::kCentimeters: return 1440.0 / 2.54;
    case ScaleUnit::kHimetric: return 1440.0 / 2540.0;
    case ScaleUnit::kUser: return 1.0;
  }
  return 1.0;
}

COLORREF Rgb(uint32_t colour) {
  return ColourToRgb(colour, [](int index) { return GetSysColor(index); });
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// %g keeps six significant digits and drops trailing zeros, so 1500.0f is logged as "1500" and
// 12.5f as "12.5".
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

}  // namespace

// Replaces each non-ASCII unit with one '?', so log entries stay plain ASCII and keep the length
// of the input.
std::string Narrow(std::wstring_view text) {
  std::string out;
  for (wchar_t c : text) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

RecordingContainer::RecordingContainer(int width, int height, bool withWindow, bool visible,
                                       int left, int top)
    : width_(width), height_(height) {
  // Made before the window check, so a windowless container can still be painted on.
  MakeSurface();
  if (!withWindow) return;
  RegisterSurfaceClass();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // The popup has no frame and is 40 pixels larger each way, which leaves a 20 pixel margin around
  // the child: a 100 by 30 control gets a 140 by 70 parent.
  parent_ = CreateWindowExW(0, kWindowClass, L"test host", WS_POPUP, left, top, width + 40,
                            height + 40, nullptr, nullptr, instance, nullptr);
  if (parent_ == nullptr) throw std::runtime_error("no parent window (is there an X display?)");
  // WS_VISIBLE alone does not put the child on screen; it appears only once the parent is shown.
  window_ = CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE, 20, 20, width, height,
                            parent_, nullptr, instance, nullptr);
  if (window_ == nullptr) throw std::runtime_error("no control window");
  if (visible) {
    ShowWindow(parent_, SW_SHOWNOACTIVATE);
    UpdateWindow(parent_);
  }
}

RecordingContainer::~RecordingContainer() {
  // The control must go first, since its Terminate may still call back into this container and use
  // the surface or windows.
  Destroy();
  // Destroying the parent also destroys the child window_.
  if (parent_ != nullptr) DestroyWindow(parent_);
  // A bitmap or font cannot be properly deleted while selected, so the original objects go back
  // into the context first.
  SelectObject(dc_, oldBitmap_);
  DeleteObject(bitmap_);
  if (oldFont_ != nullptr) SelectObject(dc_, oldFont_);
  if (font_ != nullptr) DeleteObject(font_);
  DeleteDC(dc_);
}

// One device context for the container's life, as the host keeps one: what is selected into it
// survives a resize; only the bitmap is replaced, and the new one is cleared.
void RecordingContainer::MakeSurface() {
  // The bitmap has to be made from the screen context: a new memory context holds a monochrome
  // bitmap, and one made compatible with it would be monochrome too.
  HDC screen = GetDC(nullptr);
  if (dc_ == nullptr) {
    dc_ = CreateCompatibleDC(screen);
    SetBkMode(dc_, TRANSPARENT);
    SetBkColor(dc_, Rgb(backColor));
    SetTextColor(dc_, Rgb(foreColor));
  }
  // Zero or negative sizes are raised to 1, so there is a bitmap to select even for an empty
  // control.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width_ > 0 ? width_ : 1, height_ > 0 ? height_ : 1);
  ReleaseDC(nullptr, screen);
  HGDIOBJ previous = SelectObject(dc_, bitmap);
  // The first call saves the context's own bitmap for the destructor. On later calls the new
  // bitmap has just displaced bitmap_, which can now be deleted.
  if (bitmap_ == nullptr) {
    oldBitmap_ = previous;
  } else {
    DeleteObject(bitmap_);
  }
  bitmap_ = bitmap;
  RECT all{0, 0, width_, height_};
  SetDCBrushColor(dc_, Rgb(backColor));
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void RecordingContainer::SetSurfaceFont(FontRef font) {
  surfaceFont = std::move(font);
  SelectSurfaceFont();
}

// The font the host would select: the surface font at 96 dots per inch, or the GUI font.
void RecordingContainer::SelectSurfaceFont() {
  HFONT fresh = surfaceFont != nullptr ? surfaceFont->CreateFontHandle(96) : nullptr;
  HGDIOBJ previous =
      SelectObject(dc_, fresh != nullptr ? static_cast<HGDIOBJ>(fresh) : GetStockObject(DEFAULT_GUI_FONT));
  // Only the first displaced font is the context's original; later ones are ours or the stock
  // font.
  if (oldFont_ == nullptr) oldFont_ = previous;
  // Deleted only after its replacement is selected. font_ stays null while the stock font is in
  // use, so the stock font is never deleted here.
  if (font_ != nullptr) DeleteObject(font_);
  font_ = fresh;
}

// A system without playSound is replaced whole by LoggingSystem, even if its shellOpen was set.
// Entries logged during Initialize are dropped from log_, but paintLog_ keeps its own.
Button_XP& RecordingContainer::Attach(ButtonXpSystem system) {
  control_ = std::make_unique<Button_XP>(system.playSound ? std::move(system) : LoggingSystem());
  control_->Initialize(*this);
  log_.clear();
  return *control_;
}

// Safe to repeat, as a second call finds no control. control_ is still set while Terminate runs,
// so callbacks made from there are recorded.
void RecordingContainer::Destroy() {
  if (!control_) return;
  control_->Terminate();
  control_.reset();
}

std::vector<std::string> RecordingContainer::TakeLog() {
  std::vector<std::string> taken;
  taken.swap(log_);
  return taken;
}

std::vector<std::string> RecordingContainer::TakePaintLog() {
  std::vector<std::string> taken;
  taken.swap(paintLog_);
  return taken;
}

// Counts without emptying the log, so the total covers entries since the last TakeLog or Attach.
int RecordingContainer::Repaints() const {
  int count = 0;
  for (const auto& entry : log_) count += entry == "repaint" ? 1 : 0;
  return count;
}

// Replaces the bitmap, which loses what was drawn, and resizes the child but not the parent. The
// control is not told; the outer size setters do that themselves.
void RecordingContainer::SetInnerSize(int width, int height) {
  width_ = width;
  height_ = height;
  MakeSurface();
  if (window_ != nullptr) SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

// Switching on counts as a repaint even if it was already on. The callback runs after the flag is
// stored, so it sees the image as off.
void RecordingContainer::SetPersistentImage(bool on) {
  if (on) Log("repaint");
  paintLog_.push_back(on ? "image on" : "image off");
  persistentImage = on;
  if (!on && onImageOff) onImageOff();
}

bool RecordingContainer::HostDefault() {
  if (refuseDefault) throw ContainerRefusal("Default refused");
  return hostDefault;
}

void RecordingContainer::Clear() {
  paintLog_.push_back("clear");
  RECT all{0, 0, width_, height_};
  HBRUSH brush = CreateSolidBrush(Rgb(backColor));
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}

// A refusal throws before anything is stored or logged. Otherwise the whole surface is refilled,
// erasing earlier drawing, whereas a new fore colour affects only later text.
void RecordingContainer::SetSurfaceBackColor(uint32_t colour) {
  if (refuseColours) throw ContainerRefusal("BackColor refused");
  backColor = colour;
  paintLog_.push_back("back colour " + Hex(colour));
  SetBkColor(dc_, Rgb(colour));
  RECT all{0, 0, width_, height_};
  HBRUSH brush = CreateSolidBrush(Rgb(backColor));
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}

void RecordingContainer::SetSurfaceForeColor(uint32_t colour) {
  if (refuseColours) throw ContainerRefusal("ForeColor refused");
  foreColor = colour;
  SetTextColor(dc_, Rgb(colour));
}

float RecordingContainer::HostLeft() {
  if (refusePosition) throw ContainerRefusal("Left refused");
  return hostLeft;
}

float RecordingContainer::HostTop() {
  if (refusePosition) throw ContainerRefusal("Top refused");
  return hostTop;
}

void RecordingContainer::SetMouseIcon(PictureRef picture) {
  if (refuseMouseIcon) throw ContainerRefusal("MouseIcon refused");
  mouseIcon = std::move(picture);
}

void RecordingContainer::SetEnabled(bool value) {
  if (refuseEnabled) throw ContainerRefusal("Enabled refused");
  enabled = value;
}

void RecordingContainer::SetMousePointer(int16_t code) {
  // Accepts 0 to 15 and 99; a code such as 16 throws and leaves the old pointer in place.
  if (!((code >= 0 && code <= 15) || code == 99)) throw ContainerRefusal("Invalid property value");
  mousePointer = code;
}

void RecordingContainer::SetOuterWidth(float twips) {
  Log("outer width " + Number(twips));
  // Fractions of a pixel are cut off: 1510 twips / 15 = 100.67 gives 100. The size is updated
  // before Resize so that the control reads the new one.
  SetInnerSize(static_cast<int>(twips / 15.0f), height_);
  if (control_) control_->Resize();
}

void RecordingContainer::SetOuterHeight(float twips) {
  Log("outer height " + Number(twips));
  SetInnerSize(width_, static_cast<int>(twips / 15.0f));
  if (control_) control_->Resize();
}

void RecordingContainer::PropertyChanged(std::wstring_view name) {
  Log("notify " + Narrow(name));
}

void RecordingContainer::RaiseEvent(std::wstring_view name,
                                    std::span<const EventArgument> arguments) {
  std::string entry = "event " + Narrow(name);
  // Arguments are pointers to the control's values. They are read before onEvent runs, so changes
  // made by the handler do not show in the entry; an int16_t 1 and a float 12.5 with the name
  // Click give "event Click 1 12.5".
  for (const EventArgument& argument : arguments) {
    entry += ' ';
    if (auto* i16 = std::get_if<int16_t*>(&argument)) entry += std::to_string(**i16);
    if (auto* i32 = std::get_if<int32_t*>(&argument)) entry += std::to_string(**i32);
    if (auto* f = std::get_if<float*>(&argument)) entry += Number(**f);
    if (auto* s = std::get_if<std::wstring*>(&argument)) entry += Narrow(**s);
  }
  Log(entry);
  if (onEvent) onEvent(name, arguments);
}

// Converts by way of twips: 1 inch to pixels is 1 * 1440 / 15 = 96.
float RecordingContainer::ScaleX(float value, ScaleUnit from, ScaleUnit to) {
  return static_cast<float>(value * TwipsPer(from, false) / TwipsPer(to, false));
}

float RecordingContainer::ScaleY(float value, ScaleUnit from, ScaleUnit to) {
  return static_cast<float>(value * TwipsPer(from, true) / TwipsPer(to, true));
}

void RecordingContainer::SetTimerEnabled(bool on) {
  // Only a change is logged, so enabling a running timer adds no entry.
  if (on != timerEnabled) Log(on ? "timer on" : "timer off");
  timerEnabled = on;
}

void RecordingContainer::NavigateTo(std::wstring_view target, std::wstring_view,
                                    std::wstring_view) {
  Log("navigate " + Narrow(target));
}

void RecordingContainer::DoEvents() {
  // Logged before the callback, so whatever the callback causes follows "yield" in the log.
  Log("yield");
  if (onDoEvents) onDoEvents();
}

void RecordingContainer::SetMouseCapture() { Log("capture"); }

void RecordingContainer::ReleaseMouseCapture() { Log("release capture"); }

// Both callbacks capture this container, so it must outlive any system made here. No sound is
// played, yet playSound reports success.
ButtonXpSystem RecordingContainer::LoggingSystem() {
  ButtonXpSystem system;
  system.playSound = [this](const std::wstring& path) {
    Log("sound " + Narrow(path));
    return true;
  };
  system.shellOpen = [this](HWND owner, const std::wstring& address) {
    // In a windowless container parent_ is null, so a null owner is logged as "parent".
    Log(std::string("shell ") + (owner == parent_ ? "parent " : "other ") + Narrow(address));
  };
  return system;
}

}  // namespace brindlemark::testing
