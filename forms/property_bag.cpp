// The bag's entries, its typed reads with their conversions, and its writes.
#include "forms/property_bag.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "basics/decimal_text.h"
#include "basics/joined_text.h"
#include "forms/property_bag_format.h"

namespace brindlemark::forms {
namespace {

// The error for `key`: `pattern` with the key for its first "{}" and `value` for its second.
BagError KeyError(const char* pattern, std::string_view key, std::string_view value = {}) {
  return BagError{Formatted(pattern, {key, value})};
}

// Names the kind of the stored value, not the value itself, so the message stays short even for a
// picture.
BagError Mismatch(std::string_view key, const Value& value, std::string_view wanted) {
  return BagError{Formatted("\"{}\" holds {}, which does not convert to {}",
                            {key, TypeName(TypeOf(value)), wanted})};
}

BagError OutOfRange(std::string_view key) {
  return KeyError("overflow: \"{}\" is out of range", key);
}

// Text holding a whole decimal number, as the conversions to numbers take it.
std::optional<std::int64_t> ParseWholeNumber(std::u16string_view text) {
  // std::from_chars reads plain chars, so the text is narrowed first. A unit above 0x7F is
  // refused, not cut down: U+0131 would otherwise lose its high byte and turn into the digit 1.
  std::string narrow;
  for (char16_t unit : text) {
    if (unit > 0x7F) return std::nullopt;
    narrow.push_back(static_cast<char>(unit));
  }
  std::int64_t number = 0;
  const char* first = narrow.data();
  const char* last = first + narrow.size();
  auto [end, error] = std::from_chars(first, last, number);
  // The whole text has to be used up, so "12 " and "1.5" give nothing, and so does a leading plus
  // sign. A number too long for 64 bits gives nothing too, which the callers report as a mismatch
  // and not as an overflow.
  if (error != std::errc() || end != last || narrow.empty()) return std::nullopt;
  return number;
}

// Only `text` is folded, and only A to Z, so `word` has to be given in lower case.
bool EqualsIgnoringCase(std::u16string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    if (unit != static_cast<unsigned char>(word[i])) return false;
  }
  return true;
}

// Widens char by char, which is right for ASCII alone; here it gets digits and the text of
// numbers.
std::u16string Utf16FromAscii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// Any stored number as a 64-bit integer (singles rounded to nearest, halves to even), or
// nothing for a value that is not a number.
std::optional<std::int64_t> WholeNumberOf(const Value& value, bool acceptText, bool& outOfRange) {
  // Cleared first, because an empty result has two meanings: with the flag set the number was too
  // large, without it the value is no number at all.
  outOfRange = false;
  if (auto* v = std::get_if<std::int16_t>(&value)) return *v;
  if (auto* v = std::get_if<std::int32_t>(&value)) return *v;
  // True counts as -1, the same value that ReadBoolean returns for it.
  if (auto* v = std::get_if<bool>(&value)) return *v ? -1 : 0;
  // The colour's 32 bits are taken as signed, so FFFFFFFF becomes -1 and a colour always fits an
  // int32 read.
  if (auto* v = std::get_if<Colour>(&value)) return static_cast<std::int32_t>(v->value);
  if (auto* v = std::get_if<float>(&value)) {
    const double rounded = std::nearbyint(static_cast<double>(*v));
    // Written as a negated range so that NaN, which fails both comparisons, is caught as well. The
    // limits lie just inside the 64-bit range, so the cast below is defined. Within them 2.5 gives
    // 2 and 3.5 gives 4.
    if (!(rounded >= -9.2e18 && rounded <= 9.2e18)) {
      outOfRange = true;
      return std::nullopt;
    }
    return static_cast<std::int64_t>(rounded);
  }
  if (auto* v = std::get_if<std::u16string>(&value); v && acceptText) return ParseWholeNumber(*v);
  return std::nullopt;
}

Expected<std::int64_t, BagError> ReadWholeNumber(const PropertyBag& bag, std::string_view key,
                                                 std::int64_t defaultValue,
                                                 std::string_view wanted) {
  // The default stands in for a missing key only. A key that is there but does not convert is an
  // error, so a damaged setting is not hidden by the default.
  const Value* value = bag.Find(key);
  if (value == nullptr) return defaultValue;
  bool outOfRange = false;
  auto number = WholeNumberOf(*value, true, outOfRange);
  // Has to come before the next test: an out-of-range single also leaves `number` empty and would
  // be reported as a mismatch.
  if (outOfRange) return Fail(OutOfRange(key));
  if (!number) return Fail(Mismatch(key, *value, wanted));
  return *number;
}

Expected<std::int32_t, BagError> NarrowToInt32(std::string_view key, std::int64_t number) {
  if (number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max())
    return Fail(KeyError("overflow: \"{}\" holds {}, outside -2147483648..2147483647", key,
                         DecimalDigits<char>(number)));
  return static_cast<std::int32_t>(number);
}

}  // namespace

