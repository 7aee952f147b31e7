// The contract between a user control and the window that hosts it.
//
// UserControlContainer is what a control needs of its host: a drawing surface with a persistent
// image, the surface settings the host keeps for the control (colours, font, enabled state,
// pointer, access keys, tag text), ambient properties, change notifications, event raising,
// the host-side and parent properties, unit conversion, a timer, hyperlink navigation, yield and
// mouse capture.
//
// UserControl is what the host calls on the control: the life-cycle events, sizing, focus, key
// and mouse input, the access key, ambient changes, the timer tick, and a hook for window
// messages the control answers itself.
//
// Conventions shared by both sides:
// - Everything runs on the one user-interface thread.
// - Mouse coordinates are pixels from the control's top-left corner. Button is 1 (left),
//   2 (right) or 4 (middle); Shift is a bit set of 1 (Shift), 2 (Ctrl) and 4 (Alt).
// - Colour values: 0..0xFFFFFF are RGB (red in the lowest byte); 0x80000000 | index names a
//   system colour (0x8000000F is the button face). They are stored unchanged.
// - Booleans of the control itself are int16_t holding kTrue (-1) or kFalse (0); the container
//   speaks plain bool.
// - A container setting that the container refuses throws ContainerRefusal; the control lets it
//   pass to its own caller unchanged, which also stops the rest of the control's setter.
// - Enter and Escape: the host hands Enter to the control's AccessKeyPress only while it marks the
//   control as its default button ("Default" true), and Escape only while it marks it as its
//   cancel button. A host that marks neither (the main window marks neither) never sends them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include <windows.h>

namespace brindlemark {

constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

namespace forms {
class PropertyBag;
class Picture;
class Font;
}  // namespace forms

using PictureRef = std::shared_ptr<forms::Picture>;  // nullptr is "no picture"
using FontRef = std::shared_ptr<forms::Font>;

// Scale units of a surface or of the parent window, in the numbering hosts store them with.
enum class ScaleUnit : int16_t {
  kUser = 0,
  kTwips = 1,
  kPoints = 2,
  kPixels = 3,
  kCharacters = 4,
  kInches = 5,
  kMillimeters = 6,
  kCentimeters = 7,
  kHimetric = 8,
};

// Thrown by a container that does not accept a value for one of its settings.
class ContainerRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One argument of an event raised to the host. Arguments are passed by reference: the host's
// handler sees (and may change) the caller's variables; the control does not read them back.
using EventArgument = std::variant<int16_t*, int32_t*, float*, std::wstring*>;

class UserControlContainer {
 public:
  virtual ~UserControlContainer();

  // --- drawing surface ---
  // Device context of the surface. While the persistent image is on, drawing on it goes into a
  // memory image of the client area's size, which the window shows whenever it repaints.
  // Text drawn on it has the host's background mode (the forms host's is transparent).
  virtual HDC SurfaceDc() = 0;
  // Inner width and height in the surface's scale unit (pixels once the control set that).
  virtual float ScaleWidth() = 0;
  virtual float ScaleHeight() = 0;
  virtual ScaleUnit SurfaceScaleUnit() = 0;
  virtual void SetSurfaceScaleUnit(ScaleUnit unit) = 0;
  virtual bool PersistentImage() = 0;
  virtual void SetPersistentImage(bool on) = 0;
  // Fills the whole surface with the surface background colour.
  virtual void Clear() = 0;
  virtual uint32_t SurfaceBackColor() = 0;
  // Stores the colour and fills the surface with it at once. May throw ContainerRefusal.
  virtual void SetSurfaceBackColor(uint32_t colour) = 0;
  virtual uint32_t SurfaceForeColor() = 0;
  virtual void SetSurfaceForeColor(uint32_t colour) = 0;  // may throw ContainerRefusal
  // The surface font: the one text is measured and drawn with on SurfaceDc().
  virtual FontRef SurfaceFont() = 0;
  virtual void SetSurfaceFont(FontRef font) = 0;
  // Enabled state of the control's window: a disabled control gets no input.
  virtual bool Enabled() = 0;
  virtual void SetEnabled(bool enabled) = 0;  // may throw ContainerRefusal
  // Pointer code shown over the control (0 default, 1..15 the system pointers, 99 MouseIcon).
  virtual int16_t MousePointer() = 0;
  virtual void SetMousePointer(int16_t code) = 0;  // throws ContainerRefusal for unknown codes
  virtual PictureRef MouseIcon() = 0;
  virtual void SetMouseIcon(PictureRef picture) = 0;  // may throw ContainerRefusal
  // Characters that, pressed with Alt, raise the control's AccessKeyPress. Empty: none.
  virtual std::wstring AccessKeys() = 0;
  virtual void SetAccessKeys(std::wstring keys) = 0;
  // The tag text fixed when the control was designed.
  virtual std::wstring TagText() = 0;
  virtual HWND Hwnd() = 0;

