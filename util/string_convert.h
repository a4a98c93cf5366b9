#pragma once
/// Text to numbers and numbers to text.

#include <cstddef>
#include <string_view>

#include "util/string_type.h"

/// Newly allocated NUL-terminated copy of the bytes; the caller releases it with delete[].
char* Stoa(const String& s);
/// Decimal reading without validation: every byte after the first adds (byte - 48);
/// wraps around in 32 bits.
int Stoi(const String& s);
/// As `Stoi`; the value is that of 32-bit wraparound, sign-extended to `long`.
long Stol(const String& s);
/// As `Stoi` in 64-bit arithmetic.
long long Stoll(const String& s);
/// Decimal number with the given separator; 0.0 when `checkdouble` refuses the text.
double Stod(const String& s, char separator);
/// Unsigned hexadecimal reading; non-digits count as 0, only the last eight digits matter.
int Stouhex(const String& s);
/// Hexadecimal reading as a two's-complement number of 4 x length bits.
int Stoshex(const String& s);
/// Unsigned base-2 reading without validation.
int Stoubin(const String& s);
/// Base-2 reading as a two's-complement number whose first byte is the sign bit.
int Stosbin(const String& s);
/// Hexadecimal from the first occurrence of the marker on, or decimal when it is absent.
int Stoloruhex(const String& marker, const String& text);
/// Hexadecimal of the part before the marker; decimal (with a trace line) when it is absent.
int Stohex(const String& text, const String& marker);

/// What `read_int` found at the start of a text.
struct int_reading {
    int value = 0;             ///< the value, saturated to the int range
    std::size_t length = 0;    ///< bytes read, sign included; 0 when no digit follows the sign
    bool out_of_range = false; ///< the digits stand for a value outside the int range
};
/// Reads an optional sign (`-`, or `+` too when `plus_sign` is set) and the decimal digits
/// that follow it, stopping at the first other byte; never overflows, whatever the length.
int_reading read_int(std::string_view text, bool plus_sign = false);

/// Decimal digits of the low 32 bits (the width of the system's unsigned long), no sign:
/// a negative int passed here prints as its 32-bit pattern.
String unslong2S(unsigned long v);
/// Decimal digits, no sign.
String unslonglong2S(unsigned long long v);
/// Decimal text with `-` for negatives.
String long2S(long v);
/// Decimal text with `-` for negatives.
String longlong2S(long long v);
/// Base-8 digits of the low 32 bits written as the letters `A`..`H`.
String unslongbyS(unsigned long v);
/// The low 8 bits as exactly eight `0`/`1`, most significant first.
String bin8toS(int v);
/// The low 4 bits as one lower-case hexadecimal digit.
String hex1toS(int v);
/// The low 8 bits as two lower-case hexadecimal digits.
String hex2toS(int v);
/// The low 16 bits as four lower-case hexadecimal digits.
String hex4toS(int v);
/// The low 32 bits as eight lower-case hexadecimal digits.
String hex8toS(long v);
/// Fixed-point text with the given number of decimals (an exact half rounds down).
String dtoS(double x, int decimals);