// Casts the position of the held alternative, so the order of the types in Value and the numbers
// of ValueType have to stay in step.
ValueType TypeOf(const Value& value) { return static_cast<ValueType>(value.index()); }

std::string_view TypeName(ValueType type) {
  switch (type) {
    case ValueType::kInt16: return "int16";
    case ValueType::kInt32: return "int32";
    case ValueType::kColour: return "colour";
    case ValueType::kBoolean: return "boolean";
    case ValueType::kSingle: return "single";
    case ValueType::kText: return "text";
    case ValueType::kFont: return "font";
    case ValueType::kPicture: return "picture";
  }
  return "unknown";
}

std::string ParseError::ToText() const {
  return Formatted("line {}, column {}: {}",
                   {DecimalDigits<char>(line), DecimalDigits<char>(column), message});
}

bool IsValidKey(std::string_view key) {
  if (key.empty() || key.size() > 255) return false;
  return std::all_of(key.begin(), key.end(), [](char c) { return IsKeyCharacter(c); });
}

// A linear search; names are compared exactly, so case counts. The pointer leads into the bag
// itself, and a later write to the same key changes the value behind it.
const Value* PropertyBag::Find(std::string_view key) const {
  for (const auto& [name, value] : entries_)
    if (name == key) return &value;
  return nullptr;
}

// Gives back the stored value in its own kind, without conversion; the typed reads below are the
// ones that convert.
Value PropertyBag::Read(std::string_view key, const Value& defaultValue) const {
  const Value* value = Find(key);
  return value ? *value : defaultValue;
}

Expected<void, BagError> PropertyBag::Write(std::string_view key, Value value,
                                            const Value& /*defaultValue: every key is kept*/) {
  return Store(key, std::move(value));
}

// All the writes end here. Key and value are both checked before anything changes, so a failed
// write leaves the bag as it was.
Expected<void, BagError> PropertyBag::Store(std::string_view key, Value value) {
  if (!IsValidKey(key))
    return Fail(KeyError("the key \"{}\" is not 1 to 255 characters of A-Z, a-z, 0-9, '_' and '.'",
                         key));
  if (auto problem = ProblemWithValue(value)) return Fail(KeyError("\"{}\": {}", key, *problem));
  for (auto& [name, stored] : entries_) {
    if (name == key) {
      // An existing key keeps its place and takes the new value, even one of another kind. New
      // keys go to the end, so a name occurs once and the entries stay in the order of their first
      // write.
      stored = std::move(value);
      return {};
    }
  }
  entries_.emplace_back(std::string(key), std::move(value));
  return {};
}

Expected<std::int32_t, BagError> PropertyBag::ReadInt32(std::string_view key,
                                                        std::int32_t defaultValue) const {
  // The default passes through 64 bits and back unchanged, since it began as an int32.
  auto number = ReadWholeNumber(*this, key, defaultValue, "int32");
  if (!number) return Fail(number.error());
  return NarrowToInt32(key, *number);
}

Expected<std::int16_t, BagError> PropertyBag::ReadInt16(std::string_view key,
                                                        std::int16_t defaultValue) const {
  auto number = ReadWholeNumber(*this, key, defaultValue, "int16");
  if (!number) return Fail(number.error());
  // Tested after any rounding: a stored int32 of 40000 is an overflow here, while a single of 2.5
  // reads as 2.
  if (*number < -32768 || *number > 32767)
    return Fail(KeyError("overflow: \"{}\" holds {}, outside -32768..32767", key,
                         DecimalDigits<char>(*number)));
  return static_cast<std::int16_t>(*number);
}

Expected<std::int16_t, BagError> PropertyBag::ReadBoolean(std::string_view key,
                                                          std::int32_t defaultValue) const {
  constexpr std::int16_t kTrue = -1, kFalse = 0;
  const Value* value = Find(key);
  if (value == nullptr) return defaultValue != 0 ? kTrue : kFalse;
  // Text that is neither word goes on to be read as a number, so "5" is true, "0" is false and
  // "yes" is a mismatch.
  if (auto* text = std::get_if<std::u16string>(value)) {
    if (EqualsIgnoringCase(*text, "true")) return kTrue;
    if (EqualsIgnoringCase(*text, "false")) return kFalse;
  }
  // Compared before any rounding: 0.4 is true here, but would round to 0 and read as false. With
  // singles handled at this point, the call below cannot report an out-of-range value.
  if (auto* single = std::get_if<float>(value)) return *single != 0.0f ? kTrue : kFalse;
  bool outOfRange = false;
  auto number = WholeNumberOf(*value, true, outOfRange);
  if (!number) return Fail(Mismatch(key, *value, "boolean"));
  return *number != 0 ? kTrue : kFalse;
}

