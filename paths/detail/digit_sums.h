#pragma once
/// Wide unsigned numbers as 48-bit digits held in 64-bit words, summed with small
/// multipliers many at a time. The spare 16 bits of each word absorb the carries of
/// a whole sum, so a sum is plain word arithmetic that vectorises, and one pass at
/// its end moves each word's excess a single digit up ("partly carried" digits: at
/// most digit_mask + 2^16 - 1 each).

#include <cstddef>
#include <cstdint>

namespace walkforge {

namespace digit_sums {

/// Bits of value per digit.
inline constexpr int digit_bits = 48;
/// The value bits of a word.
inline constexpr std::uint64_t digit_mask = (std::uint64_t{1} << digit_bits) - 1;
/// Digits per block: numbers are stored, read and written in whole blocks, and
/// their arrays are aligned on a block.
inline constexpr std::size_t block = 8;
/// Largest total multiplier of one sum (adding onto the target counts 1): the sum
/// of partly carried numbers then stays below 2^64 in every word.
inline constexpr std::uint64_t budget = (std::uint64_t{1} << (64 - digit_bits)) - 1;

/// One term of a sum over pairs of numbers (a path count and its line bytes): adds
/// times * count to the count and times * bytes + line_bytes * count to the bytes.
struct term {
    std::size_t slot; ///< the pair's place in the source layer
    std::uint64_t times;
    std::uint64_t line_bytes;
};

/// A sum of terms over one layer of pairs into one pair.
struct sum_job {
    const term* terms;
    std::size_t n;
    /// Pairs of numbers: slot k has its count at layer + 2 * k * stride and its
    /// bytes `stride` words further.
    const std::uint64_t* layer;
    std::size_t stride;
    std::size_t read_blocks; ///< the terms are zero from this block up
    bool onto;               ///< add to the target's value instead of replacing it
    std::uint64_t* count;    ///< the target pair
    std::uint64_t* bytes;
    /// Blocks written: at least one digit more than the widest operand, for the
    /// top carry.
    std::size_t out_blocks;
};

/// Performs the sum, partly carried. The terms' times + line_bytes, plus one when
/// `onto`, must not exceed `budget`.
void sum_terms(const sum_job& job);

/// The instruction sets sum_terms is compiled for; the widest this machine runs is used.
enum class variant { plain, avx2, wide };

/// Whether this machine runs the variant.
bool supported(variant v);

/// sum_terms in the given variant, which must be supported.
void sum_terms_as(variant v, const sum_job& job);

} // namespace digit_sums

} // namespace walkforge
