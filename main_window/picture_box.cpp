/*
 * Shows one bitmap stretched over a child window, and turns a GIF resource into such a bitmap. The
 * window's GWLP_USERDATA slot is the only record of the picture: WM_NCCREATE fills it from the
 * creation parameter, painting and measuring read it, and WM_NCDESTROY empties it. The window owns
 * whatever the slot holds, so a bitmap swapped out is deleted when its guard goes.
 */
#include "main_window/picture_box.h"

#include <span>

#include "basics/gdi_guards.h"
#include "forms/gif_image.h"

namespace brindlemark {

namespace {
constexpr wchar_t kClassName[] = L"BrindlemarkPictureBox";

HBITMAP PictureOf(HWND box) {
  return reinterpret_cast<HBITMAP>(GetWindowLongPtrW(box, GWLP_USERDATA));
}

// Gives the box `picture` and hands back the one it held, which goes with the hold (unless the
// box is given the same one again).
gdi::OwnedBitmap SwapPicture(HWND box, HBITMAP picture) {
  HBITMAP old = PictureOf(box);
  SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(picture));
  // Guarding the same handle would delete the bitmap the slot still holds.
  return gdi::OwnedBitmap(old != picture ? old : nullptr);
}

}  // namespace

HBITMAP LoadGifResource(HINSTANCE instance, int resourceId) {
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), RT_RCDATA);
  if (found == nullptr) return nullptr;
  const DWORD size = SizeofResource(instance, found);
  HGLOBAL loaded = LoadResource(instance, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return nullptr;
  // Decoded straight into the bitmap's bits: the pixels are never held twice.
  gdi::OwnedBitmap bitmap;
  std::uint32_t width = 0, height = 0;
  std::uint32_t* pixels = nullptr;
  auto decoded = forms::DecodeGifInto(
      std::span(static_cast<const std::uint8_t*>(bytes), size),
      [&](std::uint32_t w, std::uint32_t h) -> std::uint32_t* {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = static_cast<LONG>(w);
        info.bmiHeader.biHeight = -static_cast<LONG>(h);  // rows top to bottom
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a row needs no padding (3 pixels are 12 bytes, already a multiple of 4), so
        // the pixels below can be walked as one run of width * height.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!bitmap || bits == nullptr) return nullptr;
        width = w;
        height = h;
        pixels = static_cast<std::uint32_t*>(bits);
        return pixels;
      });
  if (!decoded || pixels == nullptr) return nullptr;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // A COLORREF keeps red in its low byte, a DIB pixel keeps blue there, so the channels are
  // swapped: RGB(212, 208, 200) is 0x00C8D0D4 as a COLORREF and becomes 0x00D4D0C8.
  const std::uint32_t background = static_cast<std::uint32_t>(GetRValue(face)) << 16 |
                                   static_cast<std::uint32_t>(GetGValue(face)) << 8 | GetBValue(face);
  for (std::uint32_t& pixel : std::span(pixels, std::size_t{width} * height)) {
    // The top byte only decides: zero takes the background, anything else keeps its colour with
    // that byte cleared, so 0xFF123456 becomes 0x00123456.
    pixel = (pixel >> 24) != 0 ? pixel & 0xFFFFFFu : background;
  }
  GdiFlush();
  // Until here the guard deletes the bitmap on every early return; now it is the caller's.
  return bitmap.Release();
}

HWND PictureBox::Create(HWND parent, int id, RECT place, HBITMAP picture) {
  gdi::OwnedBitmap owned(picture);  // the box's once it is made
  auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // The class is registered by the first box and found by later ones, as registering the same name
  // twice fails.
  if (!GetClassInfoExW(instance, kClassName, &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &PictureBox::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0) return nullptr;
  }
  // The picture travels as the creation parameter, which WM_NCCREATE puts into the slot.
  HWND box = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, picture);
  if (box != nullptr) (void)owned.Release();
  return box;
}

void PictureBox::SetPicture(HWND box, HBITMAP picture) {
  (void)SwapPicture(box, picture);
  InvalidateRect(box, nullptr, TRUE);
}

SIZE PictureBox::PictureSize(HWND box) {
  BITMAP bitmap{};
  HBITMAP picture = PictureOf(box);
  if (picture == nullptr || GetObjectW(picture, sizeof(bitmap), &bitmap) == 0) return SIZE{0, 0};
  return SIZE{bitmap.bmWidth, bitmap.bmHeight < 0 ? -bitmap.bmHeight : bitmap.bmHeight};
}

void PictureBox::Paint(HWND window, HDC dc) {
  RECT client{};
  GetClientRect(window, &client);
  const SIZE size = PictureSize(window);
  // Without a picture the DC stays empty, so the one test below covers both that case and a DC
  // that could not be made.
  const gdi::MemoryDc source = size.cx > 0 ? gdi::MemoryDc(dc) : gdi::MemoryDc();
  if (!source) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  // Stretched to the whole control in the DC's own stretch mode, as the system's picture object
  // draws a bitmap, so the picture looks the same as it did through it.
  const gdi::Selection picture(source.get(), PictureOf(window));
  StretchBlt(dc, 0, 0, client.right, client.bottom, source.get(), 0, 0, size.cx, size.cy,
             SRCCOPY);
}

LRESULT CALLBACK PictureBox::WindowProc(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      // DefWindowProcW must still see this message: its result lets the creation go on.
      break;
    }
    case WM_PAINT: {
      const gdi::PaintDc paint(window);
      Paint(window, paint.get());
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(window, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      // Painting covers the whole client area with the picture, so erasing first would only
      // flicker; without one the class brush fills it.
      return PictureOf(window) != nullptr ? 1 : DefWindowProcW(window, message, wParam, lParam);
    case WM_NCDESTROY:
      (void)SwapPicture(window, nullptr);  // the box's picture goes with it
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace brindlemark
