// Pieces of the bag's text form shared by the bag itself and its reader and writer.
// Internal to forms/.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "forms/property_bag.h"

namespace brindlemark::forms {

inline constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr bool IsKeyCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '.';
}

// Why a value cannot be stored in the text form (a non-finite single, a picture whose kind,
// type and bytes disagree), or nothing when it can.
std::optional<std::string> ProblemWithValue(const Value& value);

// Why a font size cannot be used (not more than 0, or more than kMaxFontSize points), or
// nothing when it can.
std::optional<std::string> ProblemWithFontSize(float points);

// A single in its shortest text that reads back to the same value, and the reverse (finite
// numbers only).
std::string SingleToText(float value);
std::optional<float> SingleFromText(std::string_view text);
std::optional<float> SingleFromText(std::u16string_view text);

}  // namespace brindlemark::forms
