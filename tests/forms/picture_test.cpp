// Picture objects on IPicture: the three kinds of reference, sizes, rendering, saving and the
// bag's stored form. Fixtures are built in memory (a BMP file, an icon, a metafile).
#include "forms/picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace brindlemark::forms {
namespace {

// A 24-bit BMP file of `width` x `height` pixels given top row first.
std::vector<std::uint8_t> MakeBmp(int width, int height, const std::vector<COLORREF>& pixels) {
  const int stride = (width * 3 + 3) & ~3;
  const auto imageSize = static_cast<DWORD>(stride * height);
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + imageSize;
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // bottom-up rows
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = imageSize;
  std::vector<std::uint8_t> bytes(file.bfSize);
  std::memcpy(bytes.data(), &file, sizeof file);
  std::memcpy(bytes.data() + sizeof file, &info, sizeof info);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bytes.data() + file.bfOffBits + (height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const COLORREF c = pixels[static_cast<std::size_t>(y * width + x)];
      row[x * 3 + 0] = GetBValue(c);
      row[x * 3 + 1] = GetGValue(c);
      row[x * 3 + 2] = GetRValue(c);
    }
  }
  return bytes;
}

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128);

// 2 x 2: red green / blue white. Any flip or mirror of the source shows in the quadrants.
std::vector<std::uint8_t> QuadrantBmp() { return MakeBmp(2, 2, {kRed, kGreen, kBlue, kWhite}); }

std::int32_t HimetricOf(int pixels, int axis) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, axis);
  ReleaseDC(nullptr, screen);
  return MulDiv(pixels, 2540, dpi);
}

// A memory surface of 8 x 8 pixels filled grey, for render checks.
class Surface {
 public:
  Surface() {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH grey = CreateSolidBrush(kGrey);
    RECT all{0, 0, 8, 8};
    FillRect(dc_, &all, grey);
    DeleteObject(grey);
  }
  ~Surface() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // The colours at the centres of the four 4 x 4 quadrants: top left, top right, bottom left,
  // bottom right.
  std::vector<COLORREF> Quadrants() const { return {At(2, 2), At(5, 2), At(2, 5), At(5, 5)}; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

std::shared_ptr<Picture> LoadOrFail(const std::vector<std::uint8_t>& bytes) {
  auto picture = Picture::LoadFromBytes(bytes);
  EXPECT_TRUE(picture.has_value()) << (picture ? "" : picture.error().message);
  return picture ? *picture : nullptr;
}

TEST(Picture, BitmapFromBytesHasTypeHandleAndHimetricSize) {
  auto picture = LoadOrFail(MakeBmp(20, 10, std::vector<COLORREF>(200, kRed)));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Type(), kPictureBitmap);
  EXPECT_FALSE(picture->IsEmpty());
  EXPECT_NE(picture->Handle(), 0u);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(picture->Handle()))),
            static_cast<DWORD>(OBJ_BITMAP));
  EXPECT_EQ(picture->Width(), HimetricOf(20, LOGPIXELSX));
  EXPECT_EQ(picture->Height(), HimetricOf(10, LOGPIXELSY));
}

// Rendering takes its source rectangle in IPicture's convention (y from the bottom edge,
// negative height for upright).
TEST(Picture, RendersUprightScaledAndFromAPartOfTheSource) {
  auto picture = LoadOrFail(QuadrantBmp());
  ASSERT_TRUE(picture);
  const std::int32_t w = picture->Width(), h = picture->Height();

  Surface whole;
  ASSERT_TRUE(picture->Render(whole.dc(), RECT{0, 0, 8, 8}));
  EXPECT_EQ(whole.Quadrants(), (std::vector<COLORREF>{kRed, kGreen, kBlue, kWhite}));

  Surface leftHalf;
  ASSERT_TRUE(picture->Render(leftHalf.dc(), RECT{0, 0, 8, 8}, 0, h, w / 2, -h));
  EXPECT_EQ(leftHalf.Quadrants(), (std::vector<COLORREF>{kRed, kRed, kBlue, kBlue}));

  Surface corner;  // into a part of the surface only; the rest stays as it was
  ASSERT_TRUE(picture->Render(corner.dc(), RECT{4, 4, 8, 8}));
  EXPECT_EQ(corner.At(1, 1), kGrey);
  EXPECT_EQ(corner.At(4, 4), kRed);
  EXPECT_EQ(corner.At(7, 7), kWhite);
}

TEST(Picture, SavedBytesLoadBackAsTheSamePicture) {
  auto picture = LoadOrFail(QuadrantBmp());
  ASSERT_TRUE(picture);
  auto bytes = picture->SaveToBytes();
  ASSERT_TRUE(bytes) << bytes.error().message;
  auto again = LoadOrFail(*bytes);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Type(), kPictureBitmap);
  EXPECT_EQ(again->Width(), picture->Width());
  EXPECT_EQ(again->Height(), picture->Height());
  Surface surface;
  ASSERT_TRUE(again->Render(surface.dc(), RECT{0, 0, 8, 8}));
  EXPECT_EQ(surface.Quadrants(), (std::vector<COLORREF>{kRed, kGreen, kBlue, kWhite}));
}

