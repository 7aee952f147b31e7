// The property bag: its text form, its typed reads with their conversions, and its writes.
#include "forms/property_bag.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace brindlemark::forms {
namespace {

// A text that does not parse is recorded as a failure and gives an empty bag, so the calling test
// runs on; callers that index entries assert the count first.
PropertyBag ParseOrFail(std::string_view text) {
  auto bag = ParsePropertyBag(text);
  EXPECT_TRUE(bag.has_value()) << (bag ? "" : bag.error().ToText());
  return bag ? *bag : PropertyBag{};
}

// Every value type at its edges survives write then parse unchanged, in the order written.
TEST(PropertyBagText, EveryTypeRoundTripsInOrder) {
  // In TextLoneSurrogates no high surrogate is directly followed by a low one: D800 comes before
  // 'b', DFFF and DC00 are both low, and D83D is last. Reordering them could form a pair, and the
  // case would no longer test lone ones. They are listed as units because a string literal cannot
  // name a lone surrogate.
  const std::vector<std::pair<std::string, Value>> values = {
      {"I16Min", std::int16_t{-32768}},
      {"I16Max", std::int16_t{32767}},
      {"I32Min", std::numeric_limits<std::int32_t>::min()},
      {"I32Max", std::numeric_limits<std::int32_t>::max()},
      {"ColourZero", Colour{0}},
      {"ColourSystem", Colour{0x8000000F}},
      {"ColourAll", Colour{0xFFFFFFFF}},
      {"True", true},
      {"False", false},
      {"Single", 8.25f},
      {"SingleTenth", 0.1f},
      {"SingleNegativeZero", -0.0f},
      {"SingleHuge", std::numeric_limits<float>::max()},
      {"SingleTiny", std::numeric_limits<float>::min()},
      {"TextEmpty", std::u16string()},
      {"TextEscapes", std::u16string(u"say \"hi\" \\ back\\slash\n\r\t\x01\x1F\x7F\x85")},
      {"TextNonAscii", std::u16string(u"\u00E9t\u00E9 \u4E2D\u6587 \u2028")},
      {"TextPair", std::u16string(u"\U0001F600 and \U0010FFFF")},
      {"TextLoneSurrogates", std::u16string{u'a', char16_t{0xD800}, u'b', char16_t{0xDFFF},
                                            char16_t{0xDC00}, char16_t{0xD83D}}},
      {"Font", FontData{u"Tahoma \"Bold\"", 10.5f, true, true, false, true, 700, 238}},
      {"FontDefault", FontData{}},
      {"PictureNone", StoredPicture::None()},
      {"PictureEmpty", StoredPicture::Empty()},
      {"Picture1", StoredPicture::Image(1, {0x42})},
      {"Picture2", StoredPicture::Image(2, {0x42, 0x4D})},
      {"Picture3", StoredPicture::Image(3, {0x00, 0xFF, 0x80})},
      {"Picture4", StoredPicture::Image(4, {0, 1, 2, 3, 4, 5, 6, 0xFE, 0xFF, 0x7F})},
      {"dotted.key_9", std::int32_t{1}},
  };
  PropertyBag bag;
  // The value is also passed as its own default, so the count below holds just if values equal to
  // their default are stored too.
  for (const auto& [key, value] : values) ASSERT_TRUE(bag.Write(key, value, value)) << key;

  const std::string text = WritePropertyBag(bag);
  const PropertyBag parsed = ParseOrFail(text);
  ASSERT_EQ(parsed.Entries().size(), values.size());
  // Compared by position and not by key, so a change of order fails as well.
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(parsed.Entries()[i].first, values[i].first);
    EXPECT_EQ(parsed.Entries()[i].second, values[i].second) << values[i].first;
  }
  // Writing the parsed bag again must give the same bytes, which also shows differences that
  // comparing values hides.
  EXPECT_EQ(WritePropertyBag(parsed), text);
  // -0 and 0 compare equal; the text keeps the sign.
  EXPECT_NE(text.find("SingleNegativeZero = single -0\n"), std::string::npos);
}

