// Button_XP: an owner-drawn push button hosted through a UserControlContainer.
//
// Properties keep the host's conventions: booleans are int16_t holding kTrue (-1) or kFalse (0)
// and every setter turns a non-zero input into kTrue; colours are uint32_t colour values.
// Each setter stores, notifies the container under the property's name (which is also its stored
// key), then repaints (Refresh) or resizes where that property needs it.
//
// Errors reach the caller as exceptions: OverflowError for a MousePointer outside 16 bits,
// std::invalid_argument for a null Font, ContainerRefusal (forms/user_control.h) for a value the container
// does not take, and BagValueError for a stored value of the wrong type. A throwing setter stops
// where it threw: no notification, no repaint.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include <windows.h>

#include "controls/button_xp/button_style.h"
#include "controls/button_xp/picture_looks.h"
#include "controls/button_xp/rect.h"
#include "forms/user_control.h"
#include "forms/font.h"

struct IAccessible;

namespace brindlemark {

// A value outside the 16 bits a setting keeps.
class OverflowError : public std::overflow_error {
 public:
  using std::overflow_error::overflow_error;
};

// A stored value that cannot be read as the property's type, or a write the bag refused.
class BagValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A loosely typed value, for the property exchanged as one (SoundOver).
using Variant = std::variant<std::monostate, int16_t, int32_t, float, double, bool, std::wstring>;
// The text a variant converts to: numbers in decimal, booleans "True"/"False", empty for none.
std::wstring VariantToText(const Variant& value);

// What the control hands to the system for sounds and shell opens; tests replace them.
struct ButtonXpSystem {
  // Starts playing a wave file asynchronously; true if playing started. A relative stored path
  // arrives here already placed in the program's own folder (controls/button_xp/sound_path.h).
  std::function<bool(const std::wstring& path)> playSound;
  // ShellExecute "open" of an address on behalf of an owner window.
  std::function<void(HWND owner, const std::wstring& address)> shellOpen;
  static ButtonXpSystem Real();
};

class Button_XP final : public UserControl {
 public:
  explicit Button_XP(ButtonXpSystem system = ButtonXpSystem::Real());
  ~Button_XP() override;
  Button_XP(const Button_XP&) = delete;
  Button_XP& operator=(const Button_XP&) = delete;

  // --- public members, in the order of the control's interface ---
  void Refresh();
  int16_t Enabled() const;
  void SetEnabled(int16_t value);
  FontRef Font() const;
  void SetFont(const FontRef& font);
  HWND hwnd() const;
  int32_t MousePointer() const;
  void SetMousePointer(int32_t value);
  PictureRef MouseIcon() const;
  void SetMouseIcon(const PictureRef& picture);
  int16_t ShowFocusRect() const { return ShowFocusRect_; }
  void SetShowFocusRect(int16_t value);
  void GoToURL();
  const std::wstring& URL() const { return URL_; }
  void SetURL(std::wstring value);
  const std::wstring& Caption() const { return Caption_; }
  void SetCaption(std::wstring value);
  int32_t ButtonStyle() const { return ButtonStyle_; }
  void SetButtonStyle(int32_t value);
  int32_t PicturePosition() const { return PicturePosition_; }
  void SetPicturePosition(int32_t value);
  PictureRef Picture() const { return Picture_; }
  void SetPicture(const PictureRef& picture);
  int32_t PictureWidth() const { return PictureWidth_; }
  void SetPictureWidth(int32_t value);
  int32_t PictureHeight() const { return PictureHeight_; }
  void SetPictureHeight(int32_t value);
  int32_t PictureSize() const { return PictureSize_; }
  void SetPictureSize(int32_t value);
  PictureRef PictureHover() const { return PictureHover_; }
  void SetPictureHover(const PictureRef& picture);
  uint32_t XPColor_Pressed() const { return XPColor_Pressed_; }
  void SetXPColor_Pressed(uint32_t value);
  uint32_t XPColor_Hover() const { return XPColor_Hover_; }
  void SetXPColor_Hover(uint32_t value);
  int16_t XPDefaultColors() const { return XPDefaultColors_; }
  void SetXPDefaultColors(int16_t value);
  uint32_t BackColor() const { return BackColor_; }
  void SetBackColor(uint32_t value);
  uint32_t ForeColor() const { return ForeColor_; }
  void SetForeColor(uint32_t value);
  Variant SoundOver() const { return Variant(SoundOver_); }
  void SetSoundOver(const Variant& value);
  const std::wstring& SoundClick() const { return SoundClick_; }
  void SetSoundClick(std::wstring value);
  std::wstring version() const;
  void Setversion(const std::wstring& ignored);
  int16_t DefCurHand() const { return DefCurHand_; }
  void SetDefCurHand(int16_t value);
  int16_t XPShowBorderAlways() const { return XPShowBorderAlways_; }
  void SetXPShowBorderAlways(int16_t value);
  uint32_t MaskColor() const { return MaskColor_; }
  void SetMaskColor(uint32_t value);
  int16_t TransparentBG() const { return TransparentBG_; }
  void SetTransparentBG(int16_t value);
  int16_t BEVEL() const { return BEVEL_; }
  void SetBEVEL(int16_t value);
  int16_t BEVELDEPTH() const { return BEVELDEPTH_; }
  void SetBEVELDEPTH(int16_t value);