// A bitmap handle of 2 x 2 pixels in the quadrant colours.
HBITMAP QuadrantBitmap() {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetPixelV(dc, 0, 0, kRed);
  SetPixelV(dc, 1, 0, kGreen);
  SetPixelV(dc, 0, 1, kBlue);
  SetPixelV(dc, 1, 1, kWhite);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// Pictures made from handles, and their saved bytes (which the system's SaveAsFile does not
// write for them under Wine; SaveToBytes then writes the image itself).
TEST(Picture, FromGdiHandlesAndSavedAgain) {
  HBITMAP bitmap = QuadrantBitmap();
  auto fromBitmap = Picture::FromBitmap(bitmap);
  ASSERT_TRUE(fromBitmap) << fromBitmap.error().message;
  EXPECT_EQ((*fromBitmap)->Type(), kPictureBitmap);
  EXPECT_EQ((*fromBitmap)->GdiHandle(), bitmap);
  EXPECT_EQ((*fromBitmap)->Width(), HimetricOf(2, LOGPIXELSX));
  auto bitmapBytes = (*fromBitmap)->SaveToBytes();
  ASSERT_TRUE(bitmapBytes) << bitmapBytes.error().message;
  auto bitmapAgain = LoadOrFail(*bitmapBytes);
  ASSERT_TRUE(bitmapAgain);
  Surface surface;
  ASSERT_TRUE(bitmapAgain->Render(surface.dc(), RECT{0, 0, 8, 8}));
  EXPECT_EQ(surface.Quadrants(), (std::vector<COLORREF>{kRed, kGreen, kBlue, kWhite}));

  // A 32 x 32 colour icon: 847 x 847 HIMETRIC at 96 dpi. (Wine cannot save a monochrome icon
  // made from a handle: its stored form reloads as 0 x 0, and SaveToBytes refuses it.)
  HDC screen = GetDC(nullptr);
  ICONINFO parts{TRUE, 0, 0, CreateBitmap(32, 32, 1, 1, nullptr),
                 CreateCompatibleBitmap(screen, 32, 32)};
  ReleaseDC(nullptr, screen);
  HICON icon = CreateIconIndirect(&parts);
  DeleteObject(parts.hbmMask);
  DeleteObject(parts.hbmColor);
  ASSERT_NE(icon, nullptr);
  auto fromIcon = Picture::FromIcon(icon);
  ASSERT_TRUE(fromIcon) << fromIcon.error().message;
  EXPECT_EQ((*fromIcon)->Type(), kPictureIcon);
  EXPECT_EQ((*fromIcon)->Width(), HimetricOf(32, LOGPIXELSX));
  EXPECT_EQ((*fromIcon)->Height(), HimetricOf(32, LOGPIXELSY));
  auto iconBytes = (*fromIcon)->SaveToBytes();
  ASSERT_TRUE(iconBytes) << iconBytes.error().message;
  auto iconAgain = LoadOrFail(*iconBytes);
  ASSERT_TRUE(iconAgain);
  EXPECT_EQ(iconAgain->Type(), kPictureIcon);
  EXPECT_EQ(iconAgain->Width(), (*fromIcon)->Width());

  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(recorder, nullptr);
  Rectangle(recorder, 0, 0, 50, 30);
  HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
  auto fromMetafile = Picture::FromEnhancedMetafile(metafile);
  ASSERT_TRUE(fromMetafile) << fromMetafile.error().message;
  EXPECT_EQ((*fromMetafile)->Type(), kPictureEnhancedMetafile);
  auto metafileBytes = (*fromMetafile)->SaveToBytes();
  ASSERT_TRUE(metafileBytes) << metafileBytes.error().message;
  auto metafileAgain = LoadOrFail(*metafileBytes);
  ASSERT_TRUE(metafileAgain);
  EXPECT_EQ(metafileAgain->Type(), kPictureEnhancedMetafile);

  EXPECT_FALSE(Picture::FromBitmap(nullptr));
  EXPECT_FALSE(Picture::FromIcon(nullptr));
  EXPECT_FALSE(Picture::FromEnhancedMetafile(nullptr));
}

TEST(Picture, AnEmptyPictureHoldsNothingAndDrawsNothing) {
  auto empty = Picture::NewEmpty();
  ASSERT_TRUE(empty) << empty.error().message;
  ASSERT_TRUE(*empty);
  EXPECT_EQ((*empty)->Type(), kPictureNone);
  EXPECT_TRUE((*empty)->IsEmpty());
  EXPECT_EQ((*empty)->Handle(), 0u);
  Surface surface;
  EXPECT_TRUE((*empty)->Render(surface.dc(), RECT{0, 0, 8, 8}));
  EXPECT_EQ(surface.Quadrants(), std::vector<COLORREF>(4, kGrey));
  EXPECT_FALSE((*empty)->SaveToBytes());
}

std::vector<std::uint8_t> FixtureBytes(const char* name) {
  std::ifstream in(std::string("fixtures/") + name, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Image files as a stored picture arrives: the GIF and icon sizes the host converts to
// pixels, and their own bytes kept when saved again.
TEST(Picture, GifAndIconFilesLoadWithTheirSizesAndSaveTheirOwnBytes) {
  const std::vector<std::uint8_t> gifFile = FixtureBytes("picture.gif");
  ASSERT_GT(gifFile.size(), 6u);
  auto gif = LoadOrFail(gifFile);
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->Type(), kPictureBitmap);
  EXPECT_EQ(gif->Width(), HimetricOf(265, LOGPIXELSX));  // 7011 at 96 dpi
  EXPECT_EQ(gif->Height(), HimetricOf(184, LOGPIXELSY));  // 4868 at 96 dpi
  Surface surface;
  ASSERT_TRUE(gif->Render(surface.dc(), RECT{0, 0, 8, 8}));
  EXPECT_EQ(surface.At(2, 2), kRed);
  EXPECT_EQ(surface.At(5, 5), RGB(0x20, 0x80, 0xC0));
  auto saved = gif->SaveToBytes();
  ASSERT_TRUE(saved) << saved.error().message;
  EXPECT_EQ(*saved, gifFile);

  const std::vector<std::uint8_t> iconFile = FixtureBytes("icon.ico");
  auto icon = LoadOrFail(iconFile);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->Type(), kPictureIcon);
  EXPECT_EQ(icon->Width(), HimetricOf(32, LOGPIXELSX));  // 847 at 96 dpi
  EXPECT_EQ(icon->Height(), HimetricOf(32, LOGPIXELSY));
  auto savedIcon = icon->SaveToBytes();
  ASSERT_TRUE(savedIcon) << savedIcon.error().message;
  EXPECT_EQ(*savedIcon, iconFile);
}

// (A BMP file cut short is not among them: Wine's OleLoadPicture accepts some of those.)
TEST(Picture, BytesThatAreNoPictureAreRefused) {
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},
      {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'},
      std::vector<std::uint8_t>(64, 0),
  };
  for (const auto& bytes : cases) {
    auto picture = Picture::LoadFromBytes(bytes);
    EXPECT_FALSE(picture.has_value()) << bytes.size() << " bytes";
    if (!picture) {
      EXPECT_FALSE(picture.error().message.empty());
    }
  }
}

