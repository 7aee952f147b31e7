/*
 * Wraps OLE picture objects in shared, reference-counted holders and converts them to and from
 * image file bytes and a property bag's stored form. Bytes coming in are size-checked,
 * structure-checked and copied into a memory stream before OLE parses them. Going out, the picture
 * is first asked to save itself, a fallback chosen by type steps in when that yields nothing, and
 * the result must load again before it is returned. The bag functions at the end rest on those two
 * paths and put the key in front of an error's message. Failures travel as Expected values, while
 * the plain getters answer 0 instead.
 */
#include "forms/picture.h"

#include "basics/decimal_text.h"
#include "basics/gdi_guards.h"
#include "basics/hex_text.h"
#include "basics/joined_text.h"
#include "forms/picture_check.h"

#include <cstring>
#include <limits>

namespace brindlemark::forms {
namespace {

// The cast to unsigned gives the hex digits of the raw 32 bits: E_FAIL from OleLoadPicture reads
// "OleLoadPicture failed (HRESULT 0x80004005)".
PictureError Failure(HRESULT result, const char* what) {
  return PictureError{
      result, Formatted("{} failed (HRESULT 0x{})",
                        {what, HexText<std::string>(static_cast<std::uint32_t>(result), 8)})};
}

// Shared end of the factories that start from a handle or from nothing. The caller must have set
// cbSizeofstruct, picType and the union member that belongs to that type, since OLE reads the
// description by them.
Expected<std::shared_ptr<Picture>, PictureError> FromDescription(PICTDESC& description,
                                                                 bool takeOwnership,
                                                                 const char* what) {
  IPicture* picture = nullptr;
  const HRESULT result = OleCreatePictureIndirect(&description, __uuidof(IPicture), takeOwnership,
                                                  reinterpret_cast<void**>(&picture));
  // A success code with no object still counts as a failure, reported as E_FAIL so that the error
  // never carries a success code.
  if (FAILED(result) || picture == nullptr) return Fail(Failure(FAILED(result) ? result : E_FAIL, what));
  auto shared = std::make_shared<Picture>(picture);
  picture->Release();  // the Picture holds its own reference
  return shared;
}

// Releases a COM interface when it goes out of scope.
template <typename T>
struct Released {
  // Null until a call fills it through its address, so a failed call leaves nothing to release.
  T* pointer = nullptr;
  ~Released() {
    if (pointer) pointer->Release();
  }
};

}  // namespace

// With this reference the count is two while a factory still holds the one it got from OLE; the
// factory's Release brings it to one, which the destructor gives back.
Picture::Picture(IPicture* picture) : picture_(picture) { picture_->AddRef(); }

Picture::~Picture() { picture_->Release(); }

Expected<std::shared_ptr<Picture>, PictureError> Picture::NewEmpty() {
  PICTDESC description{};
  description.cbSizeofstruct = sizeof description;
  description.picType = PICTYPE_NONE;
  // There is no handle in the description, so the ownership flag has nothing to act on here.
  return FromDescription(description, TRUE, "creating an empty picture");
}

// The order matters: size limits, then the structure check, then the copy, then OLE. The caller's
// span is only read during the call, because the bytes are copied into global memory first.
Expected<std::shared_ptr<Picture>, PictureError> Picture::LoadFromBytes(
    std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return Fail(PictureError{E_INVALIDARG, "no picture bytes to load"});
  // OleLoadPicture takes the length as a signed 32-bit LONG, so 2147483647 bytes is the most that
  // the cast further down can carry unchanged.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<LONG>::max()))
    return Fail(PictureError{E_INVALIDARG, "the picture bytes are too large"});
  // The system's loader trusts the counts and offsets inside the bytes; a crash in it would be
  // ours. Only what holds together is handed to it.
  if (auto problem = ProblemWithPictureBytes(bytes))
    return Fail(PictureError{E_INVALIDARG, Joined({"the picture was not loaded: ", *problem})});
  // The memory must be moveable, as CreateStreamOnHGlobal requires, and is therefore locked only
  // for the copy.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (memory == nullptr) return Fail(Failure(E_OUTOFMEMORY, "allocating the picture bytes"));
  void* target = GlobalLock(memory);
  if (target == nullptr) {
    GlobalFree(memory);
    return Fail(Failure(E_OUTOFMEMORY, "locking the picture bytes"));
  }
  std::memcpy(target, bytes.data(), bytes.size());
  GlobalUnlock(memory);

  Released<IStream> stream;
  HRESULT result = CreateStreamOnHGlobal(memory, TRUE, &stream.pointer);  // the stream frees it
  if (FAILED(result)) {
    // Without a stream nobody has taken the memory over, so it is freed here. Once the stream
    // exists, its release frees the memory, and a second GlobalFree would be a double free.
    GlobalFree(memory);
    return Fail(Failure(result, "CreateStreamOnHGlobal"));
  }
  IPicture* picture = nullptr;
  // FALSE for the run mode lets the picture keep its original data, which SaveAsFile can later
  // write out again.
  result = OleLoadPicture(stream.pointer, static_cast<LONG>(bytes.size()), FALSE,
                          __uuidof(IPicture), reinterpret_cast<void**>(&picture));
  if (FAILED(result) || picture == nullptr)
    return Fail(Failure(FAILED(result) ? result : E_FAIL, "OleLoadPicture"));
  auto shared = std::make_shared<Picture>(picture);
  picture->Release();
  return shared;
}

Expected<std::shared_ptr<Picture>, PictureError> Picture::FromBitmap(HBITMAP bitmap,
                                                                     bool takeOwnership) {
  if (bitmap == nullptr) return Fail(PictureError{E_INVALIDARG, "no bitmap handle"});
  PICTDESC description{};
  description.cbSizeofstruct = sizeof description;
  description.picType = PICTYPE_BITMAP;
  description.bmp.hbitmap = bitmap;
  return FromDescription(description, takeOwnership, "creating a bitmap picture");
}

Expected<std::shared_ptr<Picture>, PictureError> Picture::FromIcon(HICON icon,
                                                                   bool takeOwnership) {
  if (icon == nullptr) return Fail(PictureError{E_INVALIDARG, "no icon handle"});
  PICTDESC description{};
  description.cbSizeofstruct = sizeof description;
  description.picType = PICTYPE_ICON;
  description.icon.hicon = icon;
  return FromDescription(description, takeOwnership, "creating an icon picture");
}

Expected<std::shared_ptr<Picture>, PictureError> Picture::FromEnhancedMetafile(
    HENHMETAFILE metafile, bool takeOwnership) {
  if (metafile == nullptr) return Fail(PictureError{E_INVALIDARG, "no metafile handle"});
  PICTDESC description{};
  description.cbSizeofstruct = sizeof description;
  description.picType = PICTYPE_ENHMETAFILE;
  description.emf.hemf = metafile;
  return FromDescription(description, takeOwnership, "creating a metafile picture");
}

OLE_HANDLE Picture::Handle() const {
  OLE_HANDLE handle = 0;
  // An unreadable handle looks the same as an empty picture's: 0.
  if (FAILED(picture_->get_Handle(&handle))) return 0;
  return handle;
}

std::int16_t Picture::Type() const {
  SHORT type = PICTYPE_NONE;
  // A picture whose type cannot be read counts as empty, so IsEmpty() is true for it, Render draws
  // nothing and SaveToBytes refuses it.
  if (FAILED(picture_->get_Type(&type))) return kPictureNone;
  return type < 0 ? kPictureNone : static_cast<std::int16_t>(type);  // PICTYPE_UNINITIALIZED
}

std::int32_t Picture::Width() const {
  OLE_XSIZE_HIMETRIC width = 0;
  if (FAILED(picture_->get_Width(&width))) return 0;
  return static_cast<std::int32_t>(width);
}

std::int32_t Picture::Height() const {
  OLE_YSIZE_HIMETRIC height = 0;
  if (FAILED(picture_->get_Height(&height))) return 0;
  return static_cast<std::int32_t>(height);
}

Expected<void, PictureError> Picture::Render(HDC dc, const RECT& dest, std::int32_t xSrc,
                                             std::int32_t ySrc, std::int32_t cxSrc,
                                             std::int32_t cySrc) const {
  if (IsEmpty()) return {};
  // OLE wants a position and an extent, so the rectangle's edges are subtracted: left 10 and right
  // 110 give a width of 100.
  const HRESULT result =
      picture_->Render(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top,
                       xSrc, ySrc, cxSrc, cySrc, nullptr);
  if (FAILED(result)) return Fail(Failure(result, "IPicture::Render"));
  return {};
}

Expected<void, PictureError> Picture::Render(HDC dc, const RECT& dest) const {
  // The source's vertical axis points up, so drawing starts at the top edge and runs down by a
  // negative height. A picture 5080 wide and 2540 high passes x 0, y 2540, cx 5080, cy -2540.
  const std::int32_t height = Height();
  return Render(dc, dest, 0, height, Width(), -height);
}

namespace {

// Copies a range out of a memory stream. The memory still belongs to the stream, so it is unlocked
// but not freed, and the copy stays valid after the stream is released. Any failure gives an empty
// vector.
std::vector<std::uint8_t> StreamBytes(IStream* stream, std::size_t offset, std::size_t size) {
  HGLOBAL memory = nullptr;
  if (FAILED(GetHGlobalFromStream(stream, &memory)) || memory == nullptr) return {};
  // The block may be larger than what was written, so this only guards against reading past its
  // end; callers must know the true length themselves.
  if (GlobalSize(memory) < offset + size) return {};
  const auto* data = static_cast<const std::uint8_t*>(GlobalLock(memory));
  if (data == nullptr) return {};
  std::vector<std::uint8_t> bytes(data + offset, data + offset + size);
  GlobalUnlock(memory);
  return bytes;
}

// Seeking by zero from the current place reports that place without moving. On a fresh stream that
// was only written to, it equals the number of bytes written. A failure gives 0, which the caller
// treats as too short.
std::size_t StreamPosition(IStream* stream) {
  ULARGE_INTEGER position{};
  LARGE_INTEGER zero{};
  if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &position))) return 0;
  return static_cast<std::size_t>(position.QuadPart);
}