  // --- container events (UserControl); input after Terminate is dropped ---
  void Initialize(UserControlContainer& container) override;
  void InitProperties() override;
  void ReadProperties(forms::PropertyBag& bag) override;
  void WriteProperties(forms::PropertyBag& bag) override;
  void Terminate() override;
  void Resize() override;
  void EnterFocus() override;
  void ExitFocus() override;
  void KeyDown(int16_t keyCode, int16_t shift) override;
  void KeyPress(int16_t keyAscii) override;
  void KeyUp(int16_t keyCode, int16_t shift) override;
  void MouseDown(int16_t button, int16_t shift, float x, float y) override;
  void MouseMove(int16_t button, int16_t shift, float x, float y) override;
  void MouseUp(int16_t button, int16_t shift, float x, float y) override;
  void DblClick() override;
  void AccessKeyPress(int16_t keyAscii) override;
  void AmbientChanged(std::wstring_view name) override;
  void TimerTick() override;
  std::optional<LRESULT> WindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // --- inner state, read by the painting code and by tests ---
  PictureRef NormalPicture() const { return g_NormalPicture; }
  int32_t OriginalPicSizeW() const { return OriginalPicSizeW_; }
  int32_t OriginalPicSizeH() const { return OriginalPicSizeH_; }
  uint8_t HasFocus() const { return g_HasFocus; }
  uint8_t IsDown() const { return g_IsDown; }
  uint8_t IsOver() const { return g_IsOver; }
  uint8_t KeyLatch() const { return g_KeyLatch; }
  int32_t Width() const { return g_Width; }
  int32_t Height() const { return g_Height; }
  RectI FocusRect() const { return g_FocusRect; }
  RectI ClientRect() const { return g_ClientRect; }
  RectI ContentRect() const { return g_ContentRect; }
  RectI CaptionRect() const { return g_CaptionRect; }
  RectI PictureRect() const { return g_PictureRect; }
  const DRAWTEXTPARAMS& TextParams() const { return g_TextParams; }
  HRGN Region() const { return g_Region; }
  std::wstring AccessKeys() const;
  // The accessible object the control answers WM_GETOBJECT with (one reference added).
  IAccessible* NewAccessible();

 private:
  friend class ButtonXpAccessible;
  friend struct ButtonXpStoredProperties;  // persistence.cpp: the table of stored properties
  friend class PaintingProbe;  // tests reach the painters through it
  UserControlContainer& Site() const;
  void Notify(const wchar_t* name);
  enum class Repaint : bool { kNo, kYes };
  template <typename T, typename V>
  void Store(T& member, V&& value, const wchar_t* name, Repaint repaint);
  void FontChanged();
  void HoldFont(FontRef font);
  void SetAccessKeyFromCaption();
  // The window text follows the caption, without its "&" markers.
  void ShowCaptionAsWindowText();
  void MakeButtonRegion();

  // What one repaint draws from, read once at its start: the interaction flags and the run mode.
  struct PaintState {
    bool pressed;    // g_IsDown
    bool hovered;    // g_IsOver
    bool focused;    // g_HasFocus
    bool designing;  // the host is being designed: each style shows its plain look
  };
  // How one ButtonStyle paints: the painter of its face (its background and its border) and
  // what else the style changes. refresh.cpp holds the table, a row a style (StyleOf), and
  // reads it at every repaint.
  struct StylePaint {
    void (Button_XP::*face)(const PaintState&);
    bool dottedFocus;        // the dotted focus rectangle while focused (ShowFocusRect)
    bool faceCoversSurface;  // the face paints every pixel of a surface of its size
    bool pressShifts;        // caption and picture one pixel right and down while pressed
    bool hoverLifts;         // the picture lifted over a silhouette while hovered
  };
  static const StylePaint& PaintOf(int32_t buttonStyle);