// None, an empty picture and an image each keep their kind through the bag's text form.
TEST(Picture, StoredFormKeepsNoneEmptyAndImagesApart) {
  auto empty = *Picture::NewEmpty();
  auto image = LoadOrFail(QuadrantBmp());
  ASSERT_TRUE(image);

  PropertyBag bag;
  ASSERT_TRUE(WritePicture(bag, "None", nullptr, nullptr));
  ASSERT_TRUE(WritePicture(bag, "Empty", empty, nullptr));
  ASSERT_TRUE(WritePicture(bag, "Image", image, nullptr));
  EXPECT_EQ(*bag.ReadPicture("None", StoredPicture::Empty()), StoredPicture::None());
  EXPECT_EQ(*bag.ReadPicture("Empty", StoredPicture::None()), StoredPicture::Empty());
  EXPECT_EQ(bag.ReadPicture("Image", StoredPicture::None())->type, kPictureBitmap);

  auto parsed = ParsePropertyBag(WritePropertyBag(bag));
  ASSERT_TRUE(parsed) << parsed.error().ToText();
  auto fallback = *Picture::NewEmpty();

  auto none = ReadPicture(*parsed, "None", fallback);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, nullptr);

  auto readEmpty = ReadPicture(*parsed, "Empty", nullptr);
  ASSERT_TRUE(readEmpty);
  ASSERT_NE(*readEmpty, nullptr);
  EXPECT_TRUE((*readEmpty)->IsEmpty());

  auto readImage = ReadPicture(*parsed, "Image", nullptr);
  ASSERT_TRUE(readImage) << readImage.error().message;
  ASSERT_NE(*readImage, nullptr);
  EXPECT_EQ((*readImage)->Type(), kPictureBitmap);
  EXPECT_EQ((*readImage)->Width(), image->Width());
  Surface surface;
  ASSERT_TRUE((*readImage)->Render(surface.dc(), RECT{0, 0, 8, 8}));
  EXPECT_EQ(surface.Quadrants(), (std::vector<COLORREF>{kRed, kGreen, kBlue, kWhite}));

  auto missing = ReadPicture(*parsed, "Missing", fallback);
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing, fallback);  // the default object itself
}

TEST(Picture, StoredValuesThatAreNoPictureAreErrors) {
  PropertyBag bag;
  ASSERT_TRUE(bag.WritePicture("Junk", StoredPicture::Image(1, {1, 2, 3}), {}));
  ASSERT_TRUE(bag.WriteInt32("Number", 5, 0));
  EXPECT_FALSE(ReadPicture(bag, "Junk", nullptr));
  EXPECT_FALSE(ReadPicture(bag, "Number", nullptr));
}

}  // namespace
}  // namespace brindlemark::forms
