/*
 * Builds narrow and wide strings from views through two templates, one that adds parts to the end
 * of a text and one that fills a pattern; the public overloads only pick the character type.
 */
#include "basics/joined_text.h"

#include <cassert>

namespace brindlemark {

namespace {

template <typename Char>
void Append(std::basic_string<Char>& text,
            std::initializer_list<std::basic_string_view<Char>> parts) {
  std::size_t size = text.size();
  for (const auto part : parts) size += part.size();
  // Room for the whole result is made here, so the appends below never reallocate. No part may
  // view `text` itself, as this call can move its characters.
  text.reserve(size);
  for (const auto part : parts) text.append(part);
}

template <typename Char>
std::basic_string<Char> Fill(std::string_view pattern,
                             std::initializer_list<std::basic_string_view<Char>> values) {
  // An upper bound, since the "{}" marks are counted too: "a{}b" with "xyz" reserves 7 for a
  // result of 5.
  std::size_t size = pattern.size();
  for (const auto value : values) size += value.size();
  std::basic_string<Char> text;
  text.reserve(size);
  const auto* next = values.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A "{" without "}" right after it is copied as text, and "{}" inside a value is not filled
    // again.
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      assert(next != values.end());
      // Without asserts, a "{}" that has no value left adds nothing.
      if (next != values.end()) text.append(*next++);
      ++i;
      continue;
    }
    assert(static_cast<unsigned char>(pattern[i]) < 0x80);
    text.push_back(static_cast<Char>(pattern[i]));
  }
  return text;
}

}  // namespace

std::wstring Joined(std::initializer_list<std::wstring_view> parts) {
  std::wstring text;
  Append(text, parts);
  return text;
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  Append(text, parts);
  return text;
}

void AppendJoined(std::wstring& text, std::initializer_list<std::wstring_view> parts) {
  Append(text, parts);
}

void AppendJoined(std::string& text, std::initializer_list<std::string_view> parts) {
  Append(text, parts);
}

std::wstring Formatted(const char* pattern, std::initializer_list<std::wstring_view> values) {
  return Fill<wchar_t>(pattern, values);
}

std::string Formatted(const char* pattern, std::initializer_list<std::string_view> values) {
  return Fill<char>(pattern, values);
}

std::wstring WideFromAscii(std::string_view ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

}  // namespace brindlemark