  // --- outer size, in twips; setting one raises Resize before the setter returns ---
  virtual float OuterWidth() = 0;
  virtual float OuterHeight() = 0;
  virtual void SetOuterWidth(float twips) = 0;
  virtual void SetOuterHeight(float twips) = 0;

  // --- ambient properties of the host ---
  virtual FontRef AmbientFont() = 0;
  // The name under which the host knows this instance ("cmd_Save").
  virtual std::wstring AmbientDisplayName() = 0;
  // False while the host is being designed; true when it runs.
  virtual bool AmbientUserMode() = 0;

  // --- the control talking to its host ---
  // Notes that the property (also its stored key) changed.
  virtual void PropertyChanged(std::wstring_view name) = 0;
  // Raises one of the control's events to the host's handler, arguments by reference.
  virtual void RaiseEvent(std::wstring_view name, std::span<const EventArgument> arguments) = 0;

  // --- host-side properties of the control, and the parent window ---
  virtual bool HostDefault() = 0;  // "Default": the host's default button
  virtual float HostLeft() = 0;    // "Left", in the parent's scale unit
  virtual float HostTop() = 0;     // "Top", in the parent's scale unit
  virtual ScaleUnit ParentScaleUnit() = 0;  // the parent's "ScaleMode"
  virtual PictureRef ParentPicture() = 0;   // the parent's "Picture"; nullptr for none
  virtual HWND ParentHwnd() = 0;

  // --- unit conversion, widths (X) and heights (Y) apart, by the screen's resolution ---
  virtual float ScaleX(float value, ScaleUnit from, ScaleUnit to) = 0;
  virtual float ScaleY(float value, ScaleUnit from, ScaleUnit to) = 0;

  // --- the control's timer; ticks arrive as UserControl::TimerTick ---
  virtual uint32_t TimerInterval() = 0;
  virtual void SetTimerInterval(uint32_t milliseconds) = 0;
  virtual bool TimerEnabled() = 0;
  virtual void SetTimerEnabled(bool enabled) = 0;

  // Opens an address with the system's handler for its kind (the web browser for web
  // addresses). Failures are not reported.
  virtual void NavigateTo(std::wstring_view target, std::wstring_view location,
                          std::wstring_view frame) = 0;

  // Processes every waiting message, then returns. Any handler can run meanwhile, the
  // destruction of the host window (and with it this container and its control) included:
  // take Liveness() before, and touch nothing if it expired afterwards.
  virtual void DoEvents() = 0;
  // Expires when the container is destroyed.
  virtual std::weak_ptr<const void> Liveness() = 0;

  // Mouse capture for the control's window. The host captures on a press and releases on the
  // release by itself; the control asks for it where a press reaches it in another form (the
  // second press of a double click). The host's release on the next button-up also ends a
  // capture the control asked for, so none outlives the release that follows it.
  virtual void SetMouseCapture() = 0;
  virtual void ReleaseMouseCapture() = 0;
};

class UserControl {
 public:
  virtual ~UserControl();

  // Life cycle: Initialize once on creation, then exactly one of InitProperties (first placement)
  // or ReadProperties (every later load), WriteProperties whenever the host is saved, Terminate
  // once before destruction. The control keeps the container reference until Terminate; it does
  // not keep the bag. The host owns the control and may destroy it right after Terminate, also
  // from inside DoEvents().
  virtual void Initialize(UserControlContainer& container) = 0;
  virtual void InitProperties() = 0;
  virtual void ReadProperties(forms::PropertyBag& bag) = 0;
  virtual void WriteProperties(forms::PropertyBag& bag) = 0;
  virtual void Terminate() = 0;

  // The surface changed size (also raised inside SetOuterWidth/SetOuterHeight).
  virtual void Resize() = 0;

  virtual void EnterFocus() = 0;
  virtual void ExitFocus() = 0;

  // KeyCode is a virtual-key code (32 Space), Shift as for the mouse.
  virtual void KeyDown(int16_t keyCode, int16_t shift) = 0;
  virtual void KeyPress(int16_t keyAscii) = 0;
  virtual void KeyUp(int16_t keyCode, int16_t shift) = 0;

  virtual void MouseDown(int16_t button, int16_t shift, float x, float y) = 0;
  virtual void MouseMove(int16_t button, int16_t shift, float x, float y) = 0;
  virtual void MouseUp(int16_t button, int16_t shift, float x, float y) = 0;
  // Delivered in place of the second press of a double click.
  virtual void DblClick() = 0;

  // One of AccessKeys() was pressed with Alt (or Enter/Escape, see the top of this file).
  virtual void AccessKeyPress(int16_t keyAscii) = 0;
  // An ambient property of the host changed. An empty name: the system's colours or theme
  // changed, so every ambient or surface colour that is a system colour may look different.
  virtual void AmbientChanged(std::wstring_view name) = 0;
  virtual void TimerTick() = 0;

  // Offered every window message before the host handles it; a value means "answered with
  // this result" and the host returns it (WM_GETOBJECT, for one).
  virtual std::optional<LRESULT> WindowMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

}  // namespace brindlemark
