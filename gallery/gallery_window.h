// The gallery: one window showing Button_XP in each ButtonStyle (rows) and in each of its looks
// (columns): enabled, disabled, with a picture and a hover picture, BEVEL 2, see-through over
// the window's own picture, and the window's default button. Every button is live: the pointer
// hovers and presses it, Tab and Shift+Tab move the focus through the enabled ones, Space
// presses the focused one and Enter the default one; the last click is named at the bottom.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "basics/gdi_guards.h"
#include "forms/host/user_control_host.h"

namespace brindlemark::gallery {

class GalleryWindow {
 public:
  GalleryWindow() = default;
  GalleryWindow(const GalleryWindow&) = delete;
  GalleryWindow& operator=(const GalleryWindow&) = delete;

  // Makes the window and its buttons; false with the reason in Failure().
  bool Create(HINSTANCE instance);
  HWND hwnd() const { return window_; }
  const std::wstring& Failure() const { return failure_; }
  // Tab and Shift+Tab through the enabled buttons, for the message loop; true when taken.
  bool TranslateKeyboard(const MSG& message);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool CreateButtons();
  void Paint();

  HWND window_ = nullptr;
  PictureRef background_;
  PictureRef ball_;
  PictureRef ballHover_;
  gdi::OwnedFont labelFont_;
  std::vector<forms::UserControlHost*> hosts_;  // row by row; they belong to their windows
  std::wstring lastClick_ = L"Click a button, or Tab to one and press Space.";
  std::wstring failure_;
};

}  // namespace brindlemark::gallery
