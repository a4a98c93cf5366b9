// The digit sums under vorn count, in every instruction set this machine runs,
// against GMP, with digits and multipliers at their limits.

#include "paths/detail/digit_sums.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace walkforge;

namespace {

using namespace digit_sums;

/// The value of n partly carried digits.
mpz_class value_of(const std::uint64_t* digits, std::size_t n) {
    // Digits are taken from the highest index down, each step shifting the sum left by digit_bits
    // before adding the next digit, so a digit above digit_mask overlaps the next one up and is
    // counted exactly. Each digit goes in through its decimal string, so no 64-bit value is
    // narrowed on the way. With n = 0 the loop never runs and the value is 0.
    mpz_class v = 0;
    for (std::size_t i = n; i-- > 0;)
        v = (v << digit_bits) + mpz_class(std::to_string(digits[i]));
    return v;
}

TEST(DigitSums, EveryVariantSumsExactly) {
    // Inputs are drawn at this limit and at 0 as well as in between.
    const std::uint64_t top_digit = digit_mask + budget; // largest partly carried digit
    // Each slot owns two rows of stride digits: row 2k holds its count digits and row 2k+1 its
    // bytes digits. A stride of 32 leaves room above the widest input of 23 digits plus its carry
    // digit.
    constexpr std::size_t slots = 5, stride = 32;
    for (variant v : {variant::plain, variant::avx2, variant::wide}) {
        if (!supported(v))
            continue;
        SCOPED_TRACE("variant " + std::to_string(static_cast<int>(v)));
        // The seed is reset for each variant, so every variant sums the same 300 inputs.
        std::mt19937_64 rng(5);
        // A third of the draws give top_digit, a third give 0, and the rest are uniform over 0 to
        // top_digit.
        auto digit = [&]() -> std::uint64_t {
            switch (rng() % 3) {
            case 0:
                return top_digit;
            case 1:
                return 0;
            default:
                return rng() % (top_digit + 1);
            }
        };
        for (int trial = 0; trial < 300; ++trial) {
            const std::size_t width = 1 + rng() % 23;
            // read_blocks rounds width up to whole blocks, while out_blocks leaves room for width
            // + 1 digits. With a block of 4, width 7 gives 2 and 2, and width 8 gives 2 and 3.
            const std::size_t read_blocks = (width + block - 1) / block;
            const std::size_t out_blocks = (width + block) / block;
            // Zero initialisation keeps every digit past width at 0 in each row.
            alignas(64) std::uint64_t layer[slots * 2 * stride] = {};
            for (std::size_t k = 0; k < slots; ++k)
                for (std::size_t i = 0; i < width; ++i) {
                    layer[2 * k * stride + i] = digit();
                    layer[(2 * k + 1) * stride + i] = digit();
                }
            // When onto is set, the sums are added to count and bytes as they already stand, and
            // digit width gets a small top carry.
            const bool onto = rng() % 2 == 0;
            alignas(64) std::uint64_t count[stride] = {}, bytes[stride] = {};
            if (onto) {
                for (std::size_t i = 0; i < width; ++i) {
                    count[i] = digit();
                    bytes[i] = digit();
                }
                count[width] = rng() % 1000;
                bytes[width] = rng() % 1000;
            }
            // Terms that use the whole budget half of the time.
            std::vector<term> terms;
            // When adding onto existing values, one unit less of the budget is spent on terms.
            std::uint64_t left = budget - (onto ? 1 : 0);
            const bool single = rng() % 3 == 0;
            for (std::size_t n = 1 + rng() % 6; n > 0 && left > 1; --n) {
                // times lies in 1 to left / 2, so left - times stays positive for line_bytes
                // below.
                term t{rng() % slots, single ? 1 : 1 + rng() % (left / 2), 0};
                // The last term may take all that is left, so the budget is used exactly. For
                // example, with left 10 and times 3, the last term gets 7; any other term gets 0
                // to 6.
                t.line_bytes = n == 1 && rng() % 2 ? left - t.times : rng() % (left - t.times);
                left -= t.times + t.line_bytes;
                terms.push_back(t);
            }
            // GMP gives the expected sums: count adds c·times, and bytes adds b·times +
            // c·line_bytes.
            mpz_class want_count = onto ? value_of(count, width + 1) : 0;
            mpz_class want_bytes = onto ? value_of(bytes, width + 1) : 0;
            for (const term& t : terms) {
                const mpz_class c = value_of(layer + 2 * t.slot * stride, width);
                const mpz_class b = value_of(layer + (2 * t.slot + 1) * stride, width);
                want_count += c * static_cast<unsigned long>(t.times);
                want_bytes += b * static_cast<unsigned long>(t.times) +
                              c * static_cast<unsigned long>(t.line_bytes);
            }
            sum_terms_as(v, {terms.data(), terms.size(), layer, stride, read_blocks, onto, count,
                             bytes, out_blocks});
            // The whole stride is compared, so a stray digit above the result shows up as a
            // mismatch.
            ASSERT_EQ(value_of(count, stride), want_count) << "trial " << trial;
            ASSERT_EQ(value_of(bytes, stride), want_bytes) << "trial " << trial;
            // Partly carried again, and nothing above the top carry.
            for (std::size_t i = 0; i < stride; ++i) {
                // Every digit up to width must be at most top_digit, and every digit above it must
                // be 0.
                ASSERT_LE(count[i], i <= width ? top_digit : 0) << "trial " << trial;
                ASSERT_LE(bytes[i], i <= width ? top_digit : 0) << "trial " << trial;
            }
        }
    }
}

} // namespace
