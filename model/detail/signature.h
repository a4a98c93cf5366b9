#pragma once
// The arithmetic of the modification signature, apart from the clock.

namespace vorn_detail {

/// (seconds mod 365 days) x 1000000 + microseconds, wrapped to signed 32 bits.
int modif_signature_of(long seconds, long microseconds);

} // namespace vorn_detail