// The written form is the readable one the format describes.
TEST(PropertyBagText, WrittenLinesAreReadable) {
  PropertyBag bag;
  ASSERT_TRUE(bag.WriteText("Caption", u"&Save \"x\"\\", u""));
  ASSERT_TRUE(bag.WriteInt16("BEVEL", 1, 1));
  ASSERT_TRUE(bag.WriteColour("BackColor", 0x8000000F, 0x8000000F));
  ASSERT_TRUE(bag.WriteBoolean("ShowFocusRect", -1, 1));
  ASSERT_TRUE(bag.WriteFont("Font", FontData{}, FontData{}));
  // Base64 turns three bytes into four characters: 1, 2, 3 give AQID, and the single 4 left over
  // gives BA with two padding signs.
  ASSERT_TRUE(bag.WritePicture("Picture", StoredPicture::Image(1, {1, 2, 3, 4}), {}));
  ASSERT_TRUE(bag.WriteText("Odd", std::u16string{char16_t{0xD800}, u'\x02', u'\u00E9'}, u""));
  // The whole text is compared, so this pins the first line, the order of the entries, one space
  // around '=' and the line end after the last entry.
  EXPECT_EQ(WritePropertyBag(bag),
            "BrindlemarkPropertyBag 1\n"
            "Caption = text \"&Save \\\"x\\\"\\\\\"\n"
            "BEVEL = int16 1\n"
            "BackColor = colour 8000000F\n"
            "ShowFocusRect = boolean true\n"
            "Font = font \"MS Sans Serif\" 8.25 false false false false 400 0\n"
            "Picture = picture 1 AQIDBA==\n"
            "Odd = text \"\\uD800\\u0002\xC3\xA9\"\n");
}

TEST(PropertyBagText, AcceptsCrLfBomBlankLinesCommentsAndSpacing) {
  // The literal is split after the byte order mark because a hex escape takes as many hex digits
  // as follow: unsplit, \xBF and the B of the first word would be read as one escape. The comment
  // line holds "= int16 5" so that taking it for an entry would show.
  const PropertyBag bag = ParseOrFail(
      "\xEF\xBB\xBF" "BrindlemarkPropertyBag 1\r\n"
      "\r\n"
      "  # a comment = int16 5\r\n"
      "\tA=int16 7\r\n"
      "B   =   text   \"x y\"   \r\n"
      "C = colour ff\n"
      "D = text \"\\u00e9\\uD83D\\uDE00\"");  // last line without a line end
  // Four entries: the blank line and the comment add none, and the last line counts without a line
  // end.
  ASSERT_EQ(bag.Entries().size(), 4u);
  EXPECT_EQ(bag.Read("A", false), Value{std::int16_t{7}});
  EXPECT_EQ(bag.Read("B", false), Value{std::u16string(u"x y")});
  // Fewer than eight digits and lower case are accepted; `ff` is 0x000000FF.
  EXPECT_EQ(bag.Read("C", false), Value{Colour{0xFF}});
  // The two escapes form a surrogate pair, read as the single character U+1F600.
  EXPECT_EQ(bag.Read("D", false), Value{std::u16string(u"\u00E9\U0001F600")});
}

