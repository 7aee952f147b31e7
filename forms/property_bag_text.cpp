// The bag's text form: its parser (the writer is forms/property_bag_writer.cpp, apart, since a
// program that only loads stored settings never writes them). The parser reads untrusted text:
// every fault is a ParseError with its place, nothing throws, and every value it accepts the
// writer can write.
#include <charconv>
#include <cmath>

#include "basics/decimal_text.h"
#include "basics/first_places.h"
#include "basics/joined_text.h"
#include "basics/number_text.h"
#include "basics/utf8_text.h"
#include "forms/property_bag.h"
#include "forms/property_bag_format.h"

namespace brindlemark::forms {
namespace {

// The parser and ProblemWithValue share this test, so a picture type that one of them refuses is
// refused by the other too.
bool IsValidPictureType(std::int16_t type) { return type >= 1 && type <= 4; }

// ---- parsing ----

struct Fault {
  std::size_t column;  // 0-based byte offset in the line
  std::string message;
};

// A cursor over one line.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : line_(line) {}

  std::size_t position() const { return position_; }
  bool AtEnd() const { return position_ >= line_.size(); }
  // Gives '\0' both at the end of the line and for a NUL byte inside it, so a caller that must
  // tell the two apart asks AtEnd() as well.
  char Peek() const { return AtEnd() ? '\0' : line_[position_]; }

  // Returns how many blanks were passed, so that ExpectSeparator can tell a missing gap from a
  // present one. Where blanks are optional the count is ignored.
  std::size_t SkipBlanks() {
    const std::size_t start = position_;
    while (!AtEnd() && (line_[position_] == ' ' || line_[position_] == '\t')) ++position_;
    return position_ - start;
  }

  // A run of characters up to the next blank or the end.
  std::string_view Word() {
    const std::size_t start = position_;
    while (!AtEnd() && line_[position_] != ' ' && line_[position_] != '\t') ++position_;
    return line_.substr(start, position_ - start);
  }

  // Passes the blanks and then requires something after them, so a line that stops early is
  // reported here and the next read starts on a character that is not blank. The fault's column is
  // where the missing part should have begun.
  std::optional<Fault> ExpectSeparator(std::string_view what) {
    if (SkipBlanks() == 0 || AtEnd()) return Fault{position_, Joined({"expected ", what})};
    return std::nullopt;
  }

  std::string_view Key() {
    const std::size_t start = position_;
    while (!AtEnd() && IsKeyCharacter(line_[position_])) ++position_;
    return line_.substr(start, position_ - start);
  }

  bool Consume(char c) {
    // Without the AtEnd() test, a call with '\0' at the end of the line would match what Peek()
    // returns there and move position_ past the end.
    if (Peek() != c || AtEnd()) return false;
    ++position_;
    return true;
  }

  Expected<std::u16string, Fault> QuotedText();

