// Minterms, and functions of few variables numbered by their truth tables.

#include <ostream>

#include "bdd/bddpp.h"
#include "util/diagnostics.h"

// Builds the product over vars[0..n-1], taking vars[i] plainly when bit i of m is set and negated
// otherwise; m=5, n=3 gives v0 & !v1 & v2. A negative m yields false, and n <= 0 yields true.
bdd bddpp_manager::Minterm(int m, int n, bdd* vars) {
    if (m < 0)
        return Bdd_zero();
    bdd r = Bdd_one();
    for (int i = 0; i < n; ++i) {
        // An int has no bit past 30 for a non-negative m.
        const bool set = i < 31 && ((m >> i) & 1) != 0;
        r = Bdd_and(r, set ? vars[i] : Bdd_not(vars[i]));
    }
    return r;
}

// Ors together minterm i for each set bit i of m, so m=6 with n=2 gives (!v0 & v1) | (v0 & !v1).
bdd bddpp_manager::Bdd_function_by_id(unsigned long m, int n, bdd* vars) {
    bdd r = Bdd_zero();
    for (int i = 0; i < 64 && i < static_cast<int>(sizeof(unsigned long) * 8); ++i)
        if ((m >> i) & 1ul)
            r = Bdd_or(r, Minterm(i, n, vars));
    return r;
}

// Inverts Bdd_function_by_id: bit i is set when minterm i implies f. Capping n at 5 keeps the 32
// minterms within a uint32; above that it reports and returns 0.
int bddpp_manager::Id_function_by_bdd(bdd f, int n, bdd* vars) {
    if (n > 5) {
        walkforge::diagnostics() << "In bddpp_manager::Id_function_by_bdd(): number of variables (" << n
                      << ") too big! avorted ...\n"
                      << std::flush;
        return 0;
    }
    std::uint32_t bits = 0;
    for (int i = 0; n >= 0 && i < (1 << n); ++i)
        if (Bdd_imply(Minterm(i, n, vars), f))
            bits |= std::uint32_t{1} << i;
    return static_cast<int>(bits);
}
