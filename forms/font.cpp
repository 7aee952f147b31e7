/*
 * Holds a font's attributes and tells its subscribers when one changes. Each setter compares,
 * stores the new value and then calls Notify, so a listener reading the font sees the change
 * already made. The subscriber list lives in a separate registry that the font owns and each
 * FontSubscription refers to weakly. Copying, Clone, ReadFont and WriteFont pass attributes
 * through FontData, so subscribers stay with the font they subscribed to.
 */
#include "forms/font.h"

#include "basics/joined_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace brindlemark::forms {

// The subscribers of one font. Subscriptions hold it weakly, so either side may go first.
struct FontSubscription::Registry {
  struct Slot {
    std::uint64_t id;
    // Shared so that the slot copy in Notify keeps a callable alive while it runs, even when the
    // listener removes its own slot.
    std::shared_ptr<Font::Listener> listener;
  };
  std::vector<Slot> slots;
  // Ids start at 1 and are not reused, so 0 matches no slot and can mark an empty subscription.
  std::uint64_t nextId = 1;

  void Remove(std::uint64_t id) {
    std::erase_if(slots, [id](const Slot& slot) { return slot.id == id; });
  }
  bool Contains(std::uint64_t id) const {
    return std::any_of(slots.begin(), slots.end(),
                       [id](const Slot& slot) { return slot.id == id; });
  }
};

FontSubscription::FontSubscription(std::weak_ptr<Registry> registry, std::uint64_t id)
    : registry_(std::move(registry)), id_(id) {}

// The source is left without a registry and with id 0, so its destructor removes nothing and the
// slot now belongs to this object alone.
FontSubscription::FontSubscription(FontSubscription&& other) noexcept
    : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}