// What IPicture::SaveAsFile writes. Wine writes only pictures that were loaded from bytes
// (it keeps their original data) and reports success with no bytes for the others.
std::vector<std::uint8_t> SavedAsFile(IPicture* picture) {
  Released<IStream> stream;
  // A null handle makes the stream allocate its own memory, growing as it is written and freed
  // with the stream.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream.pointer))) return {};
  LONG size = 0;
  if (FAILED(picture->SaveAsFile(stream.pointer, TRUE, &size)) || size <= 0) return {};
  return StreamBytes(stream.pointer, 0, static_cast<std::size_t>(size));
}

// The image inside IPersistStream::Save's form: "lt\0\0", a 32-bit length, the file bytes.
std::vector<std::uint8_t> SavedAsPersistStream(IPicture* picture) {
  Released<IPersistStream> persist;
  if (FAILED(picture->QueryInterface(__uuidof(IPersistStream),
                                     reinterpret_cast<void**>(&persist.pointer))))
    return {};
  Released<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream.pointer))) return {};
  if (FAILED(persist.pointer->Save(stream.pointer, TRUE))) return {};
  const std::size_t written = StreamPosition(stream.pointer);
  if (written < 8) return {};
  const std::vector<std::uint8_t> header = StreamBytes(stream.pointer, 0, 8);
  if (header.size() != 8 || header[0] != 'l' || header[1] != 't' || header[2] != 0 || header[3] != 0)
    return {};
  // The length is little-endian: bytes 36 01 00 00 (hex) give 0x136, that is 310. Widening before
  // the shift keeps a high top byte out of an int's sign bit.
  const std::size_t length = header[4] | (std::size_t{header[5]} << 8) |
                             (std::size_t{header[6]} << 16) | (std::size_t{header[7]} << 24);
  // The subtraction cannot wrap, since at least 8 bytes were written. A length that claims more
  // than what follows the header is refused.
  if (length == 0 || length > written - 8) return {};
  return StreamBytes(stream.pointer, 8, length);
}

