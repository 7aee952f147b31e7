// The property bag: keyed, typed values that a hosted control saves with its host window and
// reads back when the window is loaded. Portable (no windows.h), so the text format can be
// parsed and tested natively and fuzzed.
//
// Text form, UTF-8, one entry a line, LF or CRLF line ends:
//
//   BrindlemarkPropertyBag 1
//   Caption = text "&Save"
//   BEVEL = int16 1
//   ButtonStyle = int32 3
//   BackColor = colour 8000000F
//   ShowFocusRect = boolean true
//   Ratio = single 0.5
//   Font = font "MS Sans Serif" 8.25 false false false false 400 0
//   PictureHover = picture empty
//   Picture = picture none
//   MouseIcon = picture 3 AAABAAEAICAAAAEAIACoEAAAFgAAACgA...
//
// The first line names the format and its version. Blank lines and lines whose first
// non-blank character is '#' are ignored. A key is 1 to 255 characters of A-Z a-z 0-9 _ . and
// appears once; keys compare exactly (case-sensitive). Values:
//   int16 / int32   decimal with optional '-', range-checked
//   colour          1 to 8 hex digits (written as 8 upper-case digits)
//   boolean         true | false
//   single          a finite decimal floating-point number (written in its shortest exact form)
//   text            "..." with escapes \" \\ \n \r \t \uXXXX (any UTF-16 code unit, lone
//                   surrogates included); raw control characters are not allowed inside; other
//                   characters are UTF-8 (characters beyond U+FFFF become surrogate pairs)
//   font            "name" size bold italic underline strikethrough weight charset
//                   (size a single, the four flags booleans, weight and charset int16)
//   picture         none | empty | <type 1-4> <base64 of the saved picture bytes>
//
// Writing keeps every key, including values equal to their default: the stored text then
// always lists the whole set of settings in the order the control writes them, which is
// easier to read and to compare than a list with gaps.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "basics/expected.h"

namespace brindlemark::forms {

inline constexpr std::string_view kPropertyBagHeader = "BrindlemarkPropertyBag";
inline constexpr int kPropertyBagVersion = 1;

// A colour value kept apart from plain integers so that it is written in hex.
struct Colour {
  std::uint32_t value = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// The largest font size a forms font holds, in points (what the forms font of the system this
// control comes from accepts). Larger stored sizes are refused: the system's text drawing fails
// or takes seconds for such fonts, and a size of 1e5 points makes the first drawing crash.
inline constexpr float kMaxFontSize = 2160.0f;

// The stored form of a font: its eight attributes.
struct FontData {
  std::u16string name = u"MS Sans Serif";
  float size = 8.25f;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  std::int16_t weight = 400;
  std::int16_t charset = 0;
  friend bool operator==(const FontData&, const FontData&) = default;
};

// The stored form of a picture reference: none, an empty picture object (one that holds no
// image), or the saved bytes of an image with its picture type (1 bitmap, 2 metafile, 3 icon,
// 4 enhanced metafile).
struct StoredPicture {
  enum class Kind { kNone, kEmpty, kImage };
  Kind kind = Kind::kNone;
  std::int16_t type = 0;            // 1..4 when kind is kImage, else 0
  std::vector<std::uint8_t> bytes;  // only when kind is kImage

  static StoredPicture None() { return {}; }
  static StoredPicture Empty() { return {Kind::kEmpty, 0, {}}; }
  static StoredPicture Image(std::int16_t type, std::vector<std::uint8_t> bytes) {
    return {Kind::kImage, type, std::move(bytes)};
  }
  friend bool operator==(const StoredPicture&, const StoredPicture&) = default;
};

// One stored value. The alternatives are the value types of the format, in this order.
using Value = std::variant<std::int16_t, std::int32_t, Colour, bool, float, std::u16string,
                           FontData, StoredPicture>;

enum class ValueType { kInt16, kInt32, kColour, kBoolean, kSingle, kText, kFont, kPicture };
ValueType TypeOf(const Value& value);
std::string_view TypeName(ValueType type);  // the word used in the text form ("int16", ...)

// A refused write or a value that does not convert to the type asked for.
struct BagError {
  std::string message;
};

// Where and why a text is not a property bag. line and column count from 1; column counts
// bytes of the line.
struct ParseError {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string message;
  std::string ToText() const;  // "line 3, column 12: <message>"
};

class PropertyBag {
 public:
  using Entry = std::pair<std::string, Value>;

  // The stored entries in the order they were first written (or read from the text).
  const std::vector<Entry>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }
  const Value* Find(std::string_view key) const;

  // The stored value, or `defaultValue` when the key is missing.
  Value Read(std::string_view key, const Value& defaultValue) const;

