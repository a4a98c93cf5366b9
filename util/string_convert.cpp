// Text to number and number to text.

#include "util/string_convert.h"
#include "util/string_case.h"
#include "util/diagnostics.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

// Characters are signed bytes: a byte at or above 0x80 counts as negative in the digit rule.
// The result is in unsigned arithmetic of the chosen width so that overflow wraps.
template <typename U> U digit_value(char c) {
    return static_cast<U>(static_cast<long long>(static_cast<signed char>(c)) - 48);
}

// value = value x 10 + (c - 48) over the bytes after the first; a leading `-` negates.
template <typename U> U read_decimal_digits(const String& s) {
    if (s.empty())
        return 0;
    bool negative = s[0] == '-';
    U value = negative ? U(0) : digit_value<U>(s[0]);
    for (size_t i = 1; i < s.size(); ++i)
        value = value * U(10) + digit_value<U>(s[i]);
    return negative ? U(0) - value : value;
}

uint32_t hex_digit_value(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint32_t>(c - 'A' + 10);
    return 0;
}

uint32_t read_hex(const String& s) {
    uint32_t value = 0;
    for (char c : s)
        value = value * 16u + hex_digit_value(c);
    return value;
}

uint32_t read_binary(const char* begin, const char* end) {
    uint32_t value = 0;
    for (const char* p = begin; p != end; ++p)
        value = value * 2u + digit_value<uint32_t>(*p);
    return value;
}

} // namespace

char* Stoa(const String& s) {
    char* copy = new char[s.size() + 1];
    std::memcpy(copy, s.data(), s.size());
    copy[s.size()] = '\0';
    return copy;
}

int Stoi(const String& s) {
    return static_cast<int>(read_decimal_digits<uint32_t>(s));
}

long Stol(const String& s) {
    return static_cast<long>(static_cast<int32_t>(read_decimal_digits<uint32_t>(s)));
}

long long Stoll(const String& s) {
    return static_cast<long long>(read_decimal_digits<uint64_t>(s));
}

int Stouhex(const String& s) {
    return static_cast<int>(read_hex(s));
}

int Stoshex(const String& s) {
    uint32_t value = read_hex(s);
    if (!s.empty() && s.size() < 8 && static_cast<signed char>(s[0]) >= 0x38)
        value -= uint32_t(1) << (4 * s.size());
    return static_cast<int>(value);
}

int Stoubin(const String& s) {
    return static_cast<int>(read_binary(s.data(), s.data() + s.size()));
}

int Stosbin(const String& s) {
    if (s.empty())
        return 0;
    if (s[0] == '0')
        return static_cast<int>(read_binary(s.data() + 1, s.data() + s.size()));
    // The first byte is the sign bit: sum the complemented bits, then complement the sum.
    uint32_t sum = 0;
    for (size_t i = 1; i < s.size(); ++i)
        sum =
            2u * sum + static_cast<uint32_t>(49 - static_cast<int>(static_cast<signed char>(s[i])));
    return static_cast<int>(~sum);
}

int Stoloruhex(const String& marker, const String& text) {
    size_t at = text.find(marker);
    if (at == String::npos)
        return static_cast<int>(Stol(text));
    return Stouhex(text.substr(at));
}

int Stohex(const String& text, const String& marker) {
    size_t at = text.find(marker);
    if (at != String::npos)
        return Stouhex(text.substr(0, at));
    int value = static_cast<int>(Stol(text));
    walkforge::diagnostics() << "Decimal Conversion " << value << std::endl;
    return value;
}

int_reading read_int(std::string_view text, bool plus_sign) {
    int_reading reading;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative || (plus_sign && !text.empty() && text[0] == '+'))
        i = 1;
    const std::size_t first_digit = i;
    // One past the limit is enough to know the value is out of range.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) {
            value = limit + 1;
            reading.out_of_range = true;
        }
    }
    if (i == first_digit)
        return {};
    reading.length = i;
    if (value > limit)
        value = limit;
    reading.value = static_cast<int>(negative ? -value : value);
    return reading;
}

String unslonglong2S(unsigned long long v) {
    char digits[32];
    char* p = digits + sizeof digits;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    return String(p, digits + sizeof digits);
}

String unslong2S(unsigned long v) {
    return unslonglong2S(static_cast<uint32_t>(v));
}

String long2S(long v) {
    return longlong2S(v);
}

String longlong2S(long long v) {
    if (v < 0)
        return "-" + unslonglong2S(0ull - static_cast<unsigned long long>(v));
    return unslonglong2S(static_cast<unsigned long long>(v));
}

String unslongbyS(unsigned long value) {
    String text;
    uint32_t v = static_cast<uint32_t>(value);
    uint32_t before;
    do {
        text.insert(text.begin(), static_cast<char>('A' + v % 8));
        before = v;
        v >>= 3;
    } while (before >= 8);
    return text;
}

String bin8toS(int v) {
    String text(8, '0');
    for (int i = 7; i >= 0; --i) {
        text[i] = static_cast<char>('0' + (v & 1));
        v >>= 1;
    }
    return text;
}

String hex1toS(int v) {
    return ctoS("0123456789abcdef"[v & 0xf]);
}

String hex2toS(int v) {
    return hex1toS(v >> 4) + hex1toS(v);
}

String hex4toS(int v) {
    return hex2toS(v >> 8) + hex2toS(v);
}

String hex8toS(long v) {
    // Only the low 32 bits count, whatever the width of long.
    int low = static_cast<int>(static_cast<uint32_t>(v));
    return hex4toS(low >> 16) + hex4toS(low);
}

String dtoS(double x, int decimals) {
    if (std::isnan(x))
        return "nan";
    String sign;
    if (x < 0) {
        sign = "-";
        x = -x;
    }
    if (std::isinf(x))
        return sign + "inf";
    // Eighteen decimals keep P and L within 64 bits; a double carries fewer digits anyway.
    int digits = decimals <= 0 ? 0 : (decimals > 18 ? 18 : decimals);
    long long scale = 1;
    for (int i = 0; i < digits; ++i)
        scale *= 10;
    if (x >= 9223372036854775808.0) {
        // Beyond 2^63 every double is an integer: no fraction to round.
        char text[400];
        std::snprintf(text, sizeof text, "%.0f", x);
        return sign + text + "." + String(static_cast<size_t>(digits), '0');
    }
    long long integer = static_cast<long long>(x);
    double fraction = x - static_cast<double>(integer);
    // The added 1 keeps the fraction's leading zeros as digits of L.
    double g = (fraction + 1) * static_cast<double>(scale);
    long long l = static_cast<long long>(g);
    if (g - static_cast<double>(l) > 0.5)
        ++l;
    if (l >= 2 * scale)
        ++integer;
    return sign + longlong2S(integer) + "." +
           unslonglong2S(static_cast<unsigned long long>(l)).substr(1);
}