// Malformed texts: the first fault, where it is, and what it is. Columns count bytes from 1.
TEST(PropertyBagText, MalformedTextsAreReportedWithTheirPlace) {
  const std::string h = "BrindlemarkPropertyBag 1\n";
  struct Case {
    std::string text;
    std::size_t line, column;
    std::string message;  // a part of the message
  };
  const std::vector<Case> cases = {
      {"", 1, 1, "expected the first line"},
      {"Wrong 1\nA = int16 1\n", 1, 1, "expected the first line"},
      {"BrindlemarkPropertyBag\n", 1, 23, "expected the format version"},
      {"BrindlemarkPropertyBag 2\n", 1, 24, "unsupported format version \"2\""},
      {"BrindlemarkPropertyBag 1 x\n", 1, 26, "unexpected text after the version"},
      {h + "= int16 1", 2, 1, "expected a key"},
      {h + "Key int16 1", 2, 5, "expected '='"},
      {h + "K\xC3\xA9y = int16 1", 2, 2, "expected '='"},
      {h + std::string(256, 'k') + " = int16 1", 2, 1, "at most 255"},
      {h + "K =", 2, 4, "expected a value type"},
      {h + "K = text", 2, 9, "expected a value after the type"},
      {h + "K = widget 1", 2, 5, "unknown value type \"widget\""},
      {h + "K = int16 32768", 2, 11, "expected an int16"},
      {h + "K = int16 +1", 2, 11, "expected an int16"},
      {h + "K = int32 2147483648", 2, 11, "expected an int32"},
      {h + "K = int32 12x", 2, 11, "expected an int32"},
      {h + "K = int16 1 2", 2, 13, "unexpected text after the value"},
      {h + "K = colour 123456789", 2, 12, "hex digits"},
      {h + "K = colour 12G", 2, 12, "hex digits"},
      {h + "K = boolean True", 2, 13, "true or false"},
      {h + "K = single nan", 2, 12, "finite"},
      {h + "K = single inf", 2, 12, "finite"},
      {h + "K = single 1e39", 2, 12, "finite"},
      {h + "K = single 0x10", 2, 12, "finite"},
      {h + "K = text abc", 2, 10, "expected a quoted text"},
      {h + "K = text \"abc", 2, 14, "no closing quote"},
      {h + "K = text \"abc\\", 2, 14, "no closing quote"},
      {h + "K = text \"a\\q\"", 2, 12, "unknown escape \\q"},
      {h + "K = text \"\\u12\"", 2, 11, "four hex digits"},
      {h + "K = text \"a\tb\"", 2, 12, "control character"},
      {h + "K = text \"\xC0\x80\"", 2, 11, "invalid UTF-8"},         // overlong
      {h + "K = text \"\xED\xA0\x80\"", 2, 11, "invalid UTF-8"},     // an encoded surrogate
      {h + "K = text \"\xF4\x90\x80\x80\"", 2, 11, "invalid UTF-8"}, // beyond U+10FFFF
      {h + "K = text \"\xE4\xB8\"", 2, 11, "invalid UTF-8"},         // cut short
      {h + "K = text \"\x80\"", 2, 11, "invalid UTF-8"},
      {h + "K = text \"a\" \"b\"", 2, 14, "unexpected text after the value"},
      {h + "K = font \"A\" 8 true false false false 400", 2, 42, "the font charset"},
      {h + "K = font \"A\" big true false false false 400 0", 2, 14, "finite font size"},
      {h + "K = font \"A\" 8 yes false false false 400 0", 2, 16, "bold"},
      {h + "K = font \"A\" 8 true false false false 70000 0", 2, 39, "font weight"},
      {h + "K = picture", 2, 12, "expected a value after the type"},
      {h + "K = picture 0 AAAA", 2, 13, "type 1 to 4"},
      {h + "K = picture 5 AAAA", 2, 13, "type 1 to 4"},
      {h + "K = picture nothing", 2, 13, "type 1 to 4"},
      {h + "K = picture 1", 2, 14, "base64"},
      {h + "K = picture 1 AAA", 2, 15, "not valid base64"},
      {h + "K = picture 1 A=AA", 2, 15, "not valid base64"},
      {h + "K = picture 1 ====", 2, 15, "not valid base64"},
      {h + "K = picture 1 AA==AAAA", 2, 15, "not valid base64"},
      {h + "K = picture 1 AA*A", 2, 15, "not valid base64"},
      {h + "A = int16 1\n\nA = int16 2", 4, 1, "\"A\" appears again (first on line 2)"},
  };
  for (const Case& c : cases) {
    auto bag = ParsePropertyBag(c.text);
    // Stops here if the text parsed, since there is then no error to read.
    ASSERT_FALSE(bag.has_value()) << c.text;
    EXPECT_EQ(bag.error().line, c.line) << c.text << "\n" << bag.error().ToText();
    EXPECT_EQ(bag.error().column, c.column) << c.text << "\n" << bag.error().ToText();
    EXPECT_NE(bag.error().message.find(c.message), std::string::npos)
        << c.text << "\n" << bag.error().ToText();
  }
}

