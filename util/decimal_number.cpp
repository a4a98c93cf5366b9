// The decimal-number syntax shared by Stod and checkdouble.

#include "util/Stringpp.h"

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

// Fraction digits beyond this many significant ones cannot change a double; they are dropped
// so that F stays exact and F / S stays finite.
constexpr double fraction_limit = 1e17;
// Beyond this, a power of ten makes any nonzero double overflow or underflow.
constexpr long exponent_limit = 100000;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Runs the machine; true when the text is non-empty and its last byte was accepting.
bool read_number(const String& s, char separator, Number& n) {
    State state = State::start;
    bool accepting = false;
    for (char c : s) {
        accepting = false;
        switch (state) {
        case State::start:
            if (c == ' ') {
            } else if (c == '-') {
                state = State::sign;
                n.sign = -1;
            } else if (c == '0') {
                state = State::zero;
                accepting = true;
            } else if (c >= '1' && c <= '9') {
                state = State::integer;
                n.integer = c - '0';
                accepting = true;
            } else {
                state = State::error;
            }
            break;
        case State::sign:
            if (c == '0') {
                state = State::zero;
            } else if (c >= '1' && c <= '9') {
                state = State::integer;
                n.integer = c - '0';
                accepting = true;
            } else {
                state = State::error;
            }
            break;
        case State::zero:
            state = c == separator ? State::point : State::error;
            break;
        case State::integer:
            if (c == separator) {
                state = State::point;
            } else if (is_digit(c)) {
                n.integer = n.integer * 10 + (c - '0');
                accepting = true;
            } else if (c == 'E' || c == 'e') {
                state = State::exponent;
            } else {
                state = State::error;
            }
            break;
        case State::point:
        case State::fraction:
            if (is_digit(c)) {
                state = State::fraction;
                if (n.fraction < fraction_limit) {
                    n.fraction = n.fraction * 10 + (c - '0');
                    n.scale *= 10;
                }
                accepting = true;
            } else if (state == State::fraction && (c == 'E' || c == 'e')) {
                state = State::exponent;
            } else {
                state = State::error;
            }
            break;
        case State::exponent:
        case State::exponent_sign:
            if (c >= '1' && c <= '9') {
                state = State::exponent_digits;
                n.exponent = c - '0';
                accepting = true;
            } else if (state == State::exponent && (c == '-' || c == '+')) {
                state = State::exponent_sign;
                n.negative_exponent = c == '-';
            } else {
                state = State::error;
            }
            break;
        case State::exponent_digits:
            if (is_digit(c)) {
                if (n.exponent < exponent_limit)
                    n.exponent = n.exponent * 10 + (c - '0');
                accepting = true;
            } else {
                state = State::error;
            }
            break;
        case State::error:
            break;
        }
    }
    return accepting;
}

} // namespace

bool checkdouble(const String& s, char separator) {
    Number n;
    return read_number(s, separator, n);
}

double Stod(const String& s, char separator) {
    Number n;
    if (!read_number(s, separator, n))
        return 0.0;
    double value = (n.fraction / n.scale + n.integer) * n.sign;
    // One step at a time, as the documented results are rounded that way.
    for (long i = 0; i < n.exponent && value != 0 && std::isfinite(value); ++i)
        value = n.negative_exponent ? value / 10 : value * 10;
    return value;
}
