// The decimal-number syntax shared by Stod and checkdouble.

#include "util/string_check.h"
#include "util/string_convert.h"

#include <cmath>

namespace {

enum class State {
    start,
    sign,
    zero,
    integer,
    point,
    fraction,
    exponent,
    exponent_sign,
    exponent_digits,
    error
};

// The pieces of a number as the machine reads them. They are accumulated in floating point so
// that long digit strings keep their value instead of wrapping; within 32-bit integer parts and
// nine fraction digits every step is exact, as it would be in integers.
struct Number {
    double integer = 0;
    double fraction = 0;
    double scale = 1;
    double sign = 1;
    long exponent = 0;
    bool negative_exponent = false;
};

// Fraction digits after about seventeen significant ones do not matter to a double; they are
// dropped so that S stays finite.
constexpr double fraction_limit = 1e17;
// Beyond this, a power of ten makes any nonzero double overflow or underflow.
constexpr long exponent_limit = 100000;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// One transition of the machine: the next state and whether the byte is accepting.
struct Step {
    State next;
    bool accepting;
};

Step step(State state, char c, char separator) {
    bool nonzero = c >= '1' && c <= '9';
    bool exponent_mark = c == 'E' || c == 'e';
    switch (state) {
    case State::start:
        if (c == ' ')
            return {State::start, false};
        if (c == '-')
            return {State::sign, false};
        if (c == '0')
            return {State::zero, true};
        if (nonzero)
            return {State::integer, true};
        break;
    case State::sign:
        if (c == '0')
            return {State::zero, false};
        if (nonzero)
            return {State::integer, true};
        break;
    case State::zero:
        if (c == separator)
            return {State::point, false};
        break;
    case State::integer:
        if (c == separator)
            return {State::point, false};
        if (is_digit(c))
            return {State::integer, true};
        if (exponent_mark)
            return {State::exponent, false};
        break;
    case State::point:
        if (is_digit(c))
            return {State::fraction, true};
        break;
    case State::fraction:
        if (is_digit(c))
            return {State::fraction, true};
        if (exponent_mark)
            return {State::exponent, false};
        break;
    case State::exponent:
        if (nonzero)
            return {State::exponent_digits, true};
        if (c == '-' || c == '+')
            return {State::exponent_sign, false};
        break;
    case State::exponent_sign:
        if (nonzero)
            return {State::exponent_digits, true};
        break;
    case State::exponent_digits:
        if (is_digit(c))
            return {State::exponent_digits, true};
        break;
    case State::error:
        break;
    }
    return {State::error, false};
}

// Runs the machine; true when the text is non-empty and its last byte was accepting. The state
// a byte leads to says what the byte contributes to the number.
bool read_decimal_number(const String& s, char separator, Number& n) {
    State state = State::start;
    bool accepting = false;
    for (char c : s) {
        Step m = step(state, c, separator);
        int digit = c - '0';
        switch (m.next) {
        case State::sign:
            n.sign = -1;
            break;
        case State::integer:
            n.integer = n.integer * 10 + digit;
            break;
        case State::fraction:
            if (n.fraction < fraction_limit) {
                n.fraction = n.fraction * 10 + digit;
                n.scale *= 10;
            }
            break;
        case State::exponent_sign:
            n.negative_exponent = c == '-';
            break;
        case State::exponent_digits:
            if (n.exponent < exponent_limit)
                n.exponent = n.exponent * 10 + digit;
            break;
        default:
            break;
        }
        state = m.next;
        accepting = m.accepting;
    }
    return accepting;
}

} // namespace

bool checkdouble(const String& s, char separator) {
    Number n;
    return read_decimal_number(s, separator, n);
}

double Stod(const String& s, char separator) {
    Number n;
    if (!read_decimal_number(s, separator, n))
        return 0.0;
    double value = (n.fraction / n.scale + n.integer) * n.sign;
    // One step at a time, as the documented results are rounded that way.
    for (long i = 0; i < n.exponent && value != 0 && std::isfinite(value); ++i)
        value = n.negative_exponent ? value / 10 : value * 10;
    return value;
}
