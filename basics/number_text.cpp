#include "basics/number_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "basics/decimal_text.h"
#include "basics/joined_text.h"

namespace brindlemark {
namespace {

// A non-negative integer of any size, 32-bit limbs, least significant first, no high zero limb.
class Big {
 public:
  Big() = default;
  explicit Big(std::uint64_t value) {
    while (value != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(value));
      value >>= 32;
    }
  }

  bool IsZero() const { return limbs_.empty(); }

  std::size_t BitLength() const {
    if (limbs_.empty()) return 0;
    return (limbs_.size() - 1) * 32 + static_cast<std::size_t>(std::bit_width(limbs_.back()));
  }

  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }

  void MultiplyByPowerOfTen(int exponent) {
    for (; exponent >= 9; exponent -= 9) MultiplyAdd(1000000000u, 0);
    for (; exponent > 0; --exponent) MultiplyAdd(10, 0);
  }

  void ShiftLeft(std::size_t bits) {
    if (limbs_.empty() || bits == 0) return;
    const std::size_t whole = bits / 32;
    const unsigned part = static_cast<unsigned>(bits % 32);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    // Whole limbs of zeros at the bottom, grown the one way the limbs ever grow.
    const std::size_t size = limbs_.size();
    for (std::size_t i = 0; i < whole; ++i) limbs_.push_back(0u);
    for (std::size_t i = size; i-- > 0;) limbs_[i + whole] = limbs_[i];
    for (std::size_t i = 0; i < whole; ++i) limbs_[i] = 0u;
  }

  // *this /= divisor; the remainder.
  std::uint32_t DivideSmall(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t part = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }

  std::string Decimal() const {
    if (limbs_.empty()) return "0";
    Big rest = *this;
    std::string digits;
    while (!rest.IsZero()) {
      std::uint32_t chunk = rest.DivideSmall(1000000000u);
      for (int i = 0; i < 9; ++i) {
        digits.push_back(static_cast<char>('0' + chunk % 10));
        chunk /= 10;
      }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return std::string(digits.rbegin(), digits.rend());
  }

  void ShiftRightOne() {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      limbs_[i] >>= 1;
      if (i + 1 < limbs_.size()) limbs_[i] |= limbs_[i + 1] << 31;
    }
    Trim();
  }