// A 24-bit BMP file of a bitmap handle.
std::vector<std::uint8_t> BitmapFileOf(HBITMAP bitmap) {
  BITMAP info{};
  // GetObjectW returns the bytes it filled in, so a null handle or one that is not a bitmap fails
  // this comparison.
  if (GetObjectW(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 ||
      info.bmHeight <= 0)
    return {};
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = info.bmWidth;
  header.bmiHeader.biHeight = info.bmHeight;  // bottom-up rows, as BMP files keep them
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 24;
  header.bmiHeader.biCompression = BI_RGB;
  // BMP rows are padded to a multiple of four bytes. A width of 5 gives 15 + 3 = 18, rounded down
  // to 16; a width of 4 gives 12 + 3 = 15, rounded down to 12.
  const std::size_t stride = (static_cast<std::size_t>(info.bmWidth) * 3 + 3) & ~std::size_t{3};
  const std::size_t imageSize = stride * static_cast<std::size_t>(info.bmHeight);
  // Pixels follow the two headers directly, at 14 + 40 = 54, because a 24-bit bitmap needs no
  // colour table.
  const std::size_t offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  // The file header stores the total size in 32 bits, so a larger image cannot be described.
  if (offset + imageSize > 0xFFFFFFFFu) return {};
  std::vector<std::uint8_t> bytes(offset + imageSize);
  // The pixels go straight to their final place behind the headers, which are written afterwards.
  // Fewer rows than asked for means an incomplete image, and nothing is returned.
  const int lines = GetDIBits(gdi::WindowDc(nullptr).get(), bitmap, 0,
                              static_cast<UINT>(info.bmHeight), bytes.data() + offset, &header,
                              DIB_RGB_COLORS);
  if (lines != info.bmHeight) return {};
  header.bmiHeader.biSizeImage = static_cast<DWORD>(imageSize);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfSize = static_cast<DWORD>(bytes.size());
  file.bfOffBits = static_cast<DWORD>(offset);
  std::memcpy(bytes.data(), &file, sizeof file);
  std::memcpy(bytes.data() + sizeof file, &header.bmiHeader, sizeof header.bmiHeader);
  return bytes;
}

std::vector<std::uint8_t> EnhancedMetafileBytes(HENHMETAFILE metafile) {
  // The first call, without a buffer, only asks for the size; the second must deliver exactly that
  // many bytes.
  const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
  if (size == 0) return {};
  std::vector<std::uint8_t> bytes(size);
  if (GetEnhMetaFileBits(metafile, size, bytes.data()) != size) return {};
  return bytes;
}

}  // namespace

