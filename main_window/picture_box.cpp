#include "main_window/picture_box.h"

#include <cstring>

namespace brindlemark {

namespace {
constexpr wchar_t kClassName[] = L"BrindlemarkPictureBox";
constexpr long kHimetricPerInch = 2540;

IPicture* PictureOf(HWND box) {
  return reinterpret_cast<IPicture*>(GetWindowLongPtrW(box, GWLP_USERDATA));
}

}  // namespace

IPicture* LoadPictureResource(HINSTANCE instance, int resourceId) {
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), RT_RCDATA);
  if (found == nullptr) return nullptr;
  const DWORD size = SizeofResource(instance, found);
  HGLOBAL loaded = LoadResource(instance, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return nullptr;

  // OleLoadPicture reads from a stream; the stream owns (and frees) its copy of the bytes.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (copy == nullptr) return nullptr;
  void* target = GlobalLock(copy);
  if (target == nullptr) {
    GlobalFree(copy);
    return nullptr;
  }
  std::memcpy(target, bytes, size);
  GlobalUnlock(copy);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(copy, TRUE, &stream))) {
    GlobalFree(copy);
    return nullptr;
  }
  IPicture* picture = nullptr;
  HRESULT loadedPicture = OleLoadPicture(stream, static_cast<LONG>(size), FALSE,
                                         __uuidof(IPicture), reinterpret_cast<void**>(&picture));
  stream->Release();
  return SUCCEEDED(loadedPicture) ? picture : nullptr;
}

HWND PictureBox::Create(HWND parent, int id, RECT place, IPicture* picture) {
  auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (!GetClassInfoExW(instance, kClassName, &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &PictureBox::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0) {
      if (picture != nullptr) picture->Release();
      return nullptr;
    }
  }
  HWND box = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, picture);
  if (box == nullptr && picture != nullptr) picture->Release();
  return box;
}

SIZE PictureBox::PictureSizeInPixels(HWND box, int dpiX, int dpiY) {
  IPicture* picture = PictureOf(box);
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  if (picture == nullptr || FAILED(picture->get_Width(&width)) ||
      FAILED(picture->get_Height(&height))) {
    return SIZE{0, 0};
  }
  return SIZE{MulDiv(width, dpiX, kHimetricPerInch), MulDiv(height, dpiY, kHimetricPerInch)};
}

void PictureBox::Paint(HWND window, HDC dc) {
  RECT client{};
  GetClientRect(window, &client);
  IPicture* picture = PictureOf(window);
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  if (picture != nullptr && SUCCEEDED(picture->get_Width(&width)) &&
      SUCCEEDED(picture->get_Height(&height))) {
    // Stretched to the whole control; the source is given bottom-up, as Render wants.
    picture->Render(dc, 0, 0, client.right, client.bottom, 0, height, width, -height, nullptr);
  } else {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  }
}

LRESULT CALLBACK PictureBox::WindowProc(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      Paint(window, dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(window, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return PictureOf(window) != nullptr ? 1 : DefWindowProcW(window, message, wParam, lParam);
    case WM_NCDESTROY:
      if (IPicture* picture = PictureOf(window)) picture->Release();
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace brindlemark
