#pragma once

#include <optional>
#include <string_view>

// Reading decimal numbers.
//
// Syntax: blanks (spaces only), an optional sign, digits, optionally the decimal separator and
// more digits (at least one digit or the separator in all), optionally e or E with an optional
// sign and digits (taken only while the exponent is below 500), blanks, end of text.
//
// Value: the digits before and after the separator form one integer m, rounded once, half to
// even, to the 64-bit significand of an extended value; with n the exponent less the number of
// digits after the separator, m is multiplied (n > 0) or divided (n < 0) by 10^(2^i) for each
// set bit i of |n|, smallest first, at extended precision. Beyond the extended range the text
// is rejected, below it the value is 0.

// The one character that the readings accept as decimal separator. Every reader sets it right
// before it reads; at rest it holds a comma.
extern char16_t DecimalSeparator;

// The syntax and value alone, with an explicit separator: no value when the text is rejected.
std::optional<long double> parseDecimal(std::u16string_view text, char16_t separator);

// The strict reading with DecimalSeparator: the value at extended precision, or EConvertError.
long double readFloat(std::u16string_view text);

// Reads with a comma, failing that with a point, as separator; leaves DecimalSeparator a comma.
std::optional<double> TryReadDecimal(std::u16string_view text);
// The same for the text with one character appended, without copying it.
std::optional<double> TryReadDecimal(std::u16string_view text, char16_t appended);
