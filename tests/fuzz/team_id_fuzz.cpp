// Compares TeamIdFromText with a reference conversion: a pattern for the accepted forms and
// long double arithmetic (exact for the short numbers it is trusted with) for the value.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "teams/team_id.h"

namespace {

struct Reference {
  bool number = false;
  bool exact = false;  // few enough digits that long double holds the value exactly
  long double value = 0;
};

Reference Convert(const std::string& text, char separator) {
  static const std::regex dot(R"([ \t]*[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)[ \t]*)");
  static const std::regex comma(R"([ \t]*[+-]?([0-9]+(,[0-9]*)?|,[0-9]+)[ \t]*)");
  Reference result;
  result.number = std::regex_match(text, separator == '.' ? dot : comma);
  if (!result.number) return result;
  std::string plain = text;
  for (char& c : plain) {
    if (c == separator) c = '.';
  }
  size_t digits = 0;
  for (char c : plain) digits += (c >= '0' && c <= '9') ? 1 : 0;
  result.exact = digits <= 15;
  result.value = std::strtold(plain.c_str(), nullptr);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char separator = (data[0] & 1) != 0 ? ',' : '.';
  std::string narrow(reinterpret_cast<const char*>(data + 1), size - 1);
  std::wstring wide;
  for (char c : narrow) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));

  auto result = brindlemark::TeamIdFromText(wide, static_cast<wchar_t>(separator));
  Reference reference = Convert(narrow, separator);
  if (!reference.number) {
    if (result.has_value() || result.error() != brindlemark::TeamIdTextFailure::TypeMismatch) {
      std::abort();
    }
    return 0;
  }
  if (!result.has_value() && result.error() == brindlemark::TeamIdTextFailure::TypeMismatch) {
    std::abort();  // a number by the reference's pattern must never be a type mismatch
  }
  if (!reference.exact) return 0;
  std::fesetround(FE_TONEAREST);
  long double rounded = std::nearbyintl(reference.value);  // halves to even
  bool fits = rounded >= -32768.0L && rounded <= 32767.0L;
  if (fits != result.has_value()) std::abort();
  if (fits && static_cast<long double>(*result) != rounded) std::abort();
  return 0;
}