TEST(PropertyBagText, ErrorTextNamesLineAndColumn) {
  auto bag = ParsePropertyBag("BrindlemarkPropertyBag 1\nK = int16 x\n");
  ASSERT_FALSE(bag.has_value());
  // Compared whole, unlike the table above, which looks for a part of the message. In "K = int16
  // x" the type takes columns 5 to 9, so the value is at 11.
  EXPECT_EQ(bag.error().ToText(), "line 2, column 11: expected an int16 (-32768..32767), found \"x\"");
}

// A bag holding one value of each type, for the conversion table.
PropertyBag ConversionFixture() {
  // The values sit at the limits of the target types: 70000 and 40000 fit an int32 but not an
  // int16, -32768 is the lowest int16, and 1e30 fits neither. 2.5, 3.5 and -2.5 are exact halves,
  // which show the rounding rule. Changing a value here changes the expected results of the tests
  // that read it.
  return ParseOrFail(
      "BrindlemarkPropertyBag 1\n"
      "I16 = int16 -5\n"
      "I16Zero = int16 0\n"
      "I32 = int32 70000\n"
      "I32Low = int32 -32768\n"
      "I32Odd = int32 -7\n"
      "BoolTrue = boolean true\n"
      "BoolFalse = boolean false\n"
      "Colour = colour 8000000F\n"
      "Half = single 2.5\n"
      "ThreeHalves = single 3.5\n"
      "MinusHalf = single -2.5\n"
      "Quarter = single 0.25\n"
      "Big = single 40000\n"
      "Huge = single 1e30\n"
      "Number = text \"123\"\n"
      "Negative = text \"-1\"\n"
      "Decimal = text \"1.5\"\n"
      "Word = text \"12a\"\n"
      "TrueWord = text \"TRUE\"\n"
      "FalseWord = text \"false\"\n"
      "Zero = text \"0\"\n"
      "Font = font \"A\" 8 false false false false 400 0\n"
      "Picture = picture empty\n");
}

// Conversions on read. "error:" marks a refused read and a part of its message.
// The bag holds a text of any length: what a control refuses to load stays readable.
TEST(PropertyBagRead, LongTextsStayReadable) {
  const std::string text(4'000'000, 'a');
  auto bag = ParsePropertyBag("BrindlemarkPropertyBag 1\nCaption = text \"" + text + "\"\n");
  ASSERT_TRUE(bag) << bag.error().ToText();
  auto caption = bag->ReadWideText("Caption", L"");
  ASSERT_TRUE(caption);
  // Each 'a' is one wide character, so the sizes must agree; comparing sizes keeps a failure from
  // printing four million characters.
  EXPECT_EQ(caption->size(), text.size());
}