Expected<std::u16string, BagError> PropertyBag::ReadText(std::string_view key,
                                                         std::u16string_view defaultValue) const {
  const Value* value = Find(key);
  if (value == nullptr) return std::u16string(defaultValue);
  if (auto* v = std::get_if<std::u16string>(value)) return *v;
  if (auto* v = std::get_if<std::int16_t>(value)) return Utf16FromAscii(DecimalDigits<char>(*v));
  if (auto* v = std::get_if<std::int32_t>(value)) return Utf16FromAscii(DecimalDigits<char>(*v));
  // Prints the colour's value without the signed step of WholeNumberOf, so FFFFFFFF reads as
  // "4294967295" here and as -1 through ReadInt32.
  if (auto* v = std::get_if<Colour>(value)) return Utf16FromAscii(DecimalDigits<char>(v->value));
  // ReadBoolean ignores case, so both words convert back.
  if (auto* v = std::get_if<bool>(value)) return std::u16string(*v ? u"True" : u"False");
  if (auto* v = std::get_if<float>(value)) return Utf16FromAscii(SingleToText(*v));
  // Fonts and pictures are what is left; they have no text form.
  return Fail(Mismatch(key, *value, "text"));
}

Expected<std::wstring, BagError> PropertyBag::ReadWideText(std::string_view key,
                                                           std::wstring_view defaultValue) const {
  // The missing key is dealt with first because the default is wide text, which ReadText does not
  // take. The empty default passed below is therefore not used.
  if (Find(key) == nullptr) return std::wstring(defaultValue);
  auto text = ReadText(key, u"");
  if (!text) return Fail(text.error());
  return WideFromUtf16(*text);
}

Expected<std::uint32_t, BagError> PropertyBag::ReadColour(std::string_view key,
                                                          std::uint32_t defaultValue) const {
  const Value* value = Find(key);
  if (value == nullptr) return defaultValue;
  if (auto* v = std::get_if<Colour>(value)) return v->value;
  bool outOfRange = false;
  // Text, booleans and numbers may all give a colour; true becomes -1 and so FFFFFFFF.
  auto number = WholeNumberOf(*value, true, outOfRange);
  if (!number) {
    if (outOfRange) return Fail(OutOfRange(key));
    return Fail(Mismatch(key, *value, "colour"));
  }
  // Negative numbers give their 32-bit pattern (-1 is FFFFFFFF), as a 32-bit colour does.
  if (*number < std::numeric_limits<std::int32_t>::min() ||
      *number > std::numeric_limits<std::uint32_t>::max())
    return Fail(KeyError("overflow: \"{}\" holds {}, which is not a 32-bit colour", key,
                         DecimalDigits<char>(*number)));
  // The range above spans both the signed and the unsigned 32-bit numbers, so the texts "-1" and
  // "4294967295" give the same colour.
  return static_cast<std::uint32_t>(*number);
}

Expected<float, BagError> PropertyBag::ReadSingle(std::string_view key, float defaultValue) const {
  const Value* value = Find(key);
  if (value == nullptr) return defaultValue;
  if (auto* v = std::get_if<float>(value)) return *v;
  // Taken before WholeNumberOf, which would make a colour of 80000000 or above negative.
  if (auto* v = std::get_if<Colour>(value)) return static_cast<float>(v->value);
  if (auto* v = std::get_if<std::u16string>(value)) {
    // Text has its own conversion because WholeNumberOf takes whole numbers only and would refuse
    // "1.5".
    if (auto parsed = SingleFromText(*v)) return *parsed;
    return Fail(Mismatch(key, *value, "single"));
  }
  bool outOfRange = false;
  auto number = WholeNumberOf(*value, false, outOfRange);
  if (!number) return Fail(Mismatch(key, *value, "single"));
  // int16, int32 and boolean values arrive here. A single holds 24 significant bits, so 16777217
  // becomes 16777216.
  return static_cast<float>(*number);
}

