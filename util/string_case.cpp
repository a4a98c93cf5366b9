// Letter case mapping, search and edit distance.

#include "util/string_case.h"
#include "util/diagnostics.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

bool is_high(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

char raise(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Capital for the second byte of a UTF-8 pair led by 0xC3, or 0 when it has none.
char capital_after_c3(unsigned char b) {
    switch (b) {
    case 0xB6:
    case 0xB4:
        return 'O';
    case 0xAE:
    case 0xAD:
        return 'I';
    case 0xAB:
    case 0xA9:
    case 0xA8:
        return 'E';
    case 0xA7:
        return 'C';
    case 0xA4:
    case 0xA1:
        return 'A';
    default:
        return 0;
    }
}

// Longest text the distance accepts: its table was once a fixed 1000 x 1000 array.
constexpr size_t levenshtein_limit = 998;

} // namespace

String downcase(const String& s) {
    String out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

String upcase(const String& s) {
    String out;
    out.reserve(s.size());
    for (char c : s)
        if (!is_high(c))
            out += raise(c);
    return out;
}

String upcase_accent(const String& s) {
    String out;
    out.reserve(s.size());
    for (char c : s) {
        if (!is_high(c)) {
            out += raise(c);
            continue;
        }
        switch (static_cast<unsigned char>(c)) {
        case 0xE9:
        case 0xE8:
        case 0xEA:
            out += 'E';
            break;
        case 0xE0:
        case 0xE2:
            out += 'A';
            break;
        case 0xF4:
            out += 'O';
            break;
        case 0xE7:
            out += 'C';
            break;
        case 0x8C:
            out += 'I';
            break;
        default:
            break;
        }
    }
    return out;
}

String upcase_accent2(const String& s) {
    String out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += raise(s[i]);
            ++i;
        } else if (b == 0xC3 || b == 0xC4) {
            // A lead byte consumes the next one; a lead at the very end is dropped alone.
            if (i + 1 >= s.size()) {
                ++i;
                continue;
            }
            unsigned char next = static_cast<unsigned char>(s[i + 1]);
            if (b == 0xC4 && next == 0xC3) {
                ++i; // 0xC3 leads the following pair
                continue;
            }
            char capital = b == 0xC3 ? capital_after_c3(next) : (next == 0xB1 ? 'I' : 0);
            if (capital != 0)
                out += capital;
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}

String ctoS(char c) {
    return String(1, c);
}

bool contains(const String& text, const String& pattern) {
    return find(text, pattern) >= 0;
}

int find(const String& text, const String& pattern) {
    size_t at = text.find(pattern);
    return at == String::npos ? -1 : static_cast<int>(at);
}

int char_occurences(const String& s, char c) {
    return static_cast<int>(std::count(s.begin(), s.end(), c));
}

int levenshtein(const String& a, const String& b) {
    if (a.size() > levenshtein_limit || b.size() > levenshtein_limit) {
        walkforge::diagnostics() << "chaines trop grandes!" << std::endl;
        return -1;
    }
    // Two rows of the table suffice; they live on the heap, one pair per call.
    std::vector<int> previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({current[j - 1] + 1, previous[j] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}
