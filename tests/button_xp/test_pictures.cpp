/*
 * Builds bitmaps, an icon and a metafile in memory through GDI and wraps each as a picture. The
 * bitmap makers describe their image as a function of pixel position, which MakeBitmap evaluates
 * once per pixel; the icon joins such a bitmap with a one-bit mask, and the metafile is recorded
 * instead. Each finished handle goes through a forms::Picture factory and then Take, so a GDI
 * refusal checked here and a factory error both reach the caller as std::runtime_error.
 */
#include "tests/button_xp/test_pictures.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "forms/picture.h"

namespace brindlemark::testing {
namespace {

// The 8s below and the mask's 2 bytes per row assume this 16, so they must change with it.
constexpr int kSide = 16;

PictureRef Take(Expected<std::shared_ptr<forms::Picture>, forms::PictureError> picture) {
  if (!picture) throw std::runtime_error(picture.error().message);
  return *picture;
}

// A top-down 32-bit bitmap whose pixel (x, y) is colour(x, y).
HBITMAP MakeBitmap(int width, int height, const std::function<COLORREF(int, int)>& colour) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height puts row 0 first in memory, so y * width + x finds the pixel; 32-bit rows
  // need no padding.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) throw std::runtime_error("CreateDIBSection failed");
  auto* pixel = static_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colour(x, y);  // DIB pixels are blue, green, red from the low byte
      // COLORREF keeps red in the low byte, so red and blue trade places: RGB(200, 30, 40) is
      // 0x00281EC8 and is stored as 0x00C81E28.
      pixel[y * width + x] = static_cast<uint32_t>(GetRValue(c)) << 16 |
                             static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
    }
  }
  return bitmap;
}

}  // namespace

PictureRef KeyedBitmap(int scale) {
  HBITMAP bitmap = MakeBitmap(kSide * scale, kSide * scale, [scale](int x, int y) -> COLORREF {
    if (y / scale >= 8) return kPictureColour;
    // Integer division maps each scaled pixel to its 16 x 16 cell: at scale 2, x = 17 gives 8, the
    // first key-coloured column.
    return x / scale < 8 ? RGB(0, 0, 0) : kKeyColour;
  });
  return Take(forms::Picture::FromBitmap(bitmap, true));
}

PictureRef TransparentIcon(int scale) {
  // The AND mask: 1 lets the background through. Rows are word-aligned: 2 bytes for 16 pixels,
  // 4 for 32; the left half of each row is transparent.
  const int side = kSide * scale;
  const size_t rowBytes = static_cast<size_t>(2 * scale);
  std::vector<BYTE> mask(rowBytes * static_cast<size_t>(side), 0x00);
  for (size_t y = 0; y < static_cast<size_t>(side); ++y) {
    for (size_t b = 0; b < rowBytes / 2; ++b) mask[y * rowBytes + b] = 0xFF;
  }
  HBITMAP andMask = CreateBitmap(side, side, 1, 1, mask.data());
  HBITMAP colour = MakeBitmap(side, side, [scale](int x, int y) -> COLORREF {
    // Under the transparent part black, which XOR leaves as the background.
    if (x / scale < 8) return RGB(0, 0, 0);
    return y / scale < 8 ? RGB(0, 0, 0) : kIconColour;
  });
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = andMask;
  info.hbmColor = colour;
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so they are freed here, before the check, and a
  // failure leaks neither.
  DeleteObject(andMask);
  DeleteObject(colour);
  if (icon == nullptr) throw std::runtime_error("CreateIconIndirect failed");
  return Take(forms::Picture::FromIcon(icon, true));
}

PictureRef SolidBitmap(int width, int height, COLORREF colour) {
  return Take(forms::Picture::FromBitmap(
      MakeBitmap(width, height, [colour](int, int) { return colour; }), true));
}

PictureRef PatternPicture(int width, int height) {
  return Take(forms::Picture::FromBitmap(MakeBitmap(width, height, PatternAt), true));
}

PictureRef MetafilePicture() {
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  if (recorder == nullptr) throw std::runtime_error("CreateEnhMetaFileW failed");
  HBRUSH brush = CreateSolidBrush(kPictureColour);
  const RECT area{0, 0, kSide, kSide};
  FillRect(recorder, &area, brush);
  DeleteObject(brush);
  // Closing also ends the recording DC, so it needs no DeleteDC.
  HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
  if (metafile == nullptr) throw std::runtime_error("CloseEnhMetaFile failed");
  return Take(forms::Picture::FromEnhancedMetafile(metafile, true));
}

}  // namespace brindlemark::testing
