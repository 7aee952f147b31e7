// What the painting tests and the repaint benchmark ask of the system around the control: system
// colours set for one test, and the process's GDI objects counted. Windows only, header-only.
#pragma once

#include <windows.h>

#include <algorithm>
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

}  // namespace brindlemark::testing
