/*
 * Finds a word on which the two machines' outputs differ from their initial states, then lays both
 * machines side by side as one machine to get classes of equivalent states, and walks
 * breadth-first the state pairs reached together, marking each pair by whether its two states
 * share a class.
 */
#include "mealy/compare.h"

#include <map>

namespace walkforge::mealy {

comparison compare(const machine& a, const machine& b) {
    comparison result;
    // With either machine empty, the result holds no difference and no pairs.
    if (a.states() == 0 || b.states() == 0)
        return result;
    result.difference = separating_word(a, a.initial(), b, b.initial());
    // The disjoint union: a's states, then b's.
    const int na = a.states();
    machine both(na + b.states(), a.inputs());
    for (int s = 0; s < na; ++s)
        for (int i = 0; i < a.inputs(); ++i)
            both.set(s, i, a.next(s, i), a.output(s, i));
    for (int s = 0; s < b.states(); ++s)
        for (int i = 0; i < b.inputs(); ++i)
            both.set(na + s, i, na + b.next(s, i), b.output(s, i));
    const equivalence eq = equivalent_states(both);
    std::map<std::pair<int, int>, bool> seen;
    auto reach = [&](int x, int y) {
        // emplace succeeds only for a new pair, so each pair is queued once.
        if (seen.emplace(std::make_pair(x, y), true).second)
            result.reached.push_back(
                {x, y, eq.class_of[static_cast<std::size_t>(x)] ==
                           eq.class_of[static_cast<std::size_t>(na + y)]});
    };
    reach(a.initial(), b.initial());
    // reached is also the queue: head walks it while reach appends.
    for (std::size_t head = 0; head < result.reached.size(); ++head) {
        const int x = result.reached[head].a, y = result.reached[head].b;
        for (int i = 0; i < a.inputs(); ++i)
            reach(a.next(x, i), b.next(y, i));
    }
    return result;
}

} // namespace walkforge::mealy
