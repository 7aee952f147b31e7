// The font object that controls and their container share: eight attributes, and subscribers
// told after each attribute that really changed. Holders share it through
// std::shared_ptr<Font>; a change made through any holder reaches every subscriber.
//
// The attribute rules:
//  - a setter given the value the attribute already has changes nothing and notifies nobody;
//  - SetBold(true) sets weight 700 and SetBold(false) weight 400, but only when Bold changes;
//  - SetWeight(w) sets Bold to (w >= 600);
//  - every setter that changes something notifies once, with its own attribute's name
//    ("Name", "Size", "Bold", "Italic", "Underline", "Strikethrough", "Weight", "Charset"),
//    even when it changed Bold and Weight together.
// Subscribers run synchronously inside the setter, after the new value is stored. A subscriber
// may change the font again or drop any subscription (its own included) while it runs.
//
// The attribute part is portable; CreateFontHandle exists on Windows only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/property_bag.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace brindlemark::forms {

class Font;

// Keeps one subscriber registered while it lives. Move-only; destroying it (or Reset) ends the
// subscription. Outliving the font is harmless.
class FontSubscription {
 public:
  FontSubscription() = default;
  FontSubscription(FontSubscription&& other) noexcept;
  FontSubscription& operator=(FontSubscription&& other) noexcept;
  FontSubscription(const FontSubscription&) = delete;
  FontSubscription& operator=(const FontSubscription&) = delete;
  ~FontSubscription();

  void Reset();
  bool Active() const;

 private:
  friend class Font;
  struct Registry;
  FontSubscription(std::weak_ptr<Registry> registry, std::uint64_t id);
  std::weak_ptr<Registry> registry_;
  std::uint64_t id_ = 0;
};

class Font {
 public:
  using Listener = std::function<void(std::string_view attribute)>;

  // A font with the platform's default attributes: "MS Sans Serif", 8.25 points, regular,
  // weight 400, charset 0.
  static std::shared_ptr<Font> Create();
  static std::shared_ptr<Font> Create(const FontData& attributes);

  Font();
  explicit Font(const FontData& attributes);
  // Copies are new fonts with the same attributes and no subscribers.
  Font(const Font& other);
  Font& operator=(const Font&) = delete;
  ~Font();

  const std::wstring& Name() const { return name_; }
  float Size() const { return size_; }
  bool Bold() const { return bold_; }
  bool Italic() const { return italic_; }
  bool Underline() const { return underline_; }
  bool Strikethrough() const { return strikethrough_; }
  std::int16_t Weight() const { return weight_; }
  std::int16_t Charset() const { return charset_; }

  void SetName(std::wstring_view name);
  void SetSize(float points);
  void SetBold(bool bold);
  void SetItalic(bool italic);
  void SetUnderline(bool underline);
  void SetStrikethrough(bool strikethrough);
  void SetWeight(std::int16_t weight);
  void SetCharset(std::int16_t charset);

  // The attributes as the property bag stores them, and a new font made from them.
  FontData Snapshot() const;
  std::shared_ptr<Font> Clone() const;

  [[nodiscard]] FontSubscription Subscribe(Listener listener);
  std::size_t SubscriberCount() const;

#ifdef _WIN32
  // A new GDI font for a device context of `dpi` dots per inch; the caller deletes it with
  // DeleteObject. Height is FontHeightForDpi(size, dpi).
  HFONT CreateFontHandle(int dpi) const;
  // The LOGFONTW that CreateFontHandle uses.
  LOGFONTW LogFont(int dpi) const;
#endif

 private:
  void Notify(std::string_view attribute);

  std::wstring name_;
  float size_ = 8.25f;
  bool bold_ = false;
  bool italic_ = false;
  bool underline_ = false;
  bool strikethrough_ = false;
  std::int16_t weight_ = 400;
  std::int16_t charset_ = 0;
  std::shared_ptr<FontSubscription::Registry> registry_;
};

// The character height in pixels for a font of `points` at `dpi` dots per inch, as a GDI font
// takes it: -(points x dpi / 72), rounded half away from zero as MulDiv rounds (negative for a
// character height rather than a cell height). Defined for every float: a size that is not
// more than 0 (NaN included) gives 0, the system's default height, and a size above
// kMaxFontSize counts as kMaxFontSize, so no text drawing is asked for a font it cannot make.
std::int32_t FontHeightForDpi(float points, int dpi);

// The bag's stored form of a font held by reference: a missing key gives `defaultValue`
// itself (the same object); a stored font gives a new object with the stored attributes.
Expected<std::shared_ptr<Font>, BagError> ReadFont(const PropertyBag& bag, std::string_view key,
                                                   const std::shared_ptr<Font>& defaultValue);
// A null font is refused; a null default stores as the default attributes.
Expected<void, BagError> WriteFont(PropertyBag& bag, std::string_view key,
                                   const std::shared_ptr<Font>& value,
                                   const std::shared_ptr<Font>& defaultValue);

}  // namespace brindlemark::forms
