/*
 * Evaluates sum_jobs: weighted sums of path-count and line-bytes pairs held as 48-bit digits, one
 * block of eight words per step, leaving the result partly carried. One body is inlined into three
 * functions compiled for different instruction sets, and a template flag drops the multiplications
 * when every term's multiplier is 1. During static initialisation pick_sum checks the CPU and
 * fixes chosen_sum, which every sum_terms call then uses; sum_terms_as runs a named variant
 * directly.
 */
#include "paths/detail/digit_sums.h"

namespace walkforge {

namespace digit_sums {
namespace {

using words = std::uint64_t __attribute__((vector_size(block * sizeof(std::uint64_t))));

// Each output block starts from the target's words, or from zero, and adds every term word by word
// while below read_blocks. Each word is then split at bit 48: the low digit stays and the excess
// moves one digit up.
template <bool single> [[gnu::always_inline]] inline void sum_body(const sum_job& job) {
    // Locals, so that the stores below are not taken for changes to the job.
    const term* const terms = job.terms;
    const std::size_t n = job.n;
    const std::uint64_t* const layer = job.layer;
    const std::size_t stride = job.stride;
    const std::size_t read_blocks = job.read_blocks;
    const std::size_t out_blocks = job.out_blocks;
    const bool onto = job.onto;
    std::uint64_t* const out_count = job.count;
    std::uint64_t* const out_bytes = job.bytes;
    words carry_count = {}; // excess of the previous block, one digit to move up
    words carry_bytes = {};
    for (std::size_t i = 0; i < out_blocks; ++i) {
        const std::size_t at = i * block;
        words count = {};
        words bytes = {};
        if (onto) {
            __builtin_memcpy(&count, out_count + at, sizeof count);
            __builtin_memcpy(&bytes, out_bytes + at, sizeof bytes);
        }
        if (i < read_blocks) {
            for (std::size_t k = 0; k < n; ++k) {
                const term& t = terms[k];
                const std::uint64_t* from = layer + t.slot * 2 * stride + at;
                words c, b;
                __builtin_memcpy(&c, from, sizeof c);
                __builtin_memcpy(&b, from + stride, sizeof b);
                // Most continuations are single transitions: no multiplication.
                if (single) {
                    count += c;
                    bytes += b + c * t.line_bytes;
                } else {
                    count += c * t.times;
                    bytes += b * t.times + c * t.line_bytes;
                }
            }
        }
        // The shuffle takes lane 7 of the previous carry and lanes 0 to 6 of this block's excess,
        // so word j gains the excess of word j - 1. For example, a word holding 2^48 + 5 keeps 5
        // and passes 1 up. The top word's excess waits in the carry for the next block's first
        // word; after the last block it is not stored, which is why out_blocks needs a spare
        // digit.
        const words high_count = count >> digit_bits;
        const words high_bytes = bytes >> digit_bits;
        count = (count & digit_mask) +
                __builtin_shufflevector(carry_count, high_count, 7, 8, 9, 10, 11, 12, 13, 14);
        bytes = (bytes & digit_mask) +
                __builtin_shufflevector(carry_bytes, high_bytes, 7, 8, 9, 10, 11, 12, 13, 14);
        carry_count = high_count;
        carry_bytes = high_bytes;
        __builtin_memcpy(out_count + at, &count, sizeof count);
        __builtin_memcpy(out_bytes + at, &bytes, sizeof bytes);
    }
}

// The multiplication-free body is chosen only when every term has times == 1; a job with no terms
// counts as single.
[[gnu::always_inline]] inline void sum_any(const sum_job& job) {
    bool single = true;
    for (std::size_t k = 0; k < job.n; ++k)
        single = single && job.terms[k].times == 1;
    if (single)
        sum_body<true>(job);
    else
        sum_body<false>(job);
}

// One body compiled for each instruction set and chosen once at start-up: the
// binary stays portable and machines with wide registers use them. Elsewhere than
// on x86-64 the wider variants are the plain body, never chosen.
#if defined(__x86_64__)
[[gnu::target("avx512f,avx512dq")]] void sum_wide(const sum_job& job) {
    sum_any(job);
}
[[gnu::target("avx2")]] void sum_avx2(const sum_job& job) {
    sum_any(job);
}
#else
void sum_wide(const sum_job& job) {
    sum_any(job);
}
void sum_avx2(const sum_job& job) {
    sum_any(job);
}
#endif
void sum_plain(const sum_job& job) {
    sum_any(job);
}

using sum_function = void (*)(const sum_job&);

// Tries the widest variant first, so a machine with AVX-512 uses it even though it also supports
// AVX2.
sum_function pick_sum() {
    if (supported(variant::wide))
        return sum_wide;
    if (supported(variant::avx2))
        return sum_avx2;
    return sum_plain;
}

// Set once during static initialisation, before main, so sum_terms pays no CPU check per call.
const sum_function chosen_sum = pick_sum();

} // namespace

bool supported(variant v) {
#if defined(__x86_64__)
    // Needed because supported runs from chosen_sum's initialiser, which may execute before other
    // constructors have set up the CPU data that __builtin_cpu_supports reads.
    __builtin_cpu_init();
    switch (v) {
    case variant::wide:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    case variant::avx2:
        return __builtin_cpu_supports("avx2");
    // The plain body needs no extension, so it falls through to true.
    case variant::plain:
        break;
    }
    return true;
#else
    return v == variant::plain;
#endif
}

void sum_terms(const sum_job& job) {
    chosen_sum(job);
}

// Bypasses chosen_sum and does no support check; the caller must pass a supported variant.
void sum_terms_as(variant v, const sum_job& job) {
    switch (v) {
    case variant::wide:
        sum_wide(job);
        return;
    case variant::avx2:
        sum_avx2(job);
        return;
    case variant::plain:
        sum_plain(job);
        return;
    }
}

} // namespace digit_sums

} // namespace walkforge
