#include "controls/button_xp/button_xp.h"

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <type_traits>

#include <mmsystem.h>
#include <shellapi.h>

#include "basics/decimal_text.h"
#include "basics/display_text.h"
#include "basics/joined_text.h"
#include "basics/number_text.h"
#include "basics/system_library.h"
#include "controls/button_xp/access_key.h"
#include "controls/button_xp/sound_path.h"
#include "forms/picture.h"
#include "forms/property_bag.h"

namespace brindlemark {
namespace {

// The control's version text, fixed when it was designed. Its stored design data keeps
// "030102-155" under a length of nine, so the text the control reports is those nine.
constexpr wchar_t kVersionText[] = L"030102-15";

constexpr uint32_t kDefaultBackColor = 0x8000000F;
constexpr uint32_t kDefaultForeColor = 0x80000012;
constexpr uint32_t kDefaultPressedColor = 0x80000014;
constexpr uint32_t kDefaultHoverColor = 0x80000016;
constexpr wchar_t kDefaultSoundOver[] = L".\\resources\\over.wav";
constexpr wchar_t kDefaultSoundClick[] = L".\\resources\\click.wav";
constexpr int16_t kSpace = 32;
constexpr size_t kCaptionLimit = 65535;
constexpr int16_t kRightButton = 2;
constexpr UINT kOverTimerMs = 10;

// The bag refused the value of `key` for `reason`. One function for every type read, so that
// each read carries only the call.
[[noreturn]] void ThrowBagValueError(std::string_view key, const std::string& reason,
                                     bool nameKeyOnce) {
  // Name the key once: most reasons from the bag start with it already.
  const std::string quoted = Joined({"\"", key, "\""});
  if (nameKeyOnce && reason.starts_with(quoted)) throw BagValueError(reason);
  throw BagValueError(Joined({quoted, ": ", reason}));
}

template <typename T, typename E>
T Take(Expected<T, E> result, std::string_view key) {
  if (!result) ThrowBagValueError(key, result.error().message, true);
  return std::move(*result);
}

template <typename E>
void Check(const Expected<void, E>& result, std::string_view key) {
  if (!result) ThrowBagValueError(key, result.error().message, false);
}

// One stored property of each kind into its member, or out of it: the reads and writes of
// ReadProperties and WriteProperties, a call each, in their order. A missing key gives the
// default; a value the bag refuses throws BagValueError, naming the key.
void LoadColour(const forms::PropertyBag& bag, const char* key, uint32_t& into,
                uint32_t defaultValue) {
  into = Take(bag.ReadColour(key, defaultValue), key);
}
void LoadBoolean(const forms::PropertyBag& bag, const char* key, int16_t& into,
                 int32_t defaultValue) {
  into = Take(bag.ReadBoolean(key, defaultValue), key);
}
void LoadInt16(const forms::PropertyBag& bag, const char* key, int16_t& into,
               int16_t defaultValue) {
  into = Take(bag.ReadInt16(key, defaultValue), key);
}
void LoadInt32(const forms::PropertyBag& bag, const char* key, int32_t& into,
               int32_t defaultValue) {
  into = Take(bag.ReadInt32(key, defaultValue), key);
}
void LoadText(const forms::PropertyBag& bag, const char* key, std::wstring& into,
              std::wstring_view defaultValue) {
  into = Take(bag.ReadWideText(key, defaultValue), key);
}
PictureRef LoadPicture(const forms::PropertyBag& bag, const char* key) {
  return Take(forms::ReadPicture(bag, key, nullptr), key);
}

void SaveColour(forms::PropertyBag& bag, const char* key, uint32_t value, uint32_t defaultValue) {
  Check(bag.WriteColour(key, value, defaultValue), key);
}
void SaveBoolean(forms::PropertyBag& bag, const char* key, int32_t value, int32_t defaultValue) {
  Check(bag.WriteBoolean(key, value, defaultValue), key);
}
void SaveInt16(forms::PropertyBag& bag, const char* key, int16_t value, int16_t defaultValue) {
  Check(bag.WriteInt16(key, value, defaultValue), key);
}
void SaveInt32(forms::PropertyBag& bag, const char* key, int32_t value, int32_t defaultValue) {
  Check(bag.WriteInt32(key, value, defaultValue), key);
}
void SaveText(forms::PropertyBag& bag, const char* key, std::wstring_view value,
              std::wstring_view defaultValue) {
  Check(bag.WriteText(key, value, defaultValue), key);
}
void SavePicture(forms::PropertyBag& bag, const char* key, const PictureRef& value) {
  Check(forms::WritePicture(bag, key, value, nullptr), key);
}

PictureRef NewEmptyPicture() {
  auto picture = forms::Picture::NewEmpty();
  if (!picture) throw std::runtime_error(Joined({"no empty picture: ", picture.error().message}));
  return *picture;
}

template <typename Number>
std::wstring NumberText(Number value) {
  std::string text;
  if constexpr (std::is_floating_point_v<Number>) {
    text = ShortestText(value);
  } else {
    text = DecimalDigits<char>(value);
  }
  return std::wstring(text.begin(), text.end());
}

}  // namespace

std::wstring VariantToText(const Variant& value) {
  struct Visitor {
    std::wstring operator()(std::monostate) const { return {}; }
    std::wstring operator()(int16_t v) const { return NumberText(v); }
    std::wstring operator()(int32_t v) const { return NumberText(v); }
    std::wstring operator()(float v) const { return NumberText(v); }
    std::wstring operator()(double v) const { return NumberText(v); }
    std::wstring operator()(bool v) const { return v ? L"True" : L"False"; }
    std::wstring operator()(const std::wstring& v) const { return v; }
  };
  return std::visit(Visitor{}, value);
}

ButtonXpSystem ButtonXpSystem::Real() {
  ButtonXpSystem system;
  // winmm.dll and shell32.dll load with the first sound and the first mailto: address.
  system.playSound = [](const std::wstring& path) {
    static const auto playSound =
        LoadSystemFunctionAs<decltype(&PlaySoundW)>(L"winmm.dll", "PlaySoundW");
    return playSound && playSound.call(path.c_str(), nullptr,
                                       SND_FILENAME | SND_NODEFAULT | SND_ASYNC) != FALSE;
  };
  system.shellOpen = [](HWND owner, const std::wstring& address) {
    static const auto shellExecute =
        LoadSystemFunctionAs<decltype(&ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (shellExecute) shellExecute.call(owner, L"open", address.c_str(), L"", L"", SW_SHOWNORMAL);
  };
  return system;
}

Button_XP::Button_XP(ButtonXpSystem system) : system_(std::move(system)) {}

Button_XP::~Button_XP() = default;

UserControlContainer& Button_XP::Site() const {
  if (container_ == nullptr) throw std::logic_error("Button_XP used outside its container");
  return *container_;
}

void Button_XP::Notify(const wchar_t* name) { Site().PropertyChanged(name); }

// ---------------------------------------------------------------- life cycle

void Button_XP::Initialize(UserControlContainer& container) {
  container_ = &container;
  HoldFont(forms::Font::Create());
  container.SetSurfaceScaleUnit(ScaleUnit::kPixels);
  container.SetTimerInterval(kOverTimerMs);
  container.SetTimerEnabled(false);
}

void Button_XP::HoldFont(FontRef font) {
  fontSubscription_.Reset();
  g_Font = std::move(font);
  if (g_Font) {
    fontSubscription_ = g_Font->Subscribe([this](std::string_view) { FontChanged(); });
  }
}

void Button_XP::FontChanged() {
  Site().SetSurfaceFont(g_Font);
  Refresh();
}

void Button_XP::InitProperties() {
  UserControlContainer& site = Site();
  BackColor_ = kDefaultBackColor;
  ForeColor_ = kDefaultForeColor;
  ShowFocusRect_ = kTrue;
  site.SetSurfaceFont(site.AmbientFont());
  HoldFont(site.AmbientFont());
  Caption_ = site.AmbientDisplayName();
  ShowCaptionAsWindowText();
  PicturePosition_ = 1;
  ButtonStyle_ = 2;
  PictureWidth_ = 32;
  PictureHeight_ = 32;
  PictureSize_ = 1;
  PictureHover_ = NewEmptyPicture();
  g_NormalPicture = NewEmptyPicture();
  URL_.clear();
  XPColor_Pressed_ = kDefaultPressedColor;
  XPColor_Hover_ = kDefaultHoverColor;
  XPDefaultColors_ = kTrue;
  SoundOver_ = kDefaultSoundOver;
  SoundClick_ = kDefaultSoundClick;
  DefCurHand_ = kFalse;
  XPShowBorderAlways_ = kFalse;
  MaskColor_ = 0;
  TransparentBG_ = kFalse;
  BEVEL_ = 1;
  BEVELDEPTH_ = 8;
}

void Button_XP::ReadProperties(forms::PropertyBag& bag) {
  UserControlContainer& site = Site();
  const FontRef ambientFont = site.AmbientFont();

  LoadColour(bag, "BackColor", BackColor_, kDefaultBackColor);
  site.SetSurfaceBackColor(BackColor_);
  LoadColour(bag, "ForeColor", ForeColor_, kDefaultForeColor);
  site.SetSurfaceForeColor(ForeColor_);
  LoadBoolean(bag, "ShowFocusRect", ShowFocusRect_, 1);
  LoadText(bag, "Caption", Caption_, site.AmbientDisplayName());
  // The forms runtime's captions hold 65,535 characters at most; a longer stored one is not a
  // design of this control (and measuring it for the layout takes the system seconds).
  if (Caption_.size() > kCaptionLimit) {
    // Its length as the player counts it; the limit is one of UTF-16 units, which an emoji
    // takes two of.
    const size_t characters = CharacterCount(Caption_);
    throw BagValueError(Formatted(
        characters == Caption_.size()
            ? "\"Caption\": the stored text is {} characters long; a caption holds at most 65535"
            : "\"Caption\": the stored text is {} characters long ({} UTF-16 units); a caption "
              "holds at most 65535 UTF-16 units",
        {DecimalDigits<char>(characters), DecimalDigits<char>(Caption_.size())}));
  }
  LoadInt32(bag, "PicturePosition", PicturePosition_, 1);
  LoadInt32(bag, "ButtonStyle", ButtonStyle_, 2);
  Picture_ = LoadPicture(bag, "Picture");
  LoadInt32(bag, "PictureWidth", PictureWidth_, 32);
  LoadInt32(bag, "PictureHeight", PictureHeight_, 32);
  LoadInt32(bag, "PictureSize", PictureSize_, 1);
  LoadInt32(bag, "OriginalPicSizeW", OriginalPicSizeW_, 32);
  LoadInt32(bag, "OriginalPicSizeH", OriginalPicSizeH_, 32);
  site.SetSurfaceFont(Take(forms::ReadFont(bag, "Font", ambientFont), "Font"));
  HoldFont(Take(forms::ReadFont(bag, "Font", ambientFont), "Font"));
  PictureHover_ = LoadPicture(bag, "PictureHover");
  g_NormalPicture = LoadPicture(bag, "Picture");
  SetMouseIcon(LoadPicture(bag, "MouseIcon"));
  site.SetEnabled(Take(bag.ReadBoolean("Enabled", kTrue), "Enabled") != 0);
  site.SetMousePointer(Take(bag.ReadInt16("MousePointer", 0), "MousePointer"));
  LoadText(bag, "URL", URL_, L"");
  LoadColour(bag, "XPColor_Pressed", XPColor_Pressed_, kDefaultPressedColor);
  LoadColour(bag, "XPColor_Hover", XPColor_Hover_, kDefaultHoverColor);
  LoadBoolean(bag, "XPDefaultColors", XPDefaultColors_, 1);
  LoadText(bag, "SoundOver", SoundOver_, kDefaultSoundOver);
  LoadText(bag, "SoundClick", SoundClick_, kDefaultSoundClick);
  LoadBoolean(bag, "DefCurHand", DefCurHand_, 0);
  LoadBoolean(bag, "XPShowBorderAlways", XPShowBorderAlways_, 0);
  LoadColour(bag, "MaskColor", MaskColor_, 0);
  LoadBoolean(bag, "TransparentBG", TransparentBG_, 0);
  LoadInt16(bag, "BEVEL", BEVEL_, 1);
  LoadInt16(bag, "BEVELDEPTH", BEVELDEPTH_, 8);
  SetAccessKeyFromCaption();
  ShowCaptionAsWindowText();
  Resize();
}

void Button_XP::WriteProperties(forms::PropertyBag& bag) {
  UserControlContainer& site = Site();
  SaveText(bag, "Caption", Caption_, site.AmbientDisplayName());
  SaveInt32(bag, "PicturePosition", PicturePosition_, 1);
  SaveInt32(bag, "ButtonStyle", ButtonStyle_, 2);
  SavePicture(bag, "Picture", Picture_);
  SaveInt32(bag, "PictureWidth", PictureWidth_, 32);
  SaveInt32(bag, "PictureHeight", PictureHeight_, 32);
  SaveInt32(bag, "PictureSize", PictureSize_, 1);
  SaveInt32(bag, "OriginalPicSizeW", OriginalPicSizeW_, 32);
  SaveInt32(bag, "OriginalPicSizeH", OriginalPicSizeH_, 32);
  SavePicture(bag, "PictureHover", PictureHover_);
  SaveBoolean(bag, "Enabled", site.Enabled() ? kTrue : kFalse, kTrue);
  Check(forms::WriteFont(bag, "Font", site.SurfaceFont(), site.AmbientFont()), "Font");
  SavePicture(bag, "MouseIcon", site.MouseIcon());
  SaveInt16(bag, "MousePointer", site.MousePointer(), 0);
  SaveBoolean(bag, "ShowFocusRect", ShowFocusRect_, 1);
  SaveText(bag, "URL", URL_, L"");
  SaveColour(bag, "XPColor_Pressed", XPColor_Pressed_, kDefaultPressedColor);
  SaveColour(bag, "XPColor_Hover", XPColor_Hover_, kDefaultHoverColor);
  SaveBoolean(bag, "XPDefaultColors", XPDefaultColors_, 1);
  SaveColour(bag, "BackColor", BackColor_, kDefaultBackColor);
  SaveColour(bag, "ForeColor", ForeColor_, kDefaultForeColor);
  SaveText(bag, "SoundOver", SoundOver_, kDefaultSoundOver);
  SaveText(bag, "SoundClick", SoundClick_, kDefaultSoundClick);
  SaveBoolean(bag, "DefCurHand", DefCurHand_, 0);
  SaveBoolean(bag, "XPShowBorderAlways", XPShowBorderAlways_, 0);
  SaveColour(bag, "MaskColor", MaskColor_, 0);
  SaveBoolean(bag, "TransparentBG", TransparentBG_, 0);
  SaveInt16(bag, "BEVEL", BEVEL_, 1);
  SaveInt16(bag, "BEVELDEPTH", BEVELDEPTH_, 8);
}

void Button_XP::Terminate() {
  // The window region, if any, belongs to the window and goes with it.
  HoldFont(nullptr);
  pictureLooks_.Clear();
  if (container_ != nullptr) container_->SetTimerEnabled(false);
  container_ = nullptr;
}

// ---------------------------------------------------------------- properties

int16_t Button_XP::Enabled() const { return Site().Enabled() ? kTrue : kFalse; }

void Button_XP::SetEnabled(int16_t value) {
  Site().SetEnabled(value != 0);
  Notify(L"Enabled");
  Refresh();
}

HWND Button_XP::hwnd() const { return Site().Hwnd(); }

void Button_XP::SetMouseIcon(const PictureRef& picture) {
  Site().SetMouseIcon(picture);
  Notify(L"MouseIcon");
}

std::wstring Button_XP::version() const { return kVersionText; }

std::wstring Button_XP::AccessKeys() const { return Site().AccessKeys(); }

void Button_XP::SetAccessKeyFromCaption() { Site().SetAccessKeys(AccessKeyFromCaption(Caption_)); }

// ---------------------------------------------------------------- size (the repaint is in refresh.cpp)

void Button_XP::Resize() {
  if (container_ == nullptr) return;
  UserControlContainer& site = *container_;
  // Each of these raises Resize again at once; that run completes before this one goes on.
  if (site.ScaleWidth() < 10.0f) site.SetOuterWidth(150.0f);
  if (site.ScaleHeight() < 10.0f) site.SetOuterHeight(150.0f);
  const float width = site.ScaleWidth();
  const float height = site.ScaleHeight();
  g_Width = RoundHalfEven(width);
  g_Height = RoundHalfEven(height);
  g_FocusRect = {4, 4, RoundHalfEven(width - 4.0f), RoundHalfEven(height - 4.0f)};
  if (ButtonStyle_ == 3) {
    MakeButtonRegion();
  } else if (g_Region != nullptr) {
    // A shape the window refused to drop is still on it: the member keeps saying so, and the
    // next resize in this style tries again.
    if (SetWindowRgn(site.Hwnd(), nullptr, TRUE) != 0) g_Region = nullptr;
  }
  Refresh();
}

void Button_XP::MakeButtonRegion() {
  const int32_t w = g_Width;
  const int32_t h = g_Height;
  HRGN region = CreateRectRgn(0, 0, w, h);
  HRGN scratch = CreateRectRgn(0, 0, 0, 0);
  // Three pixels off each corner: two along the top or bottom edge, one down the side.
  const RECT pieces[8] = {
      {0, 0, 2, 1},         {0, h - 1, 2, h},         {w - 2, 0, w, 1},
      {w - 2, h - 1, w, h}, {0, 1, 1, 2},             {0, h - 2, 1, h - 1},
      {w - 1, 1, w, 2},     {w - 1, h - 2, w, h - 1},
  };
  for (int i = 0; i < 8; ++i) {
    HRGN piece = CreateRectRgn(pieces[i].left, pieces[i].top, pieces[i].right, pieces[i].bottom);
    if (i % 2 == 0) {
      CombineRgn(scratch, region, piece, RGN_DIFF);
    } else {
      CombineRgn(region, scratch, piece, RGN_DIFF);
    }
    DeleteObject(piece);
  }
  DeleteObject(scratch);
  // Without a region to give, the window keeps its shape (handing it none would take the shape
  // off while g_Region still named one).
  if (region == nullptr) return;
  // From here the window owns the region; one it did not take is ours to free, and the window
  // keeps the shape it had, which g_Region still names.
  if (SetWindowRgn(Site().Hwnd(), region, TRUE) != 0) {
    g_Region = region;
  } else {
    DeleteObject(region);
  }
}

// ---------------------------------------------------------------- input

bool Button_XP::Inside(float x, float y) const {
  UserControlContainer& site = Site();
  return x >= 0.0f && y >= 0.0f && x < site.ScaleWidth() && y < site.ScaleHeight();
}

bool Button_XP::Raise(std::wstring_view name, std::initializer_list<EventArgument> arguments) {
  const std::weak_ptr<int> self = life_;
  const std::weak_ptr<const void> host = Site().Liveness();
  Site().RaiseEvent(name, std::span<const EventArgument>(arguments.begin(), arguments.size()));
  // The host's handler may have closed the window, and with it this control.
  return !self.expired() && !host.expired() && container_ != nullptr;
}

namespace {
// Only a file on this machine: a sound path from stored settings must not make a click
// contact a server, through a UNC path, an address, or a drive letter mapped to a share.
bool IsLocalSoundFile(const std::wstring& path) {
  if (!IsLocalSoundPath(path)) return false;
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return false;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return false;
  full.resize(written);
  // A relative path may lie under a current folder on a share.
  if (!IsLocalSoundPath(full)) return false;
  std::wstring root = full;
  if (root.rfind(L"\\\\?\\", 0) == 0) root.erase(0, 4);
  if (root.size() < 3 || root[1] != L':') return false;
  root.resize(3);
  return GetDriveTypeW(root.c_str()) != DRIVE_REMOTE;
}

// The folder of the running program's exe, without a separator at its end; empty if the system
// cannot say.
std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got == 0) return {};
    if (got < path.size()) {
      path.resize(got);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}
}  // namespace

int Button_XP::PlaySoundFile(const std::wstring& path) {
  if (!IsLocalSoundPath(path)) return 0;
  // A relative path is the program's own file: the open-file dialog moves the current folder.
  static const std::wstring programFolder = ProgramFolder();
  const std::wstring file = SoundPathInProgramFolder(path, programFolder);
  if (!IsLocalSoundFile(file)) return 0;
  return system_.playSound && system_.playSound(file) ? 1 : 0;
}

void Button_XP::OpenURL(HWND owner, const std::wstring& address) {
  if (system_.shellOpen) system_.shellOpen(owner, address);
}

void Button_XP::GoToURL() {
  if (URL_.compare(0, 7, L"mailto:") == 0) {
    OpenURL(Site().ParentHwnd(), URL_);
  } else if (!URL_.empty()) {
    Site().NavigateTo(URL_, L"", L"");
  }
}

bool Button_XP::AccessClick() {
  if (container_ == nullptr) return false;
  if (Enabled() != kTrue) return true;
  if (!Raise(L"Click", {})) return false;
  GoToURL();
  return true;
}

void Button_XP::AccessKeyPress(int16_t) {
  if (container_ == nullptr) return;
  AccessClick();
}

void Button_XP::AmbientChanged(std::wstring_view) { Refresh(); }

void Button_XP::EnterFocus() {
  if (container_ == nullptr) return;
  g_HasFocus = 1;
  Refresh();
}

void Button_XP::ExitFocus() {
  if (container_ == nullptr) return;
  g_HasFocus = 0;
  g_IsDown = 0;
  g_SpaceSeen = 0;  // the key's release goes to the control that has the focus now
  Refresh();
}

void Button_XP::MouseDown(int16_t button, int16_t shift, float x, float y) {
  if (container_ == nullptr) return;
  OnMouseDown(button, shift, x, y);
}

void Button_XP::OnMouseDown(int16_t& button, int16_t& shift, float& x, float& y) {
  g_LastButton = button;
  g_LastShift = shift;
  g_LastX = x;
  g_LastY = y;
  if (button != kRightButton) {
    g_IsDown = 1;
    Refresh();
  }
  (void)Raise(L"MouseDown", {&button, &shift, &x, &y});
}

void Button_XP::DblClick() {
  if (container_ == nullptr) return;
  // The release that follows must reach the control wherever it happens.
  Site().SetMouseCapture();
  OnMouseDown(g_LastButton, g_LastShift, g_LastX, g_LastY);
}

void Button_XP::MouseMove(int16_t button, int16_t shift, float x, float y) {
  if (container_ == nullptr) return;
  if (Inside(x, y) && g_IsOver == 0) {
    UserControlContainer& site = Site();
    site.SetTimerEnabled(true);
    g_IsOver = 1;
    if (PictureHover_) Picture_ = PictureHover_;
    if (!Raise(L"MouseIn", {&shift})) return;
    Refresh();
    const std::weak_ptr<int> self = life_;
    const std::weak_ptr<const void> host = site.Liveness();
    site.DoEvents();
    // Anything may have run meanwhile, the closing of the window included.
    if (self.expired() || host.expired() || container_ == nullptr) return;
  }
  (void)Raise(L"MouseMove", {&button, &shift, &x, &y});
}

void Button_XP::MouseUp(int16_t button, int16_t shift, float x, float y) {
  if (container_ == nullptr) return;
  OnMouseUp(button, shift, x, y);
}

void Button_XP::OnMouseUp(int16_t& button, int16_t& shift, float& x, float& y) {
  g_IsDown = 0;
  if (button != kRightButton) {
    Refresh();
    if (Inside(x, y)) {
      PlaySoundFile(SoundClick_);
      if (!Raise(L"Click", {})) return;
      GoToURL();
    }
  }
  (void)Raise(L"MouseUp", {&button, &shift, &x, &y});
}

void Button_XP::KeyDown(int16_t keyCode, int16_t shift) {
  if (container_ == nullptr) return;
  if (keyCode == kSpace) g_SpaceSeen = 1;
  if (g_KeyLatch == 0) {
    if (keyCode == kSpace) {
      g_IsDown = 1;
      g_IsOver = 1;
      Refresh();
    }
    g_KeyLatch = 1;
  }
  (void)Raise(L"KeyDown", {&keyCode, &shift});
}

void Button_XP::KeyPress(int16_t keyAscii) {
  if (container_ == nullptr) return;
  (void)Raise(L"KeyPress", {&keyAscii});
}

void Button_XP::KeyUp(int16_t keyCode, int16_t shift) {
  if (container_ == nullptr) return;
  if (keyCode == kSpace && g_SpaceSeen == 1) {
    g_SpaceSeen = 0;
    g_IsDown = 0;
    g_IsOver = 0;
    Refresh();
    int16_t button = 1;
    int16_t keyShift = shift;
    float x = 0.0f;
    float y = 0.0f;
    const std::weak_ptr<int> self = life_;
    OnMouseUp(button, keyShift, x, y);
    if (self.expired() || container_ == nullptr) return;
  }
  g_KeyLatch = 0;
  (void)Raise(L"KeyUp", {&keyCode, &shift});
}

void Button_XP::TimerTick() {
  if (container_ == nullptr) return;
  UserControlContainer& site = Site();
  POINT cursor{};
  GetCursorPos(&cursor);
  if (WindowFromPoint(cursor) == site.Hwnd()) return;
  site.SetTimerEnabled(false);
  g_IsOver = 0;
  Picture_ = g_NormalPicture;
  if (!Raise(L"MouseOut", {&g_LastShift})) return;
  Refresh();
  if (g_IsDown == 1) {
    // Look released while away, but stay held: the return shows it pressed again.
    g_IsDown = 0;
    Refresh();
    g_IsDown = 1;
  }
}

}  // namespace brindlemark