Expected<FontData, BagError> PropertyBag::ReadFont(std::string_view key,
                                                   const FontData& defaultValue) const {
  const Value* value = Find(key);
  if (value == nullptr) return defaultValue;
  auto* v = std::get_if<FontData>(value);
  if (v == nullptr) return Fail(Mismatch(key, *value, "font"));
  // A stored font is tested again on the way out; the default returned above is not.
  if (auto problem = ProblemWithFontSize(v->size))
    return Fail(KeyError("\"{}\": {}", key, *problem));
  return *v;
}

Expected<StoredPicture, BagError> PropertyBag::ReadPicture(
    std::string_view key, const StoredPicture& defaultValue) const {
  const Value* value = Find(key);
  if (value == nullptr) return defaultValue;
  // Returns the picture as stored; its bytes are not examined here.
  if (auto* v = std::get_if<StoredPicture>(value)) return *v;
  return Fail(Mismatch(key, *value, "picture"));
}

// The typed writes store the value alone: every key is kept, so the default changes nothing.
Expected<void, BagError> PropertyBag::WriteInt16(std::string_view key, std::int16_t value,
                                                 std::int16_t /*defaultValue*/) {
  // The type of the argument decides the stored kind, so `value` must reach Store as an int16 and
  // not widened.
  return Store(key, value);
}

Expected<void, BagError> PropertyBag::WriteInt32(std::string_view key, std::int32_t value,
                                                 std::int32_t /*defaultValue*/) {
  return Store(key, value);
}

Expected<void, BagError> PropertyBag::WriteBoolean(std::string_view key, std::int32_t value,
                                                   std::int32_t /*defaultValue*/) {
  // The comparison makes a bool, which is what stores the entry as a boolean; `value` itself would
  // be stored as an int32. Any number but 0 becomes true and reads back as -1.
  return Store(key, value != 0);
}

Expected<void, BagError> PropertyBag::WriteColour(std::string_view key, std::uint32_t value,
                                                  std::uint32_t /*defaultValue*/) {
  // The wrapper sets a colour apart from a plain 32-bit number.
  return Store(key, Colour{value});
}

Expected<void, BagError> PropertyBag::WriteSingle(std::string_view key, float value,
                                                  float /*defaultValue*/) {
  return Store(key, value);
}

Expected<void, BagError> PropertyBag::WriteText(std::string_view key, std::u16string_view value,
                                                std::u16string_view /*defaultValue*/) {
  // The bag gets its own copy, so the caller's text need not outlive the call.
  return Store(key, std::u16string(value));
}

Expected<void, BagError> PropertyBag::WriteText(std::string_view key, std::wstring_view value,
                                                std::wstring_view /*defaultValue*/) {
  // Converted first, so both forms of WriteText store the same kind of text and either text read
  // can fetch it.
  return Store(key, Utf16FromWide(value));
}

Expected<void, BagError> PropertyBag::WriteFont(std::string_view key, const FontData& value,
                                                const FontData& /*defaultValue*/) {
  return Store(key, value);
}

Expected<void, BagError> PropertyBag::WritePicture(std::string_view key,
                                                   const StoredPicture& value,
                                                   const StoredPicture& /*defaultValue*/) {
  return Store(key, value);
}

std::wstring WideFromUtf16(std::u16string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  // Where wchar_t has 16 bits the units are copied one for one; where it is wider, surrogate pairs
  // are joined into one character.
  if constexpr (sizeof(wchar_t) == 2) {
    for (char16_t unit : text) wide.push_back(static_cast<wchar_t>(unit));
  } else {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char32_t unit = text[i];
      // A surrogate without its partner, the last unit of the text included, fails this test and
      // is copied as it stands.
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
          text[i + 1] <= 0xDFFF) {
        const char32_t low = text[++i];
        // For D83D DE00: 0x3D shifted by 10 is 0xF400, plus 0x200 and 0x10000 gives 0x1F600. The
        // low half was already stepped over by the ++i above.
        wide.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
      } else {
        wide.push_back(static_cast<wchar_t>(unit));
      }
    }
  }
  return wide;
}

std::u16string Utf16FromWide(std::wstring_view text) {
  std::u16string utf16;
  utf16.reserve(text.size());
  for (wchar_t c : text) {
    const auto code = static_cast<std::uint32_t>(c);
    // Splits a character above U+FFFF into two units, the reverse of WideFromUtf16: 0x1F600 less
    // 0x10000 is 0xF600, whose upper bits give D83D and whose low ten give DE00. Units of a 16-bit
    // wchar_t never get here, so pairs already present pass through unchanged.
    if (code >= 0x10000 && code <= 0x10FFFF) {
      utf16.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      utf16.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      utf16.push_back(static_cast<char16_t>(code));  // beyond U+10FFFF cannot occur on Windows
    }
  }
  return utf16;
}

}  // namespace brindlemark::forms
