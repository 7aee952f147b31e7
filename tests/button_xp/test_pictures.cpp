#include "tests/button_xp/test_pictures.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "forms/picture.h"

namespace brindlemark::testing {
namespace {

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
      pixel[y * width + x] = static_cast<uint32_t>(GetRValue(c)) << 16 |
                             static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
    }
  }
  return bitmap;
}

}  // namespace

PictureRef KeyedBitmap() {
  HBITMAP bitmap = MakeBitmap(kSide, kSide, [](int x, int y) -> COLORREF {
    if (y >= 8) return kPictureColour;
    return x < 8 ? RGB(0, 0, 0) : kKeyColour;
  });
  return Take(forms::Picture::FromBitmap(bitmap, true));
}

PictureRef TransparentIcon() {
  // The AND mask: 1 lets the background through. Rows of 16 pixels, 2 bytes each (word-aligned).
  std::vector<BYTE> mask(kSide * 2);
  for (int y = 0; y < kSide; ++y) {
    mask[static_cast<size_t>(y) * 2] = 0xFF;  // columns 0-7 transparent
    mask[static_cast<size_t>(y) * 2 + 1] = 0x00;
  }
  HBITMAP andMask = CreateBitmap(kSide, kSide, 1, 1, mask.data());
  HBITMAP colour = MakeBitmap(kSide, kSide, [](int x, int y) -> COLORREF {
    if (x < 8) return RGB(0, 0, 0);  // under the transparent part: black XOR leaves the background
    return y < 8 ? RGB(0, 0, 0) : kIconColour;
  });
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = andMask;
  info.hbmColor = colour;
  HICON icon = CreateIconIndirect(&info);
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
  HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
  if (metafile == nullptr) throw std::runtime_error("CloseEnhMetaFile failed");
  return Take(forms::Picture::FromEnhancedMetafile(metafile, true));
}

}  // namespace brindlemark::testing