FontSubscription& FontSubscription::operator=(FontSubscription&& other) noexcept {
  if (this != &other) {
    // The subscription held so far must end before its id is overwritten, or its slot would stay
    // registered with nobody able to remove it. The self-check above keeps a self-move from ending
    // the subscription it should keep.
    Reset();
    registry_ = std::move(other.registry_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

FontSubscription::~FontSubscription() { Reset(); }

void FontSubscription::Reset() {
  // When the font is gone the lock fails and there is nothing left to remove. A second call finds
  // an empty pointer and does nothing.
  if (auto registry = registry_.lock()) registry->Remove(id_);
  registry_.reset();
  id_ = 0;
}

bool FontSubscription::Active() const {
  auto registry = registry_.lock();
  return registry && registry->Contains(id_);
}

std::shared_ptr<Font> Font::Create() { return std::make_shared<Font>(); }

std::shared_ptr<Font> Font::Create(const FontData& attributes) {
  return std::make_shared<Font>(attributes);
}

Font::Font() : Font(FontData{}) {}

Font::Font(const FontData& attributes)
    : name_(WideFromUtf16(attributes.name)),
      size_(attributes.size),
      bold_(attributes.bold),
      italic_(attributes.italic),
      underline_(attributes.underline),
      strikethrough_(attributes.strikethrough),
      weight_(attributes.weight),
      charset_(attributes.charset),
      registry_(std::make_shared<FontSubscription::Registry>()) {}

// Going through a snapshot gives the copy its own registry; a memberwise copy would share the
// pointer, and with it the subscribers.
Font::Font(const Font& other) : Font(other.Snapshot()) {}

Font::~Font() = default;

void Font::SetName(std::wstring_view name) {
  if (name_ == name) return;
  name_ = std::wstring(name);
  Notify("Name");
}

void Font::SetSize(float points) {
  if (size_ == points) return;
  size_ = points;
  Notify("Size");
}

void Font::SetBold(bool bold) {
  if (bold_ == bold) return;  // weight stays as it is
  bold_ = bold;
  // Set before Notify so that listeners see both values agree. At weight 650 with Bold on,
  // SetBold(false) gives 400, and SetBold(true) after that gives 700, not 650.
  weight_ = bold ? std::int16_t{700} : std::int16_t{400};
  Notify("Bold");
}

void Font::SetItalic(bool italic) {
  if (italic_ == italic) return;
  italic_ = italic;
  Notify("Italic");
}

void Font::SetUnderline(bool underline) {
  if (underline_ == underline) return;
  underline_ = underline;
  Notify("Underline");
}

void Font::SetStrikethrough(bool strikethrough) {
  if (strikethrough_ == strikethrough) return;
  strikethrough_ = strikethrough;
  Notify("Strikethrough");
}

void Font::SetWeight(std::int16_t weight) {
  const bool bold = weight >= 600;
  // Both are compared because the constructor stores them as given: with weight 700 and Bold off,
  // SetWeight(700) still turns Bold on and notifies.
  if (weight_ == weight && bold_ == bold) return;
  weight_ = weight;
  bold_ = bold;
  Notify("Weight");
}

void Font::SetCharset(std::int16_t charset) {
  if (charset_ == charset) return;
  charset_ = charset;
  Notify("Charset");
}

FontData Font::Snapshot() const {
  return FontData{Utf16FromWide(name_), size_, bold_, italic_, underline_, strikethrough_,
                  weight_, charset_};
}

std::shared_ptr<Font> Font::Clone() const { return Create(Snapshot()); }

// The caller must keep the returned object: letting it go destroys it, which removes the slot
// again.
FontSubscription Font::Subscribe(Listener listener) {
  const std::uint64_t id = registry_->nextId++;
  registry_->slots.push_back({id, std::make_shared<Listener>(std::move(listener))});
  return FontSubscription(registry_, id);
}

std::size_t Font::SubscriberCount() const { return registry_->slots.size(); }

void Font::Notify(std::string_view attribute) {
  // Work on a copy: a listener may subscribe, unsubscribe or even drop the last reference to
  // this font while it runs. The registry is kept alive here; `this` is not touched again.
  auto registry = registry_;
  // A listener added during the walk is not in this copy and first hears of the next change. A
  // listener that changes the font starts a nested walk, which finishes before this one goes on.
  const auto slots = registry->slots;
  for (const auto& slot : slots) {
    if (!registry->Contains(slot.id)) continue;  // dropped by an earlier listener
    (*slot.listener)(attribute);
  }
}

std::int32_t FontHeightForDpi(float points, int dpi) {
  // Written as a negated comparison so that NaN, which fails every ordering test, also ends here.
  if (!(points > 0) || dpi <= 0) return 0;
  const double size = std::min(static_cast<double>(points), static_cast<double>(kMaxFontSize));
  // For example, 8.25 points at 96 dpi is exactly 11, returned as -11; 9 points at 100 dpi is
  // 12.5, which becomes 13 and is returned as -13.
  const double pixels = std::round(size * dpi / 72.0);  // halves away from zero
  constexpr double kLargest = std::numeric_limits<std::int32_t>::max();
  // The cap comes before the cast because converting a double beyond the int32 range is undefined.
  return -static_cast<std::int32_t>(std::min(pixels, kLargest));
}

Expected<std::shared_ptr<Font>, BagError> ReadFont(const PropertyBag& bag, std::string_view key,
                                                   const std::shared_ptr<Font>& defaultValue) {
  // The key is looked up first so that a missing one can return the caller's own object, null
  // included.
  if (bag.Find(key) == nullptr) return defaultValue;
  auto stored = bag.ReadFont(key, FontData{});
  if (!stored) return Fail(stored.error());
  return Font::Create(*stored);
}

Expected<void, BagError> WriteFont(PropertyBag& bag, std::string_view key,
                                   const std::shared_ptr<Font>& value,
                                   const std::shared_ptr<Font>& defaultValue) {
  if (!value) return Fail(BagError{Formatted("no font to store under \"{}\"", {key})});
  return bag.WriteFont(key, value->Snapshot(), defaultValue ? defaultValue->Snapshot() : FontData{});
}

}  // namespace brindlemark::forms
