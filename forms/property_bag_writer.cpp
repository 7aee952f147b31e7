// The bag's text form: its writer (the parser is forms/property_bag_text.cpp).
#include "basics/decimal_text.h"
#include "basics/hex_text.h"
#include "basics/joined_text.h"
#include "basics/utf8_text.h"
#include "forms/property_bag.h"
#include "forms/property_bag_format.h"

namespace brindlemark::forms {
namespace {

using utf8_detail::AppendUtf8;

void AppendEscape(std::string& out, char16_t unit) {
  AppendJoined(out, {"\\u", HexText<std::string>(unit, 4)});
}

// Writes what QuotedText reads back to the same UTF-16 units. Each `continue` in the switch goes
// on with the next unit of the loop, past the UTF-8 code below.
void AppendQuoted(std::string& out, std::u16string_view text) {
  out.push_back('"');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    switch (unit) {
      case u'"': out += "\\\""; continue;
      case u'\\': out += "\\\\"; continue;
      case u'\n': out += "\\n"; continue;
      case u'\r': out += "\\r"; continue;
      case u'\t': out += "\\t"; continue;
      default: break;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Takes the second half of the pair as well, so the loop does not meet it again as a lone
      // surrogate. 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which is U+1F600.
      const char16_t low = text[++i];
      AppendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{low} - 0xDC00));
    } else if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || (unit >= 0xD800 && unit <= 0xDFFF)) {
      AppendEscape(out, unit);  // control characters and lone surrogates stay visible
    } else {
      AppendUtf8(out, unit);
    }
  }
  out.push_back('"');
}

void AppendBase64(std::string& out, const std::vector<std::uint8_t>& bytes) {
  std::size_t i = 0;
  // Adding to i instead of subtracting from the size keeps the unsigned arithmetic from wrapping
  // when there are fewer than three bytes.
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) |
                                bytes[i + 2];
    // Bytes 0x4D, 0x61, 0x6E form 0x4D616E, written as sextets 19, 22, 5 and 46.
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kBase64Alphabet[(group >> shift) & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One or two bytes remain. One gives two characters and "=="; two give three characters and
    // "=". The total stays a multiple of four, which Base64FromText requires.
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
    out.push_back(kBase64Alphabet[(group >> 18) & 63]);
    out.push_back(kBase64Alphabet[(group >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=');
    out.push_back('=');
  }
}

const char* BooleanWord(bool value) { return value ? "true" : "false"; }

// Writes the type word, a blank and the value. It checks nothing, so values that ProblemWithValue
// refuses must be kept out beforehand.
void AppendValue(std::string& out, const Value& value) {
  out += TypeName(TypeOf(value));
  out.push_back(' ');
  if (auto* v = std::get_if<std::int16_t>(&value)) {
    out += DecimalDigits<char>(*v);
  } else if (auto* v32 = std::get_if<std::int32_t>(&value)) {
    out += DecimalDigits<char>(*v32);
  } else if (auto* colour = std::get_if<Colour>(&value)) {
    out += HexText<std::string>(colour->value, 8);
  } else if (auto* boolean = std::get_if<bool>(&value)) {
    out += BooleanWord(*boolean);
  } else if (auto* single = std::get_if<float>(&value)) {
    out += SingleToText(*single);
  } else if (auto* text = std::get_if<std::u16string>(&value)) {
    AppendQuoted(out, *text);
  } else if (auto* font = std::get_if<FontData>(&value)) {
    AppendQuoted(out, font->name);
    // The parser reads these parts by position, so their order is fixed: size, bold, italic,
    // underline, strikethrough, weight, charset.
    AppendJoined(out, {" ", SingleToText(font->size), " ", BooleanWord(font->bold), " ",
                       BooleanWord(font->italic), " ", BooleanWord(font->underline), " ",
                       BooleanWord(font->strikethrough), " ", DecimalDigits<char>(font->weight),
                       " ", DecimalDigits<char>(font->charset)});
  } else if (auto* picture = std::get_if<StoredPicture>(&value)) {
    switch (picture->kind) {
      case StoredPicture::Kind::kNone: out += "none"; break;
      case StoredPicture::Kind::kEmpty: out += "empty"; break;
      case StoredPicture::Kind::kImage:
        out += DecimalDigits<char>(picture->type);
        out.push_back(' ');
        AppendBase64(out, picture->bytes);
        break;
    }
  }
}

}  // namespace

// Entries are written in the bag's own order, one to a line. Line breaks inside texts are escaped
// by AppendQuoted, so they cannot split an entry. Keys go out as they are, so they must hold only
// characters the parser's Key() accepts.
std::string WritePropertyBag(const PropertyBag& bag) {
  std::string out;
  out += kPropertyBagHeader;
  AppendJoined(out, {" ", DecimalDigits<char>(kPropertyBagVersion), "\n"});
  for (const auto& [key, value] : bag.Entries()) {
    out += key;
    out += " = ";
    AppendValue(out, value);
    out.push_back('\n');
  }
  return out;
}

}  // namespace brindlemark::forms
