// The editor's icon as the system reads it from brindlemark.exe: each size stored as a PNG image,
// and each decoded by the system to the same colours and alpha as the bitmaps it was packed from
// (resources/brindlemark-bitmaps.ico, read by the system as well), drawn the same.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Pixels {
  std::vector<std::uint32_t> colour;
  std::vector<std::uint32_t> mask;
};

// A 32-bit picture of size x size pixels, top row first.
BITMAPINFO TopDown32(int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

std::vector<std::uint32_t> Read(HBITMAP bitmap, int size) {
  std::vector<std::uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
  BITMAPINFO info = TopDown32(size);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(size), pixels.data(), &info,
                             DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(rows, size);
  return pixels;
}

Pixels PixelsOf(HICON icon, int size) {
  ICONINFO parts{};
  EXPECT_TRUE(GetIconInfo(icon, &parts));
  Pixels out;
  if (parts.hbmColor != nullptr) out.colour = Read(parts.hbmColor, size);
  if (parts.hbmMask != nullptr) out.mask = Read(parts.hbmMask, size);
  DeleteObject(parts.hbmColor);
  DeleteObject(parts.hbmMask);
  return out;
}

// An icon file's directory and its images, as stored in a module's resources.
#pragma pack(push, 2)
struct GroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD size;
  WORD id;
};
#pragma pack(pop)

class AppIcon : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = LoadLibraryExW(L"Z:" BRINDLEMARK_EXE, nullptr,
                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(exe_, nullptr) << "brindlemark.exe not loaded: " << GetLastError();
  }
  void TearDown() override { FreeLibrary(exe_); }
  HMODULE exe_ = nullptr;
};

TEST_F(AppIcon, EachSizeIsStoredAsPng) {
  HRSRC group = FindResourceW(exe_, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(exe_, group)));
  WORD count = 0;
  std::memcpy(&count, directory + 4, sizeof(count));
  ASSERT_EQ(count, 3);
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    GroupEntry entry;
    std::memcpy(&entry, directory + 6 + i * sizeof(GroupEntry), sizeof(entry));
    sizes.push_back(entry.width);
    HRSRC image = FindResourceW(exe_, MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));  // RT_ICON
    ASSERT_NE(image, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(exe_, image)));
    ASSERT_GE(SizeofResource(exe_, image), 8u);
    EXPECT_EQ(std::string(bytes, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << entry.width << " px";
  }
  EXPECT_EQ(sizes, (std::vector<int>{48, 32, 16}));
}

// What the system draws of an icon: its colours blended by their alpha onto a background.
std::vector<std::uint32_t> Drawn(HICON icon, int size, COLORREF background) {
  BITMAPINFO info = TopDown32(size);
  void* bits = nullptr;
  HBITMAP surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  HBRUSH brush = CreateSolidBrush(background);
  RECT all{0, 0, size, size};
  FillRect(dc, &all, brush);
  EXPECT_TRUE(DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL));
  GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> out(first, first + size * size);
  SelectObject(dc, old);
  DeleteObject(brush);
  DeleteDC(dc);
  DeleteObject(surface);
  return out;
}

size_t Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  EXPECT_EQ(a.size(), b.size());
  size_t count = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
  return count;
}

// The same colours and alpha, drawn the same on any background. The mask, which the system
// makes itself for a PNG image, and uses only where it draws an icon without its alpha, hides
// the transparent pixels and shows the opaque ones in both (Wine's also hides the partly
// transparent edge, which the bitmaps' mask shows).
TEST_F(AppIcon, TheSystemReadsTheSamePixelsAsFromTheBitmaps) {
  for (const int size : {48, 32, 16}) {
    SCOPED_TRACE(size);
    auto packed = static_cast<HICON>(
        LoadImageW(exe_, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    auto bitmaps = static_cast<HICON>(
        LoadImageW(nullptr, L"Z:" BRINDLEMARK_SOURCE_DIR L"/resources/brindlemark-bitmaps.ico",
                   IMAGE_ICON, size, size, LR_LOADFROMFILE | LR_DEFAULTCOLOR));
    ASSERT_NE(packed, nullptr);
    ASSERT_NE(bitmaps, nullptr);
    const Pixels got = PixelsOf(packed, size);
    const Pixels want = PixelsOf(bitmaps, size);
    ASSERT_EQ(want.colour.size(), static_cast<size_t>(size * size));
    EXPECT_EQ(Differing(got.colour, want.colour), 0u);
    for (const COLORREF background : {RGB(255, 255, 255), RGB(0, 0, 0), RGB(212, 208, 200)}) {
      EXPECT_EQ(Differing(Drawn(packed, size, background), Drawn(bitmaps, size, background)), 0u)
          << "on " << std::hex << background;
    }
    ASSERT_EQ(got.mask.size(), want.mask.size());
    size_t clear = 0, opaque = 0, partial = 0;
    for (size_t i = 0; i < want.colour.size(); ++i) {
      const std::uint32_t alpha = want.colour[i] >> 24;
      if (alpha == 0) {
        ++clear;
        EXPECT_NE(got.mask[i] & 0xFFFFFF, 0u) << "pixel " << i;
        EXPECT_NE(want.mask[i] & 0xFFFFFF, 0u) << "pixel " << i;
      } else if (alpha == 255) {
        ++opaque;
        EXPECT_EQ(got.mask[i] & 0xFFFFFF, 0u) << "pixel " << i;
        EXPECT_EQ(want.mask[i] & 0xFFFFFF, 0u) << "pixel " << i;
      } else {
        ++partial;
      }
    }
    // Not a blank either way: transparent corners, the opaque square, a smoothed edge.
    EXPECT_GT(clear, 0u);
    EXPECT_GT(opaque, want.colour.size() / 2);
    EXPECT_GT(partial, 0u);
    DestroyIcon(packed);
    DestroyIcon(bitmaps);
  }
}

}  // namespace