// On 64-bit Windows a handle of 0x80000001 becomes 0xFFFFFFFF80000001; without the signed step the
// upper half would be zero.
HANDLE Picture::GdiHandle() const {
  // OLE keeps GDI and USER handles in 32 bits; they widen with their sign, as the system does.
  return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(static_cast<LONG>(Handle())));
}

Expected<std::vector<std::uint8_t>, PictureError> Picture::SaveToBytes() const {
  const std::int16_t type = Type();
  if (type == kPictureNone) return Fail(PictureError{E_INVALIDARG, "an empty picture has no bytes"});
  // Tried first for each type. The fallbacks below run only when it gives nothing: a bitmap and an
  // enhanced metafile are rebuilt from their handles, while an icon or an old-style metafile is
  // taken out of the persist stream's form.
  std::vector<std::uint8_t> bytes = SavedAsFile(picture_);
  if (bytes.empty()) {
    switch (type) {
      case kPictureBitmap: bytes = BitmapFileOf(static_cast<HBITMAP>(GdiHandle())); break;
      case kPictureEnhancedMetafile:
        bytes = EnhancedMetafileBytes(static_cast<HENHMETAFILE>(GdiHandle()));
        break;
      default: bytes = SavedAsPersistStream(picture_); break;
    }
  }
  if (bytes.empty())
    return Fail(PictureError{E_FAIL, Formatted("the picture (type {}) could not be saved",
                                               {DecimalDigits<char>(type)})});
  // Store nothing that would not load again as the same kind of picture.
  auto loaded = LoadFromBytes(bytes);
  if (!loaded || (*loaded)->Type() != type)
    return Fail(PictureError{E_FAIL, Formatted("the saved picture (type {}) does not load back",
                                               {DecimalDigits<char>(type)})});
  return bytes;
}

Expected<StoredPicture, PictureError> ToStoredPicture(const std::shared_ptr<Picture>& picture) {
  if (!picture) return StoredPicture::None();
  if (picture->IsEmpty()) return StoredPicture::Empty();
  auto bytes = picture->SaveToBytes();
  if (!bytes) return Fail(bytes.error());
  // The type is stored beside the bytes but does not steer loading: FromStoredPicture goes by the
  // bytes alone.
  return StoredPicture::Image(picture->Type(), std::move(*bytes));
}

Expected<std::shared_ptr<Picture>, PictureError> FromStoredPicture(const StoredPicture& stored) {
  switch (stored.kind) {
    // A success that holds a null pointer, so callers must test the Expected for errors and the
    // pointer for none separately.
    case StoredPicture::Kind::kNone: return std::shared_ptr<Picture>();
    case StoredPicture::Kind::kEmpty: return Picture::NewEmpty();
    case StoredPicture::Kind::kImage: break;
  }
  // The bytes say what the picture is; the stored type is what it was when it was saved.
  return Picture::LoadFromBytes(stored.bytes);
}

Expected<std::shared_ptr<Picture>, BagError> ReadPicture(
    const PropertyBag& bag, std::string_view key, const std::shared_ptr<Picture>& defaultValue) {
  // Only a missing key gives the default. A key stored as none gives nullptr, even when the
  // default is a picture.
  if (bag.Find(key) == nullptr) return defaultValue;
  auto stored = bag.ReadPicture(key, StoredPicture::None());
  if (!stored) return Fail(stored.error());
  auto picture = FromStoredPicture(*stored);
  if (!picture) return Fail(BagError{Formatted("\"{}\": {}", {key, picture.error().message})});
  return *picture;
}

Expected<void, BagError> WritePicture(PropertyBag& bag, std::string_view key,
                                      const std::shared_ptr<Picture>& value,
                                      const std::shared_ptr<Picture>& defaultValue) {
  auto stored = ToStoredPicture(value);
  // The conversion comes before the bag is touched, so a picture that cannot be saved leaves the
  // key as it was.
  if (!stored) return Fail(BagError{Formatted("\"{}\": {}", {key, stored.error().message})});
  // Every key is kept, so the default's stored form is never needed (and may not be savable).
  (void)defaultValue;
  return bag.WritePicture(key, *stored, StoredPicture::None());
}

}  // namespace brindlemark::forms