  friend int Compare(const Big& a, const Big& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

  void Add(const Big& other) {
    while (limbs_.size() < other.limbs_.size()) limbs_.push_back(0u);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint64_t sum =
          std::uint64_t{limbs_[i]} + (i < other.limbs_.size() ? other.limbs_[i] : 0u) + carry;
      limbs_[i] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  // *this -= other; other <= *this.
  void Subtract(const Big& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                                (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
      borrow = difference < 0 ? 1 : 0;
      if (difference < 0) difference += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    Trim();
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

// numerator / denominator as a quotient below 2^bits and the remainder left in `numerator`.
std::uint64_t Divide(Big& numerator, const Big& denominator, int bits) {
  std::uint64_t quotient = 0;
  Big shifted = denominator;
  shifted.ShiftLeft(static_cast<std::size_t>(bits - 1));
  for (int bit = bits - 1; bit >= 0; --bit) {
    if (Compare(numerator, shifted) >= 0) {
      numerator.Subtract(shifted);
      quotient |= std::uint64_t{1} << bit;
    }
    shifted.ShiftRightOne();
  }
  return quotient;
}

// What sets float and double apart, as values, so that one copy of the code below serves both:
// value = mantissa * 2^exponent with mantissa below 2^mantissaBits, exponent from minExponent
// (the smallest subnormal) to maxExponent. Both are worked on as doubles, which hold every
// float exactly.
struct Format {
  int mantissaBits, minExponent, maxExponent;
  int maxDecimalExponent, minDecimalExponent;
};
constexpr Format kFloat{24, -149, 104, 40, -47};
constexpr Format kDouble{53, -1074, 971, 310, -326};

// The digits kept of a long text: more than any halfway point between two doubles has; the
// dropped ones only count as "more than nothing".
constexpr std::size_t kKeptDigits = 800;

enum class Rounded { kValue, kOverflow, kUnderflow };

// digits (no leading zeros, not all zero) * 10^exponent to the nearest value of the format,
// halves to even.
Rounded RoundDecimal(std::string digits, long long exponent, const Format& format,
                     double& result) {
  const long long magnitude = static_cast<long long>(digits.size()) + exponent;
  if (magnitude > format.maxDecimalExponent) return Rounded::kOverflow;
  if (magnitude < format.minDecimalExponent) return Rounded::kUnderflow;
  if (digits.size() > kKeptDigits) {
    const bool more = digits.find_first_not_of('0', kKeptDigits) != std::string::npos;
    exponent += static_cast<long long>(digits.size() - kKeptDigits);
    digits.resize(kKeptDigits);
    if (more) {  // a last digit that stands for the dropped ones: never a halfway point
      digits.push_back('1');
      --exponent;
    }
  }
  Big number;
  for (char digit : digits) number.MultiplyAdd(10, static_cast<std::uint32_t>(digit - '0'));
  Big scale(1);
  if (exponent >= 0) {
    number.MultiplyByPowerOfTen(static_cast<int>(exponent));
  } else {
    scale.MultiplyByPowerOfTen(static_cast<int>(-exponent));
  }

  int binary = static_cast<int>(number.BitLength()) - static_cast<int>(scale.BitLength()) -
               format.mantissaBits;
  for (;;) {
    binary = std::max(binary, format.minExponent);
    Big numerator = number;
    Big denominator = scale;
    if (binary < 0) numerator.ShiftLeft(static_cast<std::size_t>(-binary));
    if (binary > 0) denominator.ShiftLeft(static_cast<std::size_t>(binary));
    std::uint64_t mantissa = Divide(numerator, denominator, format.mantissaBits + 2);
    const std::uint64_t top = std::uint64_t{1} << format.mantissaBits;
    if (mantissa >= top) {
      ++binary;
      continue;
    }
    if (mantissa < top / 2 && binary > format.minExponent) {
      --binary;
      continue;
    }
    numerator.ShiftLeft(1);  // twice the remainder against the divisor: below, at or above half
    const int half = Compare(numerator, denominator);
    if (half > 0 || (half == 0 && (mantissa & 1) != 0)) ++mantissa;
    if (mantissa == top) {
      mantissa /= 2;
      ++binary;
    }
    if (binary > format.maxExponent) return Rounded::kOverflow;
    if (mantissa == 0) return Rounded::kUnderflow;
    result = std::ldexp(static_cast<double>(mantissa), binary);  // exact, also for a float
    return Rounded::kValue;
  }
}

// The value as a double that the format holds exactly.
std::optional<double> FromText(std::string_view text, const Format& format) {
  std::size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;
  std::string digits;  // significant digits, leading zeros dropped
  long long exponent = 0;
  bool anyDigit = false;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    anyDigit = true;
    if (!digits.empty() || text[at] != '0') digits.push_back(text[at]);
  }
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      anyDigit = true;
      if (!digits.empty() || text[at] != '0') digits.push_back(text[at]);
      --exponent;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      negativeExponent = text[at] == '-';
      ++at;
    }
    if (at == text.size()) return std::nullopt;
    long long written = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      written = std::min<long long>(written * 10 + (text[at] - '0'), 1'000'000'000LL);
    }
    exponent += negativeExponent ? -written : written;
  }
  if (at != text.size()) return std::nullopt;

  double value = 0;
  if (!digits.empty()) {
    // Zeros at the end are a larger exponent.
    const std::size_t last = digits.find_last_not_of('0');
    exponent += static_cast<long long>(digits.size() - last - 1);
    digits.resize(last + 1);
    if (RoundDecimal(digits, exponent, format, value) != Rounded::kValue) return std::nullopt;
  }
  return negative ? -value : value;
}

// value (finite, positive, one that the format holds) as mantissa * 2^exponent in the format:
// the double's own, then the bits that the format has not (all zero) shifted out.
void Decompose(double value, const Format& format, std::uint64_t& mantissa, int& exponent) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int fraction = kDouble.mantissaBits - 1;
  const int biased = static_cast<int>(bits >> fraction);  // the sign bit is clear
  mantissa = bits & ((std::uint64_t{1} << fraction) - 1);
  if (biased == 0) {
    exponent = kDouble.minExponent;
  } else {
    mantissa |= std::uint64_t{1} << fraction;
    exponent = kDouble.minExponent + biased - 1;
  }
  while (mantissa >= (std::uint64_t{1} << format.mantissaBits) || exponent < format.minExponent) {
    mantissa >>= 1;
    ++exponent;
  }
}

// value * 10^scale for value = mantissa * 2^binary, as quotient + remainder / divisor, and the
// unit 2^binary * 10^scale over the same divisor; the quotient is below 2^bits.
struct Scaled {
  std::uint64_t quotient;
  Big remainder;
  Big divisor;
  Big unit;
};
Scaled ScaleByPowerOfTen(std::uint64_t mantissa, int binary, int scale, int bits) {
  Big unit(1);
  Big divisor(1);
  if (binary > 0) unit.ShiftLeft(static_cast<std::size_t>(binary));
  if (binary < 0) divisor.ShiftLeft(static_cast<std::size_t>(-binary));
  if (scale > 0) unit.MultiplyByPowerOfTen(scale);
  if (scale < 0) divisor.MultiplyByPowerOfTen(-scale);
  Big numerator = unit;
  numerator.MultiplyAdd(static_cast<std::uint32_t>(mantissa >> 32), 0);
  numerator.ShiftLeft(32);
  Big low = unit;
  low.MultiplyAdd(static_cast<std::uint32_t>(mantissa), 0);
  numerator.Add(low);
  const std::uint64_t quotient = Divide(numerator, divisor, bits);
  return {quotient, numerator, divisor, unit};
}

// The shortest digits that read back to value (finite, positive) and the power of ten of the
// last one. A decimal reads back to the value when it lies between the value's neighbours'
// midpoints (on a midpoint itself when the value's mantissa is even, as reading rounds halves
// to even); the midpoint below is nearer where the value is the first of its binary exponent.
void ShortestDigits(double value, const Format& format, std::string& digits, int& exponent) {
  std::uint64_t mantissa = 0;
  int binary = 0;
  Decompose(value, format, mantissa, binary);
  const bool even = mantissa % 2 == 0;
  const bool nearerBelow = mantissa == (std::uint64_t{1} << (format.mantissaBits - 1)) &&
                           binary > format.minExponent;
  // In quarters of the last place: value = 4 * mantissa quarters, the midpoints 2 (or below,
  // 1) quarters away.
  const std::uint64_t quarters = mantissa * 4;
  const int quarterBinary = binary - 2;
  // The power of ten of the first digit: estimated, then made exact.
  int first = static_cast<int>(std::floor(std::log10(value)));
  for (;;) {
    const std::uint64_t lead = ScaleByPowerOfTen(quarters, quarterBinary, -first, 8).quotient;
    if (lead == 0) {
      --first;
    } else if (lead >= 10) {
      ++first;
    } else {
      break;
    }
  }
  for (int count = 1;; ++count) {
    const int scale = count - 1 - first;
    Scaled scaled = ScaleByPowerOfTen(quarters, quarterBinary, scale, 4 * count + 4);
    // Below: value - quotient = remainder / divisor against the midpoint below.
    Big belowGap = scaled.unit;
    belowGap.MultiplyAdd(nearerBelow ? 1 : 2, 0);
    const int belowSide = Compare(scaled.remainder, belowGap);
    const bool belowFits = belowSide < 0 || (belowSide == 0 && even);
    // Above: quotient + 1 - value = (divisor - remainder) / divisor against the midpoint above.
    Big aboveDistance = scaled.divisor;
    aboveDistance.Subtract(scaled.remainder);
    Big aboveGap = scaled.unit;
    aboveGap.MultiplyAdd(2, 0);
    const int aboveSide = Compare(aboveDistance, aboveGap);
    const bool aboveFits = !scaled.remainder.IsZero() && (aboveSide < 0 || (aboveSide == 0 && even));
    if (!belowFits && !aboveFits) continue;
    std::uint64_t chosen = belowFits ? scaled.quotient : scaled.quotient + 1;
    if (belowFits && aboveFits) {
      const int nearer = Compare(scaled.remainder, aboveDistance);
      if (nearer > 0 || (nearer == 0 && scaled.quotient % 2 != 0)) chosen = scaled.quotient + 1;
    }
    exponent = -scale;
    while (chosen % 10 == 0) {
      chosen /= 10;
      ++exponent;
    }
    digits = DecimalDigits<char>(chosen);
    return;
  }
}

std::string ToText(double value, const Format& format) {
  const bool negative = std::signbit(value);
  const std::string_view sign = negative ? "-" : "";
  if (std::isnan(value)) return Joined({sign, "nan"});
  if (std::isinf(value)) return Joined({sign, "inf"});
  if (value == 0) return Joined({sign, "0"});

  std::string digits;
  int last = 0;  // the power of ten of the last digit
  ShortestDigits(negative ? -value : value, format, digits, last);
  const int count = static_cast<int>(digits.size());
  const int first = last + count - 1;  // the power of ten of the first digit

  // Both forms are put together with Joined, not with "." + std::string: GCC 12 at -O3 takes
  // the insert at the front that that operator makes for a copy that may overlap itself
  // (-Wrestrict, a false alarm), and fails the release build.
  const std::string_view all(digits);
  std::string plain;
  if (last >= 0) {
    // The value is a whole number then; its plain form has all of its own digits, as printf's
    // %f writes them (the same count as the shortest digits followed by zeros).
    std::uint64_t mantissa = 0;
    int binary = 0;
    Decompose(negative ? -value : value, format, mantissa, binary);
    Big whole(mantissa);
    if (binary >= 0) {
      whole.ShiftLeft(static_cast<std::size_t>(binary));
    } else {
      for (int i = 0; i < -binary; ++i) whole.ShiftRightOne();
    }
    plain = whole.Decimal();
  } else if (first >= 0) {
    const auto point = static_cast<std::size_t>(first + 1);
    plain = Joined({all.substr(0, point), ".", all.substr(point)});
  } else {
    plain = Joined({"0.", std::string(static_cast<std::size_t>(-first - 1), '0'), all});
  }
  const int power = first < 0 ? -first : first;
  const std::string scientific =
      Joined({all.substr(0, 1), count > 1 ? "." : "", count > 1 ? all.substr(1) : "",
              first < 0 ? "e-" : "e+", power < 10 ? "0" : "", DecimalDigits<char>(power)});
  return Joined({sign, scientific.size() < plain.size() ? scientific : plain});
}

}  // namespace

std::string ShortestText(float value) { return ToText(value, kFloat); }
std::string ShortestText(double value) { return ToText(value, kDouble); }
std::optional<float> FloatFromText(std::string_view text) {
  const auto value = FromText(text, kFloat);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);  // exact: the value is one of the float's
}
std::optional<double> DoubleFromText(std::string_view text) { return FromText(text, kDouble); }

}  // namespace brindlemark