  // The painters, each in the file named for it; they run only inside Refresh (refresh.cpp).
  // border.cpp: the face of each style, its background then its border for the state and the
  // run mode: the raised or sunken edge and the default frame (style 0 at rest too, style 1
  // only while hovered or pressed), the ForeColor frame of style 2, the rounded face of style 3.
  // Style 4 has the plain background alone.
  void PaintClassicFace(const PaintState& state);
  void PaintHoverEdgeFace(const PaintState& state);
  void PaintFlatFace(const PaintState& state);
  void PaintRoundedFace(const PaintState& state);
  void PaintEdges(const PaintState& state, bool atRest);
  // background.cpp: the surface's background: in the plain one the clear to the surface
  // background colour, or the parent's picture (TransparentBG); in the flat one (style 2)
  // BackColor and the hover and pressed colours, or the parent's picture when not pressed.
  void PaintPlainBackground(const PaintState& state);
  void PaintFlatBackground(const PaintState& state);
  // See-through background: the part of the parent's picture under the control. What the
  // picture does not cover (no picture, not a bitmap, or the control reaching past it) keeps
  // the surface's clear, the surface background colour.
  void CopyParentBackground();
  // primitives.cpp: a one-pixel line on the surface from (x1, y1) up to, not including,
  // (x2, y2), with a pen of `colour` as given (an RGB value, not translated).
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
  // face.cpp: the rounded face of ButtonStyle 3, background included: state 0 the normal look
  // (hover 1 adds the hover ring over the focus ring or the bevel lines), state 2 the pressed
  // look (hover ignored), any other state only the fill in BackColor. A disabled control gets
  // the flat disabled look whatever the state. Before the first resize (g_Width or g_Height 0)
  // the fill is all it paints, and it covers nothing: the surface keeps its clear.
  // Its focus ring shows while `focused`.
  void PaintXPFace(uint8_t state, uint8_t hover, bool focused);
  // border.cpp: two plain frames in the button colours (BEVEL below 2) or the shaded rings.
  void PaintRaisedEdge();
  void PaintSunkenEdge();
  // rings + 1 rings from `colour` (RGB), each `depth` darker (raised) or lighter (sunken)
  // outward, and the top and left sides shaded the other way; both passes start at `colour`.
  void PaintBevelRaised(uint32_t colour, int16_t rings, int32_t depth);
  void PaintBevelSunken(uint32_t colour, int16_t rings, int32_t depth);
  // Both: rings + 1 rings, each shaded by `ringShade` from the one before (the first from
  // `colour`), then rings + 1 top and left lines, shaded by `lineShade` from `colour` afresh;
  // what would change no pixel is skipped (border.cpp).
  using ShadeStep = uint32_t (*)(uint32_t colour, int32_t depth);
  void PaintBevel(uint32_t colour, int16_t rings, int32_t depth, ShadeStep ringShade,
                  ShadeStep lineShade);
  // The focused or default button's frame, drawn over the edge.
  void PaintDefaultFrame(int16_t rings);
  // layout_win32.cpp: g_ClientRect, g_ContentRect, g_CaptionRect and g_PictureRect from the
  // surface size, Caption, Picture, PictureWidth/Height and PicturePosition (layout.h).
  void CalcLayout();
  // Measures Caption with the surface's font inside g_CaptionRect (DrawTextExW with
  // DT_CALCRECT and g_TextParams) and centres the result in g_ContentRect.
  void MeasureCaption();
  // caption.cpp: Caption in the fore colour at g_CaptionRect (DrawTextExW, DT_WORDBREAK |
  // DT_VCENTER | DT_CENTER, g_TextParams; "&" marks the access key as the system draws it),
  // one pixel right and down while pressed in every style but 2. Disabled: embossed, the
  // button highlight one pixel right and down, then the button shadow at the place; the text
  // colour is then the surface's fore colour again, and g_CaptionRect keeps the pressed shift
  // (the next layout replaces it). An empty caption draws nothing and leaves the text colour.
  // The text background mode is the surface's own (the host's is transparent).
  void DrawCaption(const PaintState& state);
  // picture_draw.cpp: Picture at g_PictureRect, one pixel right and down while pressed (not in
  // style 2); in style 2 hovered and not held, 3 up and left over a grey silhouette at the
  // resting place. Bitmaps (type 1) and icons (type 3) only; g_PictureRect is put back.
  // Pictures are scaled from OriginalPicSizeW x OriginalPicSizeH, which a hover picture shares
  // with the normal one. While that size has no area (0 x 0 when Picture was never set but a
  // hover picture shows; or a negative stored size) nothing is drawn; nor when it or the
  // display size is beyond 4096 x 4096 pixels in area (picture_draw.cpp).
  // The looks drawn again are kept (pictureLooks_), across states while their picture stays.
  void DrawPicture(const PaintState& state);
  void DrawPictureLooks(const PaintState& state);
  // normal 1: the picture itself, its MaskColor pixels left out; normal 0: the disabled look,
  // or with shadow 1 the grey silhouette. At rect's left and top, PictureWidth x PictureHeight.
  void DrawBitmapPicture(uint8_t normal, const RectI& rect, uint8_t shadow);
  // normal 1: the icon's own rendering, its own transparency, into rect; normal 0: as for a
  // bitmap, with black as the left-out colour.
  void DrawIconPicture(uint8_t normal, const RectI& rect, uint8_t shadow);
  // Either look (icon 1: the icon's) on the surface, kept or from its steps.
  void DrawPictureLook(uint8_t icon, uint8_t normal, const RectI& rect, uint8_t shadow);
  // The steps of the two routines above, on `dc` (the surface, or a kept look's canvas).
  void BitmapPictureSteps(HDC dc, uint8_t normal, const RectI& rect, uint8_t shadow);
  void IconPictureSteps(HDC dc, uint8_t normal, const RectI& rect, uint8_t shadow);
  // Copies the block (sourceX, sourceY)-(sourceRight, sourceBottom) of `source` to
  // (destX, destY) of `destination`, leaving out the source pixels of `keyColour`, where the
  // pixels of `background` at the destination place show. The block's sides are 16-bit: a
  // block with no area, a side beyond 32767 or more than 4096 x 4096 pixels draws nothing. Its
  // working canvases are lent by `canvases` (of `background`'s pixel format, black when lent).
  static void BlitWithMaskColor(HDC destination, HDC background, HDC source, int32_t sourceX,
                                int32_t sourceY, int32_t sourceRight, int32_t sourceBottom,
                                int32_t destX, int32_t destY, COLORREF keyColour,
                                WorkingCanvases& canvases);
  bool Inside(float x, float y) const;
  int PlaySoundFile(const std::wstring& path);
  void OpenURL(HWND owner, const std::wstring& address);
  void OnMouseDown(int16_t& button, int16_t& shift, float& x, float& y);
  void OnMouseUp(int16_t& button, int16_t& shift, float& x, float& y);
  // Raises an event; false when the host's handler destroyed or detached this control, which
  // must then touch nothing of itself.
  [[nodiscard]] bool Raise(std::wstring_view name, std::initializer_list<EventArgument> arguments);
 public:
  // Clicks as the access key does: Click and GoToURL when enabled. False as for Raise.
  bool AccessClick();

