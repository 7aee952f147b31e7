// The Win32 host of one user control: a child window of our own class that implements the
// control's container (forms/user_control.h) and turns window messages into the
// control's events. A mouse button's release reaches the control only when the control got
// that button's press (or double click) and nothing else took the mouse since.
//
// Ownership: the host belongs to its window. It is deleted when the window is destroyed, by
// Destroy() or with its parent; the control it holds gets Terminate first and is deleted with
// it. When that happens while a call into the control is still running (for example from inside
// DoEvents), the deletion waits until that call has returned, so neither the host nor the
// control is ever freed under a running handler; Liveness() expires at once.
//
// Hyperlink navigation opens web addresses only ("http:" and "https:"); see NavigateTo.
//
// One class, its concerns in files of their own: user_control_host.cpp the window, the life
// cycle and the dispatch of messages to the control's events, with the timer, navigation and
// capture; access_key_routing.cpp which control a key belongs to; drawing_surface.cpp the image
// the control draws into; scaling.cpp the DPI, units and sizes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "basics/gdi_guards.h"
#include "forms/user_control.h"
#include "forms/host/surface_image.h"

namespace brindlemark::forms {

// Where and how a host places a user control.
struct UserControlPlacement {
  HWND parent = nullptr;
  // Outer rectangle in twips, relative to the parent's client area.
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  int controlId = 0;
  // Tab place: the control comes right after this sibling in the keyboard order; nullptr puts
  // it last among the parent's children.
  HWND insertAfter = nullptr;
  std::wstring displayName;  // ambient display name, e.g. "cmd_Save"
  FontRef ambientFont;
  bool userMode = true;      // ambient run mode: true while the host runs
  std::wstring tagText;      // fixed when the control was designed
  ScaleUnit parentScaleUnit = ScaleUnit::kTwips;
  PictureRef parentPicture;  // nullptr: the parent shows no picture
  // The pixels per inch that twips, points (the surface font) and HIMETRIC are turned into
  // pixels by. 0: the screen's, renewed when the screen's metrics change; a window that lays
  // itself out (at its monitor's DPI, grown with the system's text size) gives its own, and
  // changes it with SetDpi.
  int dpiX = 0;
  int dpiY = 0;
};

// The host window's handler of the control's events, arguments by reference.
using UserControlEventHandler =
    std::function<void(std::wstring_view name, std::span<const EventArgument> arguments)>;
using PropertyChangedHandler = std::function<void(std::wstring_view name)>;

class UserControlHost final : public UserControlContainer {
 public:
  // Makes the window and raises Initialize. nullptr when the window cannot be made (the control
  // is then deleted without any event) or was closed during Initialize. The returned host
  // belongs to its window.
  static UserControlHost* Create(const UserControlPlacement& placement,
                                 std::unique_ptr<UserControl> control);
  // The host of a window of our class, or nullptr.
  static UserControlHost* FromHwnd(HWND window);

