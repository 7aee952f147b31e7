#include "controls/button_xp/picture_looks.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace brindlemark {
namespace {

// Room round the picture's rectangle on the canvases: the disabled look's emboss reaches one
// pixel right and down of it.
constexpr int32_t kMargin = 2;
// The largest canvas kept, in pixels (4 MiB a half at 32 bits a pixel); a larger look is drawn
// from its steps on every repaint instead of holding that much between repaints.
constexpr int64_t kMostKeptPixels = int64_t{1} << 20;
// The most kept between repaints: looks, and their pixels in all (what two of the largest hold).
constexpr size_t kMostLooks = 8;
constexpr int64_t kMostKeptTotal = 2 * kMostKeptPixels;

bool SameOwner(const std::weak_ptr<const forms::Picture>& a,
               const std::weak_ptr<const forms::Picture>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// The canvas's pixels while the steps are tried on it: a fixed scatter of bit patterns, so that
// a look that mixes the surface's bits (a blend) shows up as not of the AND-then-XOR form.
uint32_t PatternWord(size_t index) {
  uint32_t x = static_cast<uint32_t>(index) * 2654435761u + 0x9E3779B9u;
  x ^= x >> 15;
  x *= 0x2C1B3C6Du;
  x ^= x >> 12;
  return x;
}

}  // namespace

bool PictureLookKey::Same(const PictureLookKey& o) const {
  return !picture.expired() && SameOwner(picture, o.picture) && handle == o.handle &&
         icon == o.icon && normal == o.normal && shadow == o.shadow && ownWidth == o.ownWidth &&
         ownHeight == o.ownHeight && shownWidth == o.shownWidth && shownHeight == o.shownHeight &&
         rectWidth == o.rectWidth && rectHeight == o.rectHeight &&
         sourceWidth == o.sourceWidth && sourceHeight == o.sourceHeight && maskColour == o.maskColour &&
         highlight == o.highlight && buttonShadow == o.buttonShadow &&
         textColour == o.textColour && backColour == o.backColour && backMode == o.backMode &&
         stretchMode == o.stretchMode;
}

void PictureLooks::BeginRepaint() {
  ++repaint_;
  for (Look& look : looks_) look.used = false;
}

void PictureLooks::EndRepaint(std::initializer_list<const forms::Picture*> held) {
  // The most recently drawn first (a handful of looks: sorted by insertion).
  for (size_t i = 1; i < looks_.size(); ++i) {
    for (size_t k = i; k > 0 && looks_[k - 1].drawn < looks_[k].drawn; --k) {
      std::swap(looks_[k - 1], looks_[k]);
    }
  }
  size_t count = 0;
  int64_t pixels = 0;
  const auto stays = [&](const Look& look) {
    const std::shared_ptr<const forms::Picture> picture = look.key.picture.lock();
    bool ofHeld = false;
    for (const forms::Picture* one : held) ofHeld = ofHeld || (picture && picture.get() == one);
    const int64_t size = look.canvas ? 2 * int64_t{look.width} * look.height : 0;
    if (!look.used && (!ofHeld || count + 1 > kMostLooks || pixels + size > kMostKeptTotal)) {
      return false;
    }
    ++count;
    pixels += size;
    return true;
  };
  std::erase_if(looks_, [&](Look& look) {
    if (stays(look)) return false;
    Free(look);
    return true;
  });
}

void PictureLooks::Clear() {
  for (Look& look : looks_) Free(look);
  looks_.clear();
}

void PictureLooks::SetKeeping(bool on) {
  keeping_ = on;
  if (!on) Clear();
}

size_t PictureLooks::Kept() const {
  return static_cast<size_t>(std::count_if(looks_.begin(), looks_.end(), [](const Look& look) {
    return look.canvas != nullptr;
  }));
}

void PictureLooks::Free(Look& look) {
  look.canvas.reset();
}

void PictureLooks::Draw(HDC surface, const PictureLookKey& key, const RectI& at,
                        const Steps& steps) {
  if (!keeping_ || surface == nullptr) {
    steps(surface, at);
    return;
  }
  Look* look = nullptr;
  for (Look& kept : looks_) {
    if (kept.key.Same(key)) {
      look = &kept;
      break;
    }
  }
  if (look == nullptr) {
    // Drawn for the first time: from its steps, and remembered, so that it is worked out when
    // it is drawn again.
    looks_.push_back(Look{key, nullptr});
    looks_.back().used = true;
    looks_.back().drawn = repaint_;
    steps(surface, at);
    return;
  }
  if (!look->tried) {
    look->tried = true;
    if (!Make(surface, key, steps, *look)) Free(*look);
  }
  look->used = true;
  look->drawn = repaint_;
  const int64_t left = int64_t{at.left} - kMargin;
  const int64_t top = int64_t{at.top} - kMargin;
  if (look->canvas == nullptr || left < std::numeric_limits<int32_t>::min() ||
      top < std::numeric_limits<int32_t>::min()) {
    steps(surface, at);
    return;
  }
  const auto x = static_cast<int32_t>(left), y = static_cast<int32_t>(top);
  HDC canvas = look->canvas->dc.get();
  BitBlt(surface, x, y, look->width, look->height, canvas, 0, 0, SRCAND);
  BitBlt(surface, x, y, look->width, look->height, canvas, look->width, 0, SRCINVERT);
}

bool PictureLooks::Make(HDC surface, const PictureLookKey& key,
                        const Steps& steps, Look& look) {
  // Only a surface of 32 bits a pixel: a kept half is then a plain array of pixel words.
  BITMAP format{};
  HGDIOBJ current = GetCurrentObject(surface, OBJ_BITMAP);
  if (current == nullptr || GetObjectW(current, sizeof format, &format) != sizeof format ||
      format.bmBitsPixel != 32 || format.bmPlanes != 1) {
    return false;
  }
  const int64_t width =
      std::max<int64_t>({key.shownWidth, key.rectWidth, 0}) + 2 * int64_t{kMargin};
  const int64_t height =
      std::max<int64_t>({key.shownHeight, key.rectHeight, 0}) + 2 * int64_t{kMargin};
  if (width * height > kMostKeptPixels) return false;
  look.width = static_cast<int32_t>(width);
  look.height = static_cast<int32_t>(height);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 2 * look.width;
  info.bmiHeader.biHeight = -look.height;  // top-down: row y starts at y * 2 * width
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  look.canvas = std::make_unique<Canvas>();
  Canvas& canvas = *look.canvas;
  canvas.bitmap.Reset(CreateDIBSection(surface, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!canvas.bitmap || bits == nullptr) return false;
  canvas.dc = gdi::MemoryDc(surface);
  HDC dc = canvas.dc.get();
  if (dc == nullptr || canvas.selection.Select(dc, canvas.bitmap.get()) == nullptr) return false;
  // The surface's colours and modes, which the system's drawing calls may read from the DC.
  SetTextColor(dc, key.textColour);
  SetBkColor(dc, key.backColour);
  SetBkMode(dc, key.backMode);
  SetStretchBltMode(dc, key.stretchMode);

  auto* pixels = static_cast<uint32_t*>(bits);
  const auto w = static_cast<size_t>(look.width);
  const auto h = static_cast<size_t>(look.height);
  const size_t row = 2 * w;
  const RectI place{kMargin, kMargin, kMargin + key.rectWidth, kMargin + key.rectHeight};
  // The steps on a canvas of `fill` in the left half; what they leave there, row by row.
  const auto tryOn = [&](const std::function<uint32_t(size_t)>& fill) {
    for (size_t y = 0; y < h; ++y) {
      for (size_t x = 0; x < w; ++x) pixels[y * row + x] = fill(y * w + x);
    }
    GdiFlush();
    steps(dc, place);
    GdiFlush();
    std::vector<uint32_t> left(w * h);
    for (size_t y = 0; y < h; ++y) std::memcpy(&left[y * w], &pixels[y * row], w * sizeof(uint32_t));
    return left;
  };
  const std::vector<uint32_t> onWhite = tryOn([](size_t) { return 0xFFFFFFFFu; });
  const std::vector<uint32_t> onBlack = tryOn([](size_t) { return 0u; });
  const std::vector<uint32_t> onPattern = tryOn(PatternWord);
  // Bit by bit, a look of the form (s AND A) XOR X leaves A XOR X on white and X on black.
  for (size_t i = 0; i < w * h; ++i) {
    const uint32_t a = onWhite[i] ^ onBlack[i];
    if (((PatternWord(i) & a) ^ onBlack[i]) != onPattern[i]) return false;
  }
  for (size_t y = 0; y < h; ++y) {
    for (size_t x = 0; x < w; ++x) {
      const size_t i = y * w + x;
      pixels[y * row + x] = onWhite[i] ^ onBlack[i];
      pixels[y * row + w + x] = onBlack[i];
    }
  }
  GdiFlush();
  return true;
}

namespace {

// What a kept working canvas may hold (16 KiB at 32 bits a pixel), and how many are kept: a
// look's steps lend at most six at once.
constexpr int64_t kMostCanvasPixels = 64 * 64;
constexpr size_t kMostCanvases = 8;

}  // namespace

std::unique_ptr<WorkingCanvases::Canvas> WorkingCanvases::Make(HDC reference, int32_t width,
                                                               int32_t height, bool mono) {
  auto canvas = std::make_unique<Canvas>();
  canvas->bitmap.Reset(mono ? CreateBitmap(width, height, 1, 1, nullptr)
                            : CreateCompatibleBitmap(reference, width, height));
  canvas->dc = gdi::MemoryDc(reference);
  canvas->width = width;
  canvas->height = height;
  canvas->mono = mono;
  return canvas;
}

WorkingCanvases::Lent WorkingCanvases::Borrow(HDC reference, int32_t width, int32_t height,
                                              bool mono) {
  Canvas* canvas = nullptr;
  std::unique_ptr<Canvas> own;
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMostCanvasPixels) {
    own = Make(reference, width, height, mono);
    canvas = own.get();
  } else {
    for (const auto& kept : canvases_) {
      if (!kept->lent && kept->width == width && kept->height == height && kept->mono == mono) {
        canvas = kept.get();
        break;
      }
    }
    if (canvas == nullptr) {
      if (canvases_.size() >= kMostCanvases) {
        // The one lent longest ago goes, when none is lent now.
        auto oldest = canvases_.end();
        for (auto it = canvases_.begin(); it != canvases_.end(); ++it) {
          if (!(*it)->lent && (oldest == canvases_.end() || (*it)->lentAt < (*oldest)->lentAt)) {
            oldest = it;
          }
        }
        if (oldest != canvases_.end()) canvases_.erase(oldest);
      }
      canvases_.push_back(Make(reference, width, height, mono));
      canvas = canvases_.back().get();
    }
    canvas->lent = true;
    canvas->lentAt = ++loans_;
  }
  if (!canvas->selection) canvas->selection.Select(canvas->dc.get(), canvas->bitmap.get());
  // Black, as a new bitmap starts.
  if (canvas->dc) PatBlt(canvas->dc.get(), 0, 0, width, height, BLACKNESS);
  return Lent(canvas, std::move(own));
}

}  // namespace brindlemark
