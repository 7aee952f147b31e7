// What the painting tests and the repaint benchmark ask of the system around the control: system
// colours set for one test, and the process's GDI objects counted. Windows only, header-only.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace brindlemark::testing {

// Sets system colours for one test and puts the old ones back.
class SysColours {
 public:
  explicit SysColours(std::initializer_list<std::pair<int, COLORREF>> colours) {
    for (const auto& [index, colour] : colours) {
      indices_.push_back(index);
      saved_.push_back(GetSysColor(index));
      news_.push_back(colour);
    }
    SetSysColors(static_cast<int>(indices_.size()), indices_.data(), news_.data());
  }
  ~SysColours() { SetSysColors(static_cast<int>(indices_.size()), indices_.data(), saved_.data()); }
  SysColours(const SysColours&) = delete;
  SysColours& operator=(const SysColours&) = delete;

 private:
  std::vector<int> indices_;
  std::vector<COLORREF> saved_;
  std::vector<COLORREF> news_;
};

// The process's GDI objects, as far as the system tells: GetGuiResources where it exists (Wine 8
// answers 0), and the highest handle slot that 64 new objects take. Freed slots are given out
// again first, the last freed first, so after one such probe the next probe takes the same 64
// slots unless something in between kept an object: that one is missing from the set.
struct GdiCount {
  DWORD objects = 0;
  unsigned highestSlot = 0;
  friend bool operator==(const GdiCount&, const GdiCount&) = default;
};

inline GdiCount CountGdi() {
  GdiCount count;
  count.objects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  std::vector<HBRUSH> probes;
  for (int i = 0; i < 64; ++i) probes.push_back(CreateSolidBrush(RGB(1, 2, 3)));
  for (HBRUSH probe : probes) {
    count.highestSlot = std::max(
        count.highestSlot, static_cast<unsigned>(reinterpret_cast<UINT_PTR>(probe) & 0xFFFF));
  }
  for (HBRUSH probe : probes) DeleteObject(probe);
  return count;
}

// The colours of every pixel of the top-left width x height of `dc`'s surface, row by row
// (0x00RRGGBB; what GetPixel gives for each, read with one copy into a DIB section).
inline std::vector<COLORREF> SurfaceColours(HDC dc, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<COLORREF> colours;
  if (copy == nullptr) return colours;
  HDC reader = CreateCompatibleDC(dc);
  HGDIOBJ kept = SelectObject(reader, copy);
  BitBlt(reader, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* pixel = static_cast<const uint32_t*>(bits);
  colours.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
    const uint32_t p = pixel[i];  // blue, green, red from the low byte
    colours.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  }
  SelectObject(reader, kept);
  DeleteDC(reader);
  DeleteObject(copy);
  return colours;
}

}  // namespace brindlemark::testing
