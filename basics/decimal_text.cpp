#include "basics/decimal_text.h"

namespace brindlemark {

namespace {

template <typename Char>
unsigned Write(Char (&digits)[24], unsigned long long bits, bool negative) {
  // Digits from the magnitude as unsigned, so the most negative value needs no negation.
  unsigned long long magnitude = negative ? 0 - bits : bits;
  unsigned first = 24;
  do {
    digits[--first] = static_cast<Char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits[--first] = static_cast<Char>('-');
  return first;
}

}  // namespace

unsigned WriteDecimal(char (&digits)[24], unsigned long long bits, bool negative) {
  return Write(digits, bits, negative);
}

unsigned WriteDecimal(wchar_t (&digits)[24], unsigned long long bits, bool negative) {
  return Write(digits, bits, negative);
}

}  // namespace brindlemark
