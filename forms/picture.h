// Picture objects on OLE's IPicture. A picture reference is std::shared_ptr<Picture>: nullptr
// is none; a Picture whose Type() is 0 (and Handle() 0) is an empty picture, which is not none.
// Windows only. Needs no OleInitialize of its own (the calls used work without it).
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/property_bag.h"

namespace brindlemark::forms {

// The picture types, as IPicture::get_Type reports them.
inline constexpr std::int16_t kPictureNone = 0;              // PICTYPE_NONE: an empty picture
inline constexpr std::int16_t kPictureBitmap = 1;            // PICTYPE_BITMAP
inline constexpr std::int16_t kPictureMetafile = 2;          // PICTYPE_METAFILE
inline constexpr std::int16_t kPictureIcon = 3;              // PICTYPE_ICON
inline constexpr std::int16_t kPictureEnhancedMetafile = 4;  // PICTYPE_ENHMETAFILE

struct PictureError {
  HRESULT result = E_FAIL;
  std::string message;  // what was being done, and the HRESULT in hex
};

class Picture {
 public:
  // A new empty picture (OleCreatePictureIndirect with PICTYPE_NONE).
  static Expected<std::shared_ptr<Picture>, PictureError> NewEmpty();

  // A picture from the bytes of an image file (BMP, GIF, ICO, CUR, placeable WMF, EMF;
  // OleLoadPicture over CreateStreamOnHGlobal), or from the bytes SaveToBytes gives. The bytes'
  // structure is checked first (forms/picture_check.h); what does not hold is refused with the
  // reason and never reaches the system's loader.
  static Expected<std::shared_ptr<Picture>, PictureError> LoadFromBytes(
      std::span<const std::uint8_t> bytes);

  // Pictures around existing GDI handles. With takeOwnership the picture deletes the handle
  // when it goes; otherwise the caller keeps it alive for the picture's lifetime.
  static Expected<std::shared_ptr<Picture>, PictureError> FromBitmap(HBITMAP bitmap,
                                                                     bool takeOwnership = true);
  static Expected<std::shared_ptr<Picture>, PictureError> FromIcon(HICON icon,
                                                                   bool takeOwnership = true);
  static Expected<std::shared_ptr<Picture>, PictureError> FromEnhancedMetafile(
      HENHMETAFILE metafile, bool takeOwnership = true);

  // Takes one reference of its own on `picture` (which must not be null).
  explicit Picture(IPicture* picture);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  IPicture* Interface() const { return picture_; }

  OLE_HANDLE Handle() const;  // the GDI handle as IPicture gives it; 0 for an empty picture
  HANDLE GdiHandle() const;   // the same handle widened for the GDI and USER calls (HBITMAP, ...)
  std::int16_t Type() const;  // kPictureNone .. kPictureEnhancedMetafile
  bool IsEmpty() const { return Type() == kPictureNone; }
  std::int32_t Width() const;   // HIMETRIC (hundredths of a millimetre)
  std::int32_t Height() const;  // HIMETRIC

  // IPicture::Render: draws the source rectangle (HIMETRIC, in IPicture's convention: an
  // upright whole picture is x 0, y Height(), cx Width(), cy -Height()) scaled into `dest`
  // (pixels of `dc`). An empty picture draws nothing and succeeds.
  Expected<void, PictureError> Render(HDC dc, const RECT& dest, std::int32_t xSrc,
                                      std::int32_t ySrc, std::int32_t cxSrc,
                                      std::int32_t cySrc) const;
  // The whole picture, upright, scaled into `dest`.
  Expected<void, PictureError> Render(HDC dc, const RECT& dest) const;

  // The picture's bytes as an image file (what IPicture::SaveAsFile writes; for a picture made
  // from a handle, where SaveAsFile may write nothing, a .bmp of the bitmap, the icon's .ico
  // or the metafile's bits). Only bytes that LoadFromBytes reads back as the same type of
  // picture are returned; an empty picture has no bytes to save (error).
  Expected<std::vector<std::uint8_t>, PictureError> SaveToBytes() const;

 private:
  IPicture* picture_ = nullptr;
};

// Whether there is an image to lay out and draw: a picture object that holds one. None and an
// empty picture both show nothing, so a control lays itself out alike for the two (a newly
// placed control's empty hover picture must not make room for itself).
inline bool HasImage(const std::shared_ptr<Picture>& picture) {
  return picture != nullptr && !picture->IsEmpty();
}

// Between a picture reference and the bag's stored form: nullptr <-> none, an empty picture
// <-> empty, anything else <-> its saved bytes and type.
Expected<StoredPicture, PictureError> ToStoredPicture(const std::shared_ptr<Picture>& picture);
Expected<std::shared_ptr<Picture>, PictureError> FromStoredPicture(const StoredPicture& stored);

// The stored form of a picture reference in a bag. A missing key gives `defaultValue` itself
// (the same object, or nullptr); a stored empty picture gives a new empty picture.
Expected<std::shared_ptr<Picture>, BagError> ReadPicture(const PropertyBag& bag,
                                                         std::string_view key,
                                                         const std::shared_ptr<Picture>& defaultValue);
Expected<void, BagError> WritePicture(PropertyBag& bag, std::string_view key,
                                      const std::shared_ptr<Picture>& value,
                                      const std::shared_ptr<Picture>& defaultValue);

}  // namespace brindlemark::forms