TEST(PropertyBagRead, ConvertsToTheTypeAsked) {
  const PropertyBag bag = ConversionFixture();
  struct Case {
    std::string kind, key, expected;
  };
  // Turns a read of any type into text, so one table can hold all expected results. An error gets
  // the prefix "error: " before its message.
  auto show = [](const auto& result) -> std::string {
    if (!result) return "error: " + result.error().message;
    using T = std::decay_t<decltype(*result)>;
    // Quotes set the text "123" apart from the number 123. The units are narrowed one by one,
    // which holds for the ASCII texts of the fixture. Singles go through std::to_string, which
    // writes six decimals, so the table builds their expected values the same way.
    if constexpr (std::is_same_v<T, std::u16string>)
      return "\"" + std::string(result->begin(), result->end()) + "\"";
    else
      return std::to_string(*result);
  };
  // The kind picks the typed read and its default. A misspelt kind gives "unknown kind", which
  // matches no expected result, so the row fails instead of being skipped.
  auto read = [&](const Case& c) -> std::string {
    if (c.kind == "int32") return show(bag.ReadInt32(c.key, 99));
    if (c.kind == "int16") return show(bag.ReadInt16(c.key, 99));
    // Booleans are read with both defaults. In the table, a value that converts is paired with the
    // default opposite to its result, so falling back to the default would show. A default of 1
    // comes back as -1, as true does.
    if (c.kind == "bool1") return show(bag.ReadBoolean(c.key, 1));
    if (c.kind == "bool0") return show(bag.ReadBoolean(c.key, 0));
    if (c.kind == "text") return show(bag.ReadText(c.key, u"dflt"));
    if (c.kind == "colour") return show(bag.ReadColour(c.key, 0x80000012));
    if (c.kind == "single") return show(bag.ReadSingle(c.key, 9.5f));
    return "unknown kind";
  };
  // A colour keeps its 32 bits when read as an int32: 0x8000000F is 2147483663, less 2^32 gives
  // -2147483633; as text it stays unsigned. The other way, -5 becomes 0xFFFFFFFB. A boolean read
  // tests for zero before any rounding, so 0.25 is true although it would round to 0.
  const std::vector<Case> cases = {
      {"int32", "Missing", "99"},
      {"int32", "I16", "-5"},
      {"int32", "BoolTrue", "-1"},
      {"int32", "Colour", "-2147483633"},
      {"int32", "Half", "2"},          // halves to even
      {"int32", "ThreeHalves", "4"},
      {"int32", "MinusHalf", "-2"},
      {"int32", "Huge", "error: overflow"},
      {"int32", "Number", "123"},
      {"int32", "Word", "error: \"Word\" holds text, which does not convert to int32"},
      {"int32", "Font", "error: \"Font\" holds font"},
      {"int16", "Missing", "99"},
      {"int16", "I32Low", "-32768"},
      {"int16", "I32", "error: overflow: \"I32\" holds 70000"},
      {"int16", "Big", "error: overflow"},
      {"int16", "Picture", "error: \"Picture\" holds picture"},
      {"bool1", "Missing", "-1"},
      {"bool0", "Missing", "0"},
      {"bool1", "I16Zero", "0"},
      {"bool0", "I16", "-1"},
      {"bool0", "I32Odd", "-1"},
      {"bool0", "I32", "-1"},
      {"bool0", "Quarter", "-1"},     // not rounded to 0 first
      {"bool0", "BoolTrue", "-1"},
      {"bool1", "BoolFalse", "0"},
      {"bool0", "TrueWord", "-1"},
      {"bool1", "FalseWord", "0"},
      {"bool1", "Zero", "0"},
      {"bool0", "Number", "-1"},
      {"bool0", "Word", "error: does not convert to boolean"},
      {"bool0", "Font", "error: does not convert to boolean"},
      {"text", "Missing", "\"dflt\""},
      {"text", "I16", "\"-5\""},
      {"text", "I32", "\"70000\""},
      {"text", "BoolTrue", "\"True\""},
      {"text", "BoolFalse", "\"False\""},
      {"text", "Colour", "\"2147483663\""},
      {"text", "Quarter", "\"0.25\""},
      {"text", "Word", "\"12a\""},
      {"text", "Picture", "error: does not convert to text"},
      {"colour", "Missing", std::to_string(0x80000012u)},
      {"colour", "Colour", std::to_string(0x8000000Fu)},
      {"colour", "I16", std::to_string(0xFFFFFFFBu)},
      {"colour", "I32", "70000"},
      {"colour", "BoolTrue", std::to_string(0xFFFFFFFFu)},
      {"colour", "Negative", std::to_string(0xFFFFFFFFu)},
      {"colour", "Huge", "error: overflow"},
      {"colour", "Font", "error: does not convert to colour"},
      {"single", "Missing", std::to_string(9.5f)},
      {"single", "I16", std::to_string(-5.0f)},
      {"single", "Decimal", std::to_string(1.5f)},
      {"single", "Word", "error: does not convert to single"},
  };
  for (const Case& c : cases) {
    const std::string got = read(c);
    // An expected error is matched by a part of its message; `substr(7)` drops the seven
    // characters of "error: ". Other rows must match exactly.
    if (c.expected.starts_with("error:"))
      EXPECT_NE(got.find(c.expected.substr(7)), std::string::npos)
          << c.kind << " " << c.key << " gave " << got;
    else
      EXPECT_EQ(got, c.expected) << c.kind << " " << c.key;
  }
}

