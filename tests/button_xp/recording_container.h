// A container for testing Button_XP alone: a memory-DC surface, a real (popup) window for the
// handle, and a log of everything the control tells its host, in order, as short texts:
//   "notify Caption", "repaint", "event Click", "event MouseDown 1 0 5 5", "sound <path>",
//   "shell <address>", "navigate <address>", "capture", "timer on", "timer off",
//   "outer width 150", "resize".
// The surface paints as the real host's does: its device context holds the surface font, the
// text colour of the fore colour, the background colour of the back colour and transparent
// text backgrounds; colours are translated by the same rule (basics/colour_value.h). What the
// control does to the surface's image is logged apart, in paintLog: "image on", "clear",
// "back colour 8000000D" (each setting, which fills the surface), "image off".
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <windows.h>

#include "controls/button_xp/button_xp.h"
#include "forms/user_control.h"
#include "forms/font.h"

namespace brindlemark::testing {

std::string Narrow(std::wstring_view text);

class RecordingContainer final : public UserControlContainer {
 public:
  // A surface of width x height pixels. With a window the handle is a real popup window, shown
  // at (left, top) of the screen when `visible`.
  RecordingContainer(int width, int height, bool withWindow = true, bool visible = false,
                     int left = 0, int top = 0);
  ~RecordingContainer() override;

  // Creates the control, attaches it (Initialize) and keeps it; the log starts empty.
  Button_XP& Attach(ButtonXpSystem system = {});
  // Terminate and destroy the control (as a host closing its window does).
  void Destroy();
  Button_XP* control() { return control_.get(); }

  std::vector<std::string> TakeLog();
  std::vector<std::string> TakePaintLog();
  const std::vector<std::string>& log() const { return log_; }
  const std::vector<std::string>& paintLog() const { return paintLog_; }
  int Repaints() const;

  // What the host's event handler does besides logging (argument changes, closing ...).
  std::function<void(std::wstring_view name, std::span<const EventArgument> args)> onEvent;
  // What runs inside DoEvents (the waiting messages of a real host).
  std::function<void()> onDoEvents;
  // Runs each time the persistent image is switched off: the finished image is on the surface.
  std::function<void()> onImageOff;

  // Container settings the tests look at or change directly.
  std::wstring displayName = L"cmd_Test";
  FontRef ambientFont = forms::Font::Create();
  bool userMode = true;
  bool hostDefault = false;
  // Settings the container refuses (their setters throw ContainerRefusal).
  bool refuseEnabled = false;
  bool refuseColours = false;
  bool refuseMouseIcon = false;
  bool enabled = true;
  int16_t mousePointer = 0;
  PictureRef mouseIcon;
  std::wstring accessKeys;
  uint32_t backColor = 0x8000000F;
  uint32_t foreColor = 0x80000012;
  FontRef surfaceFont;
  ScaleUnit scaleUnit = ScaleUnit::kTwips;
  // The host-side "Left" and "Top" (in the parent's unit), the parent's "ScaleMode" and
  // "Picture", and the tag text.
  float hostLeft = 0;
  float hostTop = 0;
  ScaleUnit parentScaleUnit = ScaleUnit::kTwips;
  PictureRef parentPicture;
  std::wstring tagText;
  // "Left" and "Top" throw ContainerRefusal (a host that cannot say where the control is).
  bool refusePosition = false;
  // "Default" throws ContainerRefusal (a host that does not offer the property).
  bool refuseDefault = false;
  // When set, Hwnd() gives this handle instead of the control window's (a window the system
  // no longer knows, so that window calls on it fail).
  HWND reportedHwnd = nullptr;
  bool persistentImage = false;
  bool timerEnabled = false;
  uint32_t timerInterval = 0;
  // Pixels per twip is 1/15 here (96 dots per inch).
  void SetInnerSize(int width, int height);

  // UserControlContainer
  HDC SurfaceDc() override { return dc_; }
  float ScaleWidth() override { return static_cast<float>(width_); }
  float ScaleHeight() override { return static_cast<float>(height_); }
  ScaleUnit SurfaceScaleUnit() override { return scaleUnit; }
  void SetSurfaceScaleUnit(ScaleUnit unit) override { scaleUnit = unit; }
  bool PersistentImage() override { return persistentImage; }
  void SetPersistentImage(bool on) override;
  void Clear() override;
  uint32_t SurfaceBackColor() override { return backColor; }
  void SetSurfaceBackColor(uint32_t colour) override;
  uint32_t SurfaceForeColor() override { return foreColor; }
  void SetSurfaceForeColor(uint32_t colour) override;
  FontRef SurfaceFont() override { return surfaceFont; }
  void SetSurfaceFont(FontRef font) override;
  bool Enabled() override { return enabled; }
  void SetEnabled(bool value) override;
  int16_t MousePointer() override { return mousePointer; }
  void SetMousePointer(int16_t code) override;
  PictureRef MouseIcon() override { return mouseIcon; }
  void SetMouseIcon(PictureRef picture) override;
  std::wstring AccessKeys() override { return accessKeys; }
  void SetAccessKeys(std::wstring keys) override { accessKeys = std::move(keys); }
  std::wstring TagText() override { return tagText; }
  HWND Hwnd() override { return reportedHwnd != nullptr ? reportedHwnd : window_; }
  float OuterWidth() override { return static_cast<float>(width_ * 15); }
  float OuterHeight() override { return static_cast<float>(height_ * 15); }
  void SetOuterWidth(float twips) override;
  void SetOuterHeight(float twips) override;
  FontRef AmbientFont() override { return ambientFont; }
  std::wstring AmbientDisplayName() override { return displayName; }
  bool AmbientUserMode() override { return userMode; }
  void PropertyChanged(std::wstring_view name) override;
  void RaiseEvent(std::wstring_view name, std::span<const EventArgument> arguments) override;
  bool HostDefault() override;
  float HostLeft() override;
  float HostTop() override;
  ScaleUnit ParentScaleUnit() override { return parentScaleUnit; }
  PictureRef ParentPicture() override { return parentPicture; }
  HWND ParentHwnd() override { return parent_; }
  float ScaleX(float value, ScaleUnit from, ScaleUnit to) override;
  float ScaleY(float value, ScaleUnit from, ScaleUnit to) override;
  uint32_t TimerInterval() override { return timerInterval; }
  void SetTimerInterval(uint32_t milliseconds) override { timerInterval = milliseconds; }
  bool TimerEnabled() override { return timerEnabled; }
  void SetTimerEnabled(bool on) override;
  void NavigateTo(std::wstring_view target, std::wstring_view, std::wstring_view) override;
  void DoEvents() override;
  std::weak_ptr<const void> Liveness() override { return life_; }
  void SetMouseCapture() override;
  void ReleaseMouseCapture() override;

  // The colour of a surface pixel.
  COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }
  HWND window() const { return window_; }
  // A system for the control that logs sounds and shell opens here instead of doing them.
  ButtonXpSystem LoggingSystem();

 private:
  void MakeSurface();
  void SelectSurfaceFont();
  void Log(std::string entry) { log_.push_back(std::move(entry)); }

  int width_;
  int height_;
  HWND parent_ = nullptr;
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
  std::vector<std::string> log_;
  std::vector<std::string> paintLog_;
  std::unique_ptr<Button_XP> control_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace brindlemark::testing