  // Stores `value` under `key`. A key written before keeps its place and takes the new value.
  // `defaultValue` is the control's default for the key; every key is kept (see above), so it
  // is accepted for the container's interface and does not change what is stored. Refused: a
  // key the text form cannot hold, a single that is not finite, a font size that is not more
  // than 0 and at most kMaxFontSize (it would not load again), a picture whose kind, type and
  // bytes do not agree.
  Expected<void, BagError> Write(std::string_view key, Value value, const Value& defaultValue);

  // Typed reads with the conversions a control needs; a missing key gives the default.
  //  int32:   int16, int32, boolean (true -1, false 0), colour (its bit pattern), single
  //           (rounded to nearest, halves to even, range-checked), text holding a decimal integer.
  //  int16:   as int32, then refused with an overflow error outside -32768..32767.
  //  boolean: -1 or 0 (kTrue/kFalse); any non-zero number is true; text "True"/"False" (any
  //           case) or a number.
  //  text:    text; a number converts to its decimal text; a boolean to "True"/"False"; a
  //           colour to its decimal value.
  //  colour:  colour; int16/int32 give their bit pattern; boolean -1/0.
  //  single:  single and every integer type.
  //  font:    a font whose size is more than 0 and at most kMaxFontSize points.
  // A font or a picture converts to nothing else, and nothing else converts to them.
  Expected<std::int32_t, BagError> ReadInt32(std::string_view key, std::int32_t defaultValue) const;
  Expected<std::int16_t, BagError> ReadInt16(std::string_view key, std::int16_t defaultValue) const;
  Expected<std::int16_t, BagError> ReadBoolean(std::string_view key,
                                               std::int32_t defaultValue) const;
  Expected<std::u16string, BagError> ReadText(std::string_view key,
                                              std::u16string_view defaultValue) const;
  Expected<std::wstring, BagError> ReadWideText(std::string_view key,
                                                std::wstring_view defaultValue) const;
  Expected<std::uint32_t, BagError> ReadColour(std::string_view key,
                                               std::uint32_t defaultValue) const;
  Expected<float, BagError> ReadSingle(std::string_view key, float defaultValue) const;
  Expected<FontData, BagError> ReadFont(std::string_view key, const FontData& defaultValue) const;
  Expected<StoredPicture, BagError> ReadPicture(std::string_view key,
                                                const StoredPicture& defaultValue) const;

  // Typed writes; booleans take the control's -1/0 (any non-zero value is stored as true).
  Expected<void, BagError> WriteInt16(std::string_view key, std::int16_t value,
                                      std::int16_t defaultValue);
  Expected<void, BagError> WriteInt32(std::string_view key, std::int32_t value,
                                      std::int32_t defaultValue);
  Expected<void, BagError> WriteBoolean(std::string_view key, std::int32_t value,
                                        std::int32_t defaultValue);
  Expected<void, BagError> WriteColour(std::string_view key, std::uint32_t value,
                                       std::uint32_t defaultValue);
  Expected<void, BagError> WriteSingle(std::string_view key, float value, float defaultValue);
  Expected<void, BagError> WriteText(std::string_view key, std::u16string_view value,
                                     std::u16string_view defaultValue);
  Expected<void, BagError> WriteText(std::string_view key, std::wstring_view value,
                                     std::wstring_view defaultValue);
  Expected<void, BagError> WriteFont(std::string_view key, const FontData& value,
                                     const FontData& defaultValue);
  Expected<void, BagError> WritePicture(std::string_view key, const StoredPicture& value,
                                        const StoredPicture& defaultValue);

  friend bool operator==(const PropertyBag&, const PropertyBag&) = default;

 private:
  friend Expected<PropertyBag, ParseError> ParsePropertyBag(std::string_view text);
  // Write without a default to build and drop.
  Expected<void, BagError> Store(std::string_view key, Value value);

  std::vector<Entry> entries_;
};

// True when `key` can be stored (1..255 of A-Z a-z 0-9 _ .).
bool IsValidKey(std::string_view key);

// The text form of a bag (header line first, LF line ends).
std::string WritePropertyBag(const PropertyBag& bag);

// Parses the text form. Never throws; a malformed text gives the first fault found.
Expected<PropertyBag, ParseError> ParsePropertyBag(std::string_view text);

// UTF-16 <-> the platform's wide strings (the same code units on Windows; on POSIX, where
// wchar_t is 32 bits, pairs of surrogates are joined and split, lone surrogates kept as is).
std::wstring WideFromUtf16(std::u16string_view text);
std::u16string Utf16FromWide(std::wstring_view text);

}  // namespace brindlemark::forms