TEST(PropertyBagRead, FontsAndPicturesConvertToNothingElse) {
  const PropertyBag bag = ConversionFixture();
  // Differs from both the fixture's font and `FontData{}`, so a result shows whether it came from
  // the bag or from the fallback.
  const FontData fallback{u"Fallback", 12, true, false, false, false, 700, 1};
  EXPECT_EQ(*bag.ReadFont("Missing", fallback), fallback);
  EXPECT_EQ(bag.ReadFont("Font", fallback)->name, u"A");
  // A key that holds another type is an error; the fallback serves just a missing key.
  EXPECT_FALSE(bag.ReadFont("Number", fallback).has_value());
  EXPECT_EQ(*bag.ReadPicture("Missing", StoredPicture::Empty()), StoredPicture::Empty());
  EXPECT_EQ(*bag.ReadPicture("Picture", StoredPicture::None()), StoredPicture::Empty());
  EXPECT_FALSE(bag.ReadPicture("I16", StoredPicture::None()).has_value());
  EXPECT_EQ(*bag.ReadWideText("Number", L"x"), L"123");
  EXPECT_EQ(*bag.ReadWideText("Missing", L"x"), L"x");
}

// A stored font is read only with a size a forms font holds: more than 0, at most 2160 points.
// Larger ones crash or stall the system's text drawing.
TEST(PropertyBagRead, FontSizesOutsideWhatAFontHoldsAreRefused) {
  // The upper limit is included and zero is not. 2160.001 still tests the upper edge as a float:
  // neighbouring floats there lie about 0.00024 apart, so it does not round down to 2160.
  const std::pair<const char*, bool> cases[] = {
      {"8.25", true},   {"2160", true},     {"0.0001", true}, {"2160.001", false},
      {"30000", false}, {"100000", false},  {"1e7", false},   {"3e38", false},
      {"0", false},     {"-8.25", false},
  };
  for (const auto& [size, readable] : cases) {
    const std::string text = "BrindlemarkPropertyBag 1\nFont = font \"MS Sans Serif\" " +
                             std::string(size) + " false false false false 400 0\n";
    auto bag = ParsePropertyBag(text);
    // The text parses for all these sizes, 0 and 3e38 included; the size limit is applied when the
    // font is read.
    ASSERT_TRUE(bag) << size << ": " << bag.error().ToText();
    auto font = bag->ReadFont("Font", FontData{});
    EXPECT_EQ(font.has_value(), readable) << size;
    if (!font) {
      EXPECT_NE(font.error().message.find("\"Font\": a font size of "), std::string::npos)
          << font.error().message;
      EXPECT_NE(font.error().message.find("a font holds more than 0 and at most 2160"),
                std::string::npos)
          << font.error().message;
    }
  }
}

TEST(PropertyBagWrite, RewritingKeepsThePlaceAndBooleansAreStoredAsTrueOrFalse) {
  PropertyBag bag;
  ASSERT_TRUE(bag.WriteInt32("A", 1, 0));
  ASSERT_TRUE(bag.WriteBoolean("B", 5, 0));
  ASSERT_TRUE(bag.WriteInt32("C", 3, 0));
  // The key changes from an int32 to a text, yet stays first and gains no second entry.
  ASSERT_TRUE(bag.WriteText("A", L"now text", L""));
  ASSERT_EQ(bag.Entries().size(), 3u);
  EXPECT_EQ(bag.Entries()[0].first, "A");
  EXPECT_EQ(bag.Entries()[0].second, Value{std::u16string(u"now text")});
  // Written as 5: whatever the nonzero number, a plain true is stored.
  EXPECT_EQ(bag.Entries()[1].second, Value{true});
  // Values equal to their default are kept too.
  ASSERT_TRUE(bag.WriteInt16("D", 8, 8));
  EXPECT_NE(bag.Find("D"), nullptr);
}