 private:
  Expected<char32_t, Fault> Utf8Character();
  // A view into the caller's text. The words and keys cut from it are views too and last only as
  // long as that text.
  std::string_view line_;
  std::size_t position_ = 0;
};

// Moves on only after a complete valid sequence, so on failure position_ still marks where the bad
// sequence starts and the fault's column points there.
Expected<char32_t, Fault> LineReader::Utf8Character() {
  char32_t code = 0;
  const std::size_t length = utf8_detail::SequenceAt(line_.substr(position_), code);
  if (length == 0) return Fail(Fault{position_, "invalid UTF-8"});
  position_ += length;
  return code;
}

// Returns -1 for anything that is not a hex digit. Callers must test for that before adding the
// digit to an unsigned number.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Starts on the opening quote and, on success, leaves the reader just behind the closing one. What
// follows is left to the callers: ParseValue asks for a separator between a font's parts, and
// ParsePropertyBag refuses leftover text.
Expected<std::u16string, Fault> LineReader::QuotedText() {
  if (Peek() != '"') return Fail(Fault{position_, "expected a quoted text"});
  ++position_;
  std::u16string text;
  while (true) {
    if (AtEnd()) return Fail(Fault{position_, "the text has no closing quote"});
    const char c = line_[position_];
    if (c == '"') {
      ++position_;
      return text;
    }
    if (c == '\\') {
      // Faults inside an escape are placed at its backslash, not at the character where reading
      // stopped.
      const std::size_t escapeStart = position_;
      ++position_;
      if (AtEnd()) return Fail(Fault{escapeStart, "the text has no closing quote"});
      const char kind = line_[position_++];
      switch (kind) {
        case '"': text.push_back(u'"'); break;
        case '\\': text.push_back(u'\\'); break;
        case 'n': text.push_back(u'\n'); break;
        case 'r': text.push_back(u'\r'); break;
        case 't': text.push_back(u'\t'); break;
        case 'u': {
          unsigned unit = 0;
          for (int i = 0; i < 4; ++i) {
            // AtEnd() is asked before the line is indexed, so a line that ends within the escape
            // counts as a missing digit.
            const int digit = AtEnd() ? -1 : HexDigit(line_[position_]);
            if (digit < 0)
              return Fail(Fault{escapeStart, "\\u needs four hex digits"});
            unit = unit * 16 + static_cast<unsigned>(digit);
            ++position_;
          }
          text.push_back(static_cast<char16_t>(unit));
          break;
        }
        default: return Fail(Fault{escapeStart, Joined({"unknown escape \\", {&kind, 1}})});
      }
      continue;
    }
    // The cast matters where char is signed: the bytes of a multi-byte UTF-8 sequence would be
    // negative, compare below 0x20 and be refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return Fail(Fault{position_, "a control character inside a text must be escaped"});
    auto code = Utf8Character();
    if (!code) return Fail(code.error());
    // UTF-16 needs a surrogate pair above 0xFFFF. For U+1F600 the offset is 0xF600; its upper
    // bits, 0x3D, give 0xD83D and its low ten bits, 0x200, give 0xDE00.
    if (*code >= 0x10000) {
      text.push_back(static_cast<char16_t>(0xD800 + ((*code - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((*code - 0x10000) & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(*code));
    }
  }
}

// Accepts a word only if the number uses all of it and fits the type. As an int16, "12x" fails
// because reading stops at the x, and "40000" fails as out of range. std::from_chars takes neither
// leading blanks nor a plus sign.
template <typename Integer>
std::optional<Integer> IntegerFromText(std::string_view text) {
  Integer value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<bool> BooleanFromText(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

// Decodes groups of four characters into three bytes each, fewer in a padded last group. Empty
// text is refused, and each group yields at least one byte, so a picture image read through here
// has bytes, as ProblemWithValue demands.
std::optional<std::vector<std::uint8_t>> Base64FromText(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    int padding = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      std::uint32_t sextet = 0;
      if (c == '=') {
        // Padding only in the last group, only in its last two places, and only at its end.
        if (i + 4 != text.size() || j < 2) return std::nullopt;
        ++padding;
      } else {
        // Once a '=' has been seen, the rest of the group must be '=' too, so a character after
        // padding is an error.
        if (padding > 0) return std::nullopt;
        const auto found = kBase64Alphabet.find(c);
        if (found == std::string_view::npos) return std::nullopt;
        sextet = static_cast<std::uint32_t>(found);
      }
      // Padding adds six zero bits, which keeps the bytes in place. Sextets 19, 22, 4 and one '='
      // make 0x4D6100; with padding 1 the bytes 0x4D and 0x61 are stored and the last is dropped.
      group = (group << 6) | sextet;
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
  }
  return bytes;
}

// A word at `start` that is not `what` was expected: one function for every kind of word.
Fault NotWhatWasExpected(std::size_t start, std::string_view what, std::string_view word) {
  // The quoted word is cut to 40 bytes, so a very long one cannot swell the message.
  return Fault{start, Formatted("expected {}, found \"{}\"", {what, word.substr(0, 40)})};
}

// One word of the line read as a number, boolean or single, with the fault at its start.
template <typename T, typename Convert>
Expected<T, Fault> WordAs(LineReader& reader, std::string_view what, Convert convert) {
  // Kept before Word() moves the reader, since a failed conversion is reported at the word's first
  // character.
  const std::size_t start = reader.position();
  const std::string_view word = reader.Word();
  auto value = convert(word);
  if (!value) return Fail(NotWhatWasExpected(start, what, word));
  return *value;
}

// Declares `name` in the surrounding scope and returns from the function on a fault. It expands to
// two statements, so it cannot be the unbraced body of an if, and each name must be new in its
// scope.
#define BAG_TRY(name, expression)             \
  auto name = (expression);                   \
  if (!name) return Fail(name.error())

// Expects the reader on the value's first character and leaves it behind the value. The type words
// and the order of a value's parts must agree with what AppendValue writes, or a written bag will
// not load.
Expected<Value, Fault> ParseValue(LineReader& reader, std::string_view type) {
  if (type == "int16") {
    BAG_TRY(v, WordAs<std::int16_t>(reader, "an int16 (-32768..32767)",
                                    IntegerFromText<std::int16_t>));
    return Value{*v};
  }
  if (type == "int32") {
    BAG_TRY(v, WordAs<std::int32_t>(reader, "an int32", IntegerFromText<std::int32_t>));
    return Value{*v};
  }
  if (type == "colour") {
    BAG_TRY(v, WordAs<std::uint32_t>(reader, "1 to 8 hex digits", [](std::string_view word) {
      std::optional<std::uint32_t> result;
      // Eight hex digits fill 32 bits exactly; the limit keeps the multiplication below from
      // pushing leading digits out.
      if (word.empty() || word.size() > 8) return result;
      std::uint32_t colour = 0;
      for (char c : word) {
        const int digit = HexDigit(c);
        if (digit < 0) return result;
        colour = colour * 16 + static_cast<std::uint32_t>(digit);
      }
      result = colour;
      return result;
    }));
    return Value{Colour{*v}};
  }
  if (type == "boolean") {
    BAG_TRY(v, WordAs<bool>(reader, "true or false", BooleanFromText));
    return Value{*v};
  }
  if (type == "single") {
    BAG_TRY(v, WordAs<float>(reader, "a finite number",
                             [](std::string_view word) { return SingleFromText(word); }));
    return Value{*v};
  }
  if (type == "text") {
    BAG_TRY(v, reader.QuotedText());
    return Value{std::move(*v)};
  }
  if (type == "font") {
    FontData font;
    BAG_TRY(name, reader.QuotedText());
    font.name = std::move(*name);
    if (auto fault = reader.ExpectSeparator("the font size")) return Fail(*fault);
    BAG_TRY(size, WordAs<float>(reader, "a finite font size",
                                [](std::string_view word) { return SingleFromText(word); }));
    font.size = *size;
    // The two arrays run in step, and their order is the order of the flags in the text. A change
    // to one needs the same change in the other and in AppendValue.
    bool* flags[] = {&font.bold, &font.italic, &font.underline, &font.strikethrough};
    const char* flagNames[] = {"bold", "italic", "underline", "strikethrough"};
    for (std::size_t i = 0; i < 4; ++i) {
      const std::string what = Joined({flagNames[i], " (true or false)"});
      if (auto fault = reader.ExpectSeparator(what)) return Fail(*fault);
      BAG_TRY(flag, WordAs<bool>(reader, what, BooleanFromText));
      *flags[i] = *flag;
    }
    if (auto fault = reader.ExpectSeparator("the font weight")) return Fail(*fault);
    BAG_TRY(weight, WordAs<std::int16_t>(reader, "the font weight (an int16)",
                                         IntegerFromText<std::int16_t>));
    font.weight = *weight;
    if (auto fault = reader.ExpectSeparator("the font charset")) return Fail(*fault);
    BAG_TRY(charset, WordAs<std::int16_t>(reader, "the font charset (an int16)",
                                          IntegerFromText<std::int16_t>));
    font.charset = *charset;
    return Value{std::move(font)};
  }
  if (type == "picture") {
    const std::size_t start = reader.position();
    const std::string_view word = reader.Word();
    // These two words stand alone, with neither type nor bytes, so they are tried before the word
    // is read as a number.
    if (word == "none") return Value{StoredPicture::None()};
    if (word == "empty") return Value{StoredPicture::Empty()};
    auto pictureType = IntegerFromText<std::int16_t>(word);
    if (!pictureType || !IsValidPictureType(*pictureType))
      return Fail(Fault{start, "expected none, empty or a picture type 1 to 4"});
    if (auto fault = reader.ExpectSeparator("the picture's base64 bytes")) return Fail(*fault);
    const std::size_t bytesStart = reader.position();
    auto bytes = Base64FromText(reader.Word());
    if (!bytes) return Fail(Fault{bytesStart, "the picture's bytes are not valid base64"});
    return Value{StoredPicture::Image(*pictureType, std::move(*bytes))};
  }
  // Column 0 is a signal to ParsePropertyBag, which puts the type word's column in its place. It
  // cannot be mistaken for a real position, because a key and '=' come before any value.
  return Fail(Fault{0, Formatted("unknown value type \"{}\"", {type.substr(0, 40)})});
}

#undef BAG_TRY

// Lines are split at '\n' only, so text with CR LF line ends still carries one '\r' here, which
// would otherwise count as part of the last word.
std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Turns the 0-based column of a Fault into the 1-based one of a ParseError; callers pass the
// offset unchanged.
ParseError ErrorAt(std::size_t lineNumber, std::size_t column, std::string message) {
  return ParseError{lineNumber, column + 1, std::move(message)};
}

// The first line of every bag: the header and the format's version.
std::string ExpectedHeader() {
  return Formatted("expected the first line \"{} {}\"",
                   {kPropertyBagHeader, DecimalDigits<char>(kPropertyBagVersion)});
}

}  // namespace

std::string SingleToText(float value) { return ShortestText(value); }

std::optional<float> SingleFromText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Only finite decimals are values here: FloatFromText takes no "inf" or "nan".
  return FloatFromText(text);
}

std::optional<float> SingleFromText(std::u16string_view text) {
  std::string narrow;
  for (char16_t unit : text) {
    // Narrowing without this test could turn a foreign character into a digit: U+0131 would lose
    // its upper byte and become '1'.
    if (unit > 0x7F) return std::nullopt;
    narrow.push_back(static_cast<char>(unit));
  }
  return SingleFromText(std::string_view(narrow));
}

std::optional<std::string> ProblemWithFontSize(float points) {
  // NaN fails both comparisons and so goes on to the message, as do zero, negative sizes and
  // infinity.
  if (points > 0 && points <= kMaxFontSize) return std::nullopt;
  // Whole sizes as plain digits (100000, not 1e+05), others as the bag's text writes them: the
  // message quotes what the user wrote.
  std::string size;
  // Has to come first: converting an infinity or NaN to long long below would be undefined.
  if (!std::isfinite(points)) {
    size = "no number";
  } else if (points == std::floor(points) && std::fabs(points) < 1e15f) {
    // The sign is written apart from the digits, so -12 becomes "-" and "12", and negative zero
    // keeps its sign as "-0".
    size = std::signbit(points) ? "-" : "";
    size += DecimalDigits<char>(static_cast<long long>(std::fabs(points)));
  } else {
    size = SingleToText(points);
  }
  return Formatted("a font size of {} points; a font holds more than 0 and at most {}",
                   {size, DecimalDigits<char>(static_cast<int>(kMaxFontSize))});
}

// Returns the reason a value cannot be stored, or nothing if it can. Integers, colours, booleans
// and texts have no check here and pass.
std::optional<std::string> ProblemWithValue(const Value& value) {
  auto storable = [](float single) {
    if (!std::isfinite(single)) return false;
    // Being finite is not enough: the number must also come back equal from its own text form, or
    // saving and loading would change it.
    auto back = SingleFromText(std::string_view(SingleToText(single)));
    return back && *back == single;
  };
  if (auto* single = std::get_if<float>(&value); single && !storable(*single))
    return "a single must be a finite number";
  if (auto* font = std::get_if<FontData>(&value); font && !storable(font->size))
    return "a font size must be a finite number";
  if (auto* font = std::get_if<FontData>(&value)) {
    // Runs after the finite test above, so here a NaN or infinite size has already been answered
    // with the plainer message.
    if (auto problem = ProblemWithFontSize(font->size)) return problem;
  }
  if (auto* picture = std::get_if<StoredPicture>(&value)) {
    if (picture->kind == StoredPicture::Kind::kImage) {
      if (!IsValidPictureType(picture->type)) return "a picture's type must be 1 to 4";
      // Without bytes the writer would put nothing after the type, and the parser would refuse
      // that line.
      if (picture->bytes.empty()) return "a picture image needs its bytes";
    } else if (picture->type != 0 || !picture->bytes.empty()) {
      // The writer emits only the word "none" or "empty" for these kinds, so a type or bytes held
      // here would be lost on saving.
      return "no picture and an empty picture have no type and no bytes";
    }
  }
  return std::nullopt;
}


// Reads line by line and stops at the first fault. The bag is local until the end, so a caller
// gets either all entries or one error, not a partly filled bag.
Expected<PropertyBag, ParseError> ParsePropertyBag(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark from an editor
  PropertyBag bag;
  FirstPlaces firstLine;
  bool sawHeader = false;
  std::size_t lineNumber = 0;
  while (!text.empty() || lineNumber == 0) {
    ++lineNumber;
    const std::size_t lineEnd = text.find('\n');
    const std::string_view line =
        WithoutLineEnd(text.substr(0, lineEnd == std::string_view::npos ? text.size() : lineEnd));
    // Drops the line and its '\n' before parsing, so each `continue` below moves on to the next
    // line. A final '\n' leaves nothing behind and starts no extra line.
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);

    LineReader reader(line);
    if (!sawHeader) {
      // No blanks are skipped first: the header must begin the first line, and neither a comment
      // nor a blank line may precede it.
      const std::string_view word = reader.Word();
      if (word != kPropertyBagHeader) return Fail(ErrorAt(lineNumber, 0, ExpectedHeader()));
      if (auto fault = reader.ExpectSeparator("the format version"))
        return Fail(ErrorAt(lineNumber, fault->column, fault->message));
      const std::size_t versionStart = reader.position();
      const std::string_view version = reader.Word();
      // Compared as text, not as a number, so a version with a leading zero or a plus sign is
      // refused.
      if (version != std::string_view(DecimalDigits<char>(kPropertyBagVersion))) {
        return Fail(
            ErrorAt(lineNumber, versionStart,
                    Formatted("unsupported format version \"{}\"", {version.substr(0, 20)})));
      }
      reader.SkipBlanks();
      if (!reader.AtEnd())
        return Fail(ErrorAt(lineNumber, reader.position(), "unexpected text after the version"));
      sawHeader = true;
      continue;
    }

    reader.SkipBlanks();
    // '#' opens a comment only as the first character that is not blank; behind a value it is
    // unexpected text.
    if (reader.AtEnd() || reader.Peek() == '#') continue;  // blank line or comment

    const std::size_t keyStart = reader.position();
    const std::string_view key = reader.Key();
    if (key.empty())
      return Fail(ErrorAt(lineNumber, keyStart, "expected a key (A-Z, a-z, 0-9, '_', '.')"));
    if (key.size() > 255)
      return Fail(ErrorAt(lineNumber, keyStart, "a key is at most 255 characters"));
    reader.SkipBlanks();
    if (!reader.Consume('='))
      return Fail(ErrorAt(lineNumber, reader.position(), "expected '=' after the key"));
    reader.SkipBlanks();
    const std::size_t typeStart = reader.position();
    const std::string_view type = reader.Word();
    if (type.empty())
      return Fail(ErrorAt(lineNumber, typeStart, "expected a value type after '='"));
    if (auto fault = reader.ExpectSeparator("a value after the type"))
      return Fail(ErrorAt(lineNumber, fault->column, fault->message));
    auto value = ParseValue(reader, type);
    if (!value) {
      // An unknown type is reported where the type word starts.
      const std::size_t column = value.error().column == 0 ? typeStart : value.error().column;
      return Fail(ErrorAt(lineNumber, column, value.error().message));
    }
    reader.SkipBlanks();
    if (!reader.AtEnd())
      return Fail(ErrorAt(lineNumber, reader.position(), "unexpected text after the value"));
    // Add gives back the line where the key was first seen, which is the current one for a new
    // key. It runs after the value has parsed, so a fault in a repeated key's value is reported
    // before the repetition.
    const std::size_t first = firstLine.Add(key, lineNumber);
    if (first != lineNumber)
      return Fail(ErrorAt(lineNumber, keyStart,
                          Formatted("the key \"{}\" appears again (first on line {})",
                                    {key, DecimalDigits<char>(first)})));
    // Entries keep the order of their lines. The key is copied because it is still a view into the
    // input.
    bag.entries_.emplace_back(std::string(key), std::move(*value));
  }
  if (!sawHeader)
    return Fail(ErrorAt(1, 0, ExpectedHeader()));
  return bag;
}

}  // namespace brindlemark::forms