  // For the message loop of a window that holds user controls, before TranslateMessage: Alt+key
  // raises AccessKeyPress on the enabled, visible user control under the same top-level window
  // whose access keys hold the key (so does a plain key while the focus is on a window that does
  // not take characters); Enter goes to the control marked Default, Escape to the one marked
  // Cancel. True when the message was taken and must not be dispatched.
  static bool TranslateAccessKey(const MSG& message);
  // A program's message loop for a window that holds user controls: `translateKeyboard(msg)`
  // (the window's own keyboard handling; true when it took the message), then the access keys,
  // then the dispatch. Returns WM_QUIT's exit code, or 1 when GetMessageW fails.
  template <typename Keyboard>
  static int RunMessageLoop(Keyboard&& translateKeyboard) {
    MSG message{};
    for (;;) {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0) return static_cast<int>(message.wParam);
      if (got == -1) return 1;
      if (translateKeyboard(static_cast<const MSG&>(message))) continue;
      if (TranslateAccessKey(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // The enabled, visible user control under `topLevel` that has `key` among its access keys.
  static UserControlHost* FindAccessKeyOwner(HWND topLevel, wchar_t key);

  // Exactly one of InitNew (first placement) and Load (every later load) per host; the second
  // call is refused with false. Both raise Resize afterwards, as a placed control is sized.
  // False also when the host was destroyed during the call.
  bool InitNew();
  bool Load(PropertyBag& bag);
  void Save(PropertyBag& bag);
  // Destroys the window, and with it this host and its control.
  void Destroy();

  void SetEventHandler(UserControlEventHandler handler) { eventHandler_ = std::move(handler); }
  void SetPropertyChangedHandler(PropertyChangedHandler handler) {
    changedHandler_ = std::move(handler);
  }
  // Host-side properties; Enter and Escape reach the control only while these are set.
  void SetDefault(bool isDefault) { default_ = isDefault; }
  void SetCancel(bool isCancel) { cancel_ = isCancel; }
  bool HostCancel() const { return cancel_; }
  // The parent's "Picture" and "ScaleMode" as the control reads them (the see-through
  // background copies from that picture at the control's "Left" and "Top"). They take effect at
  // the control's next repaint.
  void SetParentPicture(PictureRef picture) { parentPicture_ = std::move(picture); }
  void SetParentScaleUnit(ScaleUnit unit) { parentScaleUnit_ = unit; }
  // The DPI of the placement's own (see UserControlPlacement::dpiX): the surface font is made
  // again at it and the control gets Resize; the window's place and size are the parent's to
  // set. From then on the screen's metrics no longer change it.
  void SetDpi(int dpiX, int dpiY);
  int DpiX() const { return dpiX_; }
  int DpiY() const { return dpiY_; }
  // Ambient properties; a change raises AmbientChanged with the property's name.
  void SetAmbientFont(FontRef font);
  void SetAmbientDisplayName(std::wstring name);
  void SetAmbientUserMode(bool userMode);

  UserControl& Control() { return *control_; }
  // The persistent image, for reading back what the control drew.
  const SurfaceImage& Image() const { return image_; }

  // --- UserControlContainer ---
  // The surface's device context draws text with a transparent background (TRANSPARENT, set
  // when the image is first made; the host never changes it), in the fore colour and the
  // surface font: a caption never blots the face beneath its letters.
  // Drawing on the surface always goes into the persistent image. While the image is on, the
  // window is invalidated once, when the image is switched off; while it is off, at every clear
  // and every hand-out of the device context. An invalidation while the window still waits for
  // its paint is left out: that paint shows the image as it then is. The inner size and the
  // screen's DPI are kept: the size from the last WM_SIZE, the DPI from creation, renewed on
  // WM_DPICHANGED, WM_DPICHANGED_AFTERPARENT, WM_SETTINGCHANGE and WM_DISPLAYCHANGE (a change
  // reselects the surface font at the new DPI and raises Resize) unless the placement gave a
  // DPI of its own.
  // The system's colours and theme: WM_SYSCOLORCHANGE, WM_THEMECHANGED and the high-contrast
  // setting's WM_SETTINGCHANGE (which the parent passes on: child windows get none from the
  // system) set the surface's system colours again and raise AmbientChanged with an empty
  // name, as ambient colours that are system colours now look different.
  HDC SurfaceDc() override;
  float ScaleWidth() override;
  float ScaleHeight() override;
  ScaleUnit SurfaceScaleUnit() override { return scaleUnit_; }
  void SetSurfaceScaleUnit(ScaleUnit unit) override;
  bool PersistentImage() override { return persistentImage_; }
  void SetPersistentImage(bool on) override;
  void Clear() override;
  uint32_t SurfaceBackColor() override { return backColour_; }
  void SetSurfaceBackColor(uint32_t colour) override;
  uint32_t SurfaceForeColor() override { return foreColour_; }
  void SetSurfaceForeColor(uint32_t colour) override;
  FontRef SurfaceFont() override { return surfaceFont_; }
  void SetSurfaceFont(FontRef font) override;
  bool Enabled() override;
  void SetEnabled(bool enabled) override;
  int16_t MousePointer() override { return pointerCode_; }
  void SetMousePointer(int16_t code) override;
  PictureRef MouseIcon() override { return mouseIcon_; }
  void SetMouseIcon(PictureRef picture) override { mouseIcon_ = std::move(picture); }
  std::wstring AccessKeys() override { return accessKeys_; }
  void SetAccessKeys(std::wstring keys) override { accessKeys_ = std::move(keys); }
  std::wstring TagText() override { return tagText_; }
  HWND Hwnd() override { return hwnd_; }
  float OuterWidth() override;
  float OuterHeight() override;
  void SetOuterWidth(float twips) override;
  void SetOuterHeight(float twips) override;
  FontRef AmbientFont() override { return ambientFont_; }
  std::wstring AmbientDisplayName() override { return displayName_; }
  bool AmbientUserMode() override { return userMode_; }
  void PropertyChanged(std::wstring_view name) override;
  void RaiseEvent(std::wstring_view name, std::span<const EventArgument> arguments) override;
  bool HostDefault() override { return default_; }
  float HostLeft() override;
  float HostTop() override;
  ScaleUnit ParentScaleUnit() override { return parentScaleUnit_; }
  PictureRef ParentPicture() override { return parentPicture_; }
  HWND ParentHwnd() override { return parent_; }
  float ScaleX(float value, ScaleUnit from, ScaleUnit to) override;
  float ScaleY(float value, ScaleUnit from, ScaleUnit to) override;
  uint32_t TimerInterval() override { return timerInterval_; }
  void SetTimerInterval(uint32_t milliseconds) override;
  bool TimerEnabled() override { return timerEnabled_; }
  void SetTimerEnabled(bool enabled) override;
  // Opens web addresses only: "http:" and "https:" (any case) go to the shell's "open", which
  // hands them to the browser. Every other scheme ("file:", "shell:", "search-ms:", "ms-...:",
  // "MAILTO:" and the rest) and every path is dropped without a word: an address may come from
  // stored settings, and the shell would run what those name.
  void NavigateTo(std::wstring_view target, std::wstring_view location,
                  std::wstring_view frame) override;
  void DoEvents() override;
  std::weak_ptr<const void> Liveness() override { return alive_; }
  void SetMouseCapture() override;
  void ReleaseMouseCapture() override;

 private:
  class CallGuard;

  explicit UserControlHost(const UserControlPlacement& placement,
                           std::unique_ptr<UserControl> control);
  ~UserControlHost() override;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool HandleMouse(UINT message, WPARAM wParam, LPARAM lParam);
  bool HandleSetCursor();
  void OnSize();
  void OnDestroy();
  void RaiseAccessKey(int16_t keyAscii);
  void ApplyTimer();
  void SelectSurfaceFont();
  void ShowImage();
  void ShowFinishedImage();
  void ImageChanged();
  void RenewMetrics();
  void ApplyDpi(int dpiX, int dpiY);
  void ColoursChanged();
  int Dpi(bool vertical) const { return vertical ? dpiY_ : dpiX_; }
  float Scale(float value, ScaleUnit from, ScaleUnit to, bool vertical) const;
  float PixelsToScale(int pixels, bool vertical) const;
  int TwipsToPixels(float twips, bool vertical) const;
  RECT OuterRect() const;
  RECT PlaceInParent() const;
  void SetOuterPixels(int width, int height);
  // The control may be called: Initialize has run and Terminate has not.
  bool Live() const { return initialized_ && !terminated_; }

  HWND hwnd_ = nullptr;
  HWND parent_ = nullptr;
  std::unique_ptr<UserControl> control_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  int callDepth_ = 0;
  bool deletePending_ = false;
  bool initialized_ = false;
  bool propertiesRaised_ = false;
  bool terminated_ = false;

  SurfaceImage image_;
  bool persistentImage_ = false;
  bool paintPending_ = false;  // invalidated, and no WM_PAINT since
  uint64_t imageShown_ = 0;    // how often the image was shown, for what a resize showed
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int dpiX_ = 96;
  int dpiY_ = 96;
  bool followsScreen_ = true;  // the DPI is the screen's (the placement gave none)
  ScaleUnit scaleUnit_ = ScaleUnit::kTwips;
  uint32_t backColour_ = 0x8000000F;
  uint32_t foreColour_ = 0x80000012;
  FontRef surfaceFont_;
  // The surface font made at the DPI, selected into the image's DC; the DC's own font goes
  // back before the font is deleted (the members go in reverse order).
  gdi::OwnedFont surfaceHfont_;
  gdi::Selection surfaceFontSelection_;
  int16_t pointerCode_ = 0;
  PictureRef mouseIcon_;
  std::wstring accessKeys_;
  std::wstring tagText_;

  FontRef ambientFont_;
  std::wstring displayName_;
  bool userMode_ = true;
  bool default_ = false;
  bool cancel_ = false;
  ScaleUnit parentScaleUnit_ = ScaleUnit::kTwips;
  PictureRef parentPicture_;

  int16_t pressesSeen_ = 0;  // the mouse buttons whose press (or double click) the control got

  uint32_t timerInterval_ = 0;
  bool timerEnabled_ = false;
  bool timerRunning_ = false;

  UserControlEventHandler eventHandler_;
  PropertyChangedHandler changedHandler_;
};

}  // namespace brindlemark::forms