TEST(PropertyBagWrite, RefusesWhatTheTextCannotHoldAndLeavesTheBagAsItWas) {
  PropertyBag bag;
  ASSERT_TRUE(bag.WriteInt32("Kept", 1, 0));
  // A full copy to compare with afterwards. Most cases write to "Kept", so a refusal that had
  // already replaced the value would show.
  const PropertyBag before = bag;
  struct Case {
    std::string key;
    Value value;
  };
  // Keys must not be empty, contain a space, '=' or a byte outside ASCII, or exceed 255
  // characters. Numbers must be finite, and a font's size must be one a font can hold. An image
  // needs a type from 1 to 4 and at least one byte, while an empty or absent picture may carry
  // neither type nor bytes.
  const std::vector<Case> cases = {
      {"", std::int32_t{1}},
      {"a b", std::int32_t{1}},
      {"a=b", std::int32_t{1}},
      {"K\xC3\xA9", std::int32_t{1}},
      {std::string(256, 'k'), std::int32_t{1}},
      {"Kept", std::numeric_limits<float>::quiet_NaN()},
      {"Kept", std::numeric_limits<float>::infinity()},
      {"Kept", FontData{u"A", -std::numeric_limits<float>::infinity(), false, false, false,
                        false, 400, 0}},
      {"Kept", FontData{u"A", 100000, false, false, false, false, 400, 0}},
      {"Kept", FontData{u"A", 0, false, false, false, false, 400, 0}},
      {"Kept", StoredPicture::Image(0, {1})},
      {"Kept", StoredPicture::Image(5, {1})},
      {"Kept", StoredPicture::Image(1, {})},
      {"Kept", StoredPicture{StoredPicture::Kind::kEmpty, 1, {}}},
      {"Kept", StoredPicture{StoredPicture::Kind::kNone, 0, {1}}},
  };
  for (const Case& c : cases) {
    auto written = bag.Write(c.key, c.value, c.value);
    EXPECT_FALSE(written.has_value()) << c.key;
    if (!written) {
      EXPECT_FALSE(written.error().message.empty());
    }
  }
  EXPECT_EQ(bag, before);
  // The longest key allowed, one character shorter than the refused one. It comes after the
  // comparison because it adds an entry.
  EXPECT_TRUE(bag.Write(std::string(255, 'k'), std::int32_t{1}, std::int32_t{1}));
}

TEST(WideText, SurrogatePairsJoinAndSplitLoneOnesStay) {
  // One real pair, D83D DE00, then a lone high unit before 'b' and a lone low unit at the end: six
  // units in all.
  const std::u16string utf16 = {u'a', 0xD83D, 0xDE00, 0xD800, u'b', 0xDC00};
  const std::wstring wide = WideFromUtf16(utf16);
  // Where wchar_t has 2 bytes, as on Windows, the units stay as they are. Where it is wider, the
  // pair joins into one character and the size drops from 6 to 5.
  if constexpr (sizeof(wchar_t) == 2) {
    EXPECT_EQ(wide.size(), utf16.size());
  } else {
    ASSERT_EQ(wide.size(), 5u);
    // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, from the low ten bits of D83D and DE00.
    EXPECT_EQ(static_cast<std::uint32_t>(wide[1]), 0x1F600u);
    EXPECT_EQ(static_cast<std::uint32_t>(wide[2]), 0xD800u);
  }
  // Holds for both widths: the joined character splits into the same pair, and the lone units come
  // back unchanged.
  EXPECT_EQ(Utf16FromWide(wide), utf16);
}

}  // namespace
}  // namespace brindlemark::forms
