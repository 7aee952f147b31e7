// The user-control host's drawing surface: the persistent image the control draws into, its
// size following the window's, its colours and font, and when the window is told to show it.
#include "forms/host/call_guard.h"
#include "forms/host/user_control_host.h"

#include "forms/font.h"

#include <optional>

namespace brindlemark::forms {

// The image follows the client area; the caller shows it (the control's resize repaints it).
void UserControlHost::OnSize() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  clientWidth_ = client.right;
  clientHeight_ = client.bottom;
  const bool first = image_.Dc() == nullptr;
  // A window DC to make the image compatible with, only when a new bitmap is made.
  std::optional<gdi::WindowDc> reference;
  if (!image_.Holds(client.right, client.bottom)) reference.emplace(hwnd_);
  image_.Resize(reference ? reference->get() : nullptr, client.right, client.bottom,
                SurfaceColourToRgb(backColour_));
  if (first && image_.Dc() != nullptr) {
    // Text is drawn over the face, not in boxes of the back colour.
    SetBkMode(image_.Dc(), TRANSPARENT);
    SetBkColor(image_.Dc(), SurfaceColourToRgb(backColour_));
    SetTextColor(image_.Dc(), SurfaceColourToRgb(foreColour_));
    // The stock font waits for the first draw: a control sets its own font before it draws
    // (selecting a font costs its realisation, about 0.1 ms under Wine).
    if (surfaceFont_ != nullptr) SelectSurfaceFont();
  }
}

// The image's colours were turned into RGB when they were set; a system colour's RGB may be
// another one now.
void UserControlHost::ColoursChanged() {
  if (HDC dc = image_.Dc()) {
    SetBkColor(dc, SurfaceColourToRgb(backColour_));
    SetTextColor(dc, SurfaceColourToRgb(foreColour_));
  }
  if (Live()) {
    CallGuard guard(*this);
    control_->AmbientChanged(L"");
  }
}

// One invalidation per paint: while the window still waits for the paint of an earlier one,
// that paint shows the image as it is by then (an invalidation costs a server call under Wine).
void UserControlHost::ShowImage() {
  ++imageShown_;
  if (hwnd_ == nullptr || paintPending_) return;
  InvalidateRect(hwnd_, nullptr, FALSE);
  paintPending_ = true;
}

// With the persistent image on, the window is invalidated once, when it is switched off.
void UserControlHost::ImageChanged() {
  if (!persistentImage_) ShowImage();
}

HDC UserControlHost::SurfaceDc() {
  // Drawing always goes into the image. With the persistent image off, what is drawn next is
  // shown at the next paint; with it on, only once it is switched off.
  ImageChanged();
  if (!surfaceFontSelection_) SelectSurfaceFont();  // no font set yet: the stock one
  return image_.Dc();
}

void UserControlHost::SetPersistentImage(bool on) {
  const bool wasOn = persistentImage_;
  persistentImage_ = on;
  if (wasOn && !on) ShowFinishedImage();
}

// The finished image goes to the window at once, as the system's own buttons paint a change of
// state: an invalidation and the WM_PAINT it brings cost about ten times the copy under Wine.
// A paint already on its way shows it instead.
void UserControlHost::ShowFinishedImage() {
  ++imageShown_;
  if (hwnd_ == nullptr || paintPending_) return;
  const gdi::WindowDc window(hwnd_);
  if (!window) {
    ShowImage();
    return;
  }
  const RECT client{0, 0, clientWidth_, clientHeight_};
  image_.CopyTo(window.get(), client);
}

void UserControlHost::Clear() {
  image_.Fill(SurfaceColourToRgb(backColour_));
  ImageChanged();
}

void UserControlHost::SetSurfaceBackColor(uint32_t colour) {
  backColour_ = colour;
  if (image_.Dc() != nullptr) SetBkColor(image_.Dc(), SurfaceColourToRgb(colour));
  Clear();
}

void UserControlHost::SetSurfaceForeColor(uint32_t colour) {
  foreColour_ = colour;
  if (image_.Dc() != nullptr) SetTextColor(image_.Dc(), SurfaceColourToRgb(colour));
}

void UserControlHost::SetSurfaceFont(FontRef font) {
  surfaceFont_ = std::move(font);
  SelectSurfaceFont();
}

void UserControlHost::SelectSurfaceFont() {
  HDC dc = image_.Dc();
  if (dc == nullptr) return;
  HFONT fresh = surfaceFont_ != nullptr ? surfaceFont_->CreateFontHandle(dpiY_) : nullptr;
  // The first selection keeps the DC's own font to put back; the font it displaces now is the
  // one made before, deleted here.
  surfaceFontSelection_.Select(
      dc, fresh != nullptr ? static_cast<HGDIOBJ>(fresh) : GetStockObject(DEFAULT_GUI_FONT));
  surfaceHfont_.Reset(fresh);
}

}  // namespace brindlemark::forms