 private:

  ButtonXpSystem system_;
  UserControlContainer* container_ = nullptr;
  // Expires with this object; the arrival checks it after its yield.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);

  // Members in the order the control lays them out.
  HRGN g_Region = nullptr;
  int32_t g_Width = 0, g_Height = 0;
  RectI g_ContentRect, g_PictureRect, g_CaptionRect;
  RectI g_FocusRect;
  RectI g_ClientRect;
  // The unshifted picture or caption rectangle while DrawPicture or DrawCaption shifts it.
  RectI g_SavedRect;
  int32_t OriginalPicSizeW_ = 0;
  int32_t OriginalPicSizeH_ = 0;
  PictureRef g_NormalPicture;
  PictureRef PictureHover_;
  std::wstring Caption_;
  int32_t PicturePosition_ = 0;
  int32_t ButtonStyle_ = 0;
  PictureRef Picture_;
  int32_t PictureWidth_ = 0, PictureHeight_ = 0;
  int32_t PictureSize_ = 0;
  // Passed to every text call of the control: size 20, tab length 1, margins 1 (MeasureCaption
  // sets them).
  DRAWTEXTPARAMS g_TextParams{};
  uint8_t g_HasFocus = 0, g_IsDown = 0, g_IsOver = 0;
  int16_t g_LastButton = 0, g_LastShift = 0;
  float g_LastX = 0, g_LastY = 0;
  uint8_t g_KeyLatch = 0;
  // The control saw the press of the Space key now held: only its release clicks, as only the
  // release of a mouse press it saw does (the press may have gone to another control, the
  // focus moving here while the key was held).
  uint8_t g_SpaceSeen = 0;
  std::wstring URL_;
  int16_t ShowFocusRect_ = kFalse;
  int16_t BEVEL_ = 0;
  int16_t BEVELDEPTH_ = 0;
  int16_t TransparentBG_ = kFalse;
  uint32_t MaskColor_ = 0;
  int16_t XPShowBorderAlways_ = kFalse;
  int16_t DefCurHand_ = kFalse;
  std::wstring SoundOver_;
  std::wstring SoundClick_;
  uint32_t ForeColor_ = 0;
  uint32_t BackColor_ = 0;
  int16_t XPDefaultColors_ = kFalse;
  uint32_t XPColor_Pressed_ = 0;
  uint32_t XPColor_Hover_ = 0;
  FontRef g_Font;
  forms::FontSubscription fontSubscription_;
  // The kept picture looks (picture_draw.cpp).
  PictureLooks pictureLooks_;
  WorkingCanvases workingCanvases_;  // the picture steps' (picture_looks.h), while it has one
};

}  // namespace brindlemark
