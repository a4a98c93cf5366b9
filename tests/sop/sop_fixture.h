#pragma once
// Small helpers for the cover, printer and export tests: functions written as
// sums of single-letter cubes, truth tables evaluated by the package's own
// walk, and covers shown as text.

#include <gtest/gtest.h>

#include <list>
#include <random>
#include <string>
#include <vector>

#include "bdd/bddpp.h"

class sop_fixture : public ::testing::Test {
  protected:
    bddpp_manager m;
    std::vector<bdd> vars;

    /// Variables named a, b, c, ... in order (indices 0, 1, 2, ...).
    void make_vars(int n) {
        for (int i = 0; i < n; ++i)
            vars.push_back(m.New_var_last(std::string(1, static_cast<char>('a' + i))));
    }

    /// "a.!b + c": cubes of single-letter literals; "0" and "1" are the constants.
    bdd sum(const std::string& text) {
        bdd result = m.Bdd_zero(), cube = m.Bdd_one();
        bool negate = false, any = false;
        for (char c : text + "+") {
            if (c == '!') {
                negate = true;
            } else if (c == '+') {
                if (any)
                    result = m.Bdd_or(result, cube);
                cube = m.Bdd_one();
                any = false;
            } else if (c == '0') {
                cube = m.Bdd_zero();
                any = true;
            } else if (c == '1') {
                any = true;
            } else if (c >= 'a' && c <= 'z') {
                bdd v = m.Bdd_var_by_name(std::string(1, c));
                cube = m.Bdd_and(cube, negate ? m.Bdd_not(v) : v);
                negate = false;
                any = true;
            }
        }
        return result;
    }

    /// The cubes of "a.!b + c" as a list, in order.
    std::list<bdd> cubes(const std::string& text) {
        std::list<bdd> out;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('+', start);
            if (end == std::string::npos)
                end = text.size();
            std::string part = text.substr(start, end - start);
            if (part.find_first_not_of(' ') != std::string::npos)
                out.push_back(sum(part));
            start = end + 1;
        }
        return out;
    }

    /// A cube as "a.!b", read through the literal array ("0", "1" for constants).
    std::string cube_text(const bdd& c) {
        if (m.Bdd_is_zero_tautologic(c))
            return "0";
        if (m.Bdd_is_one_tautologic(c))
            return "1";
        std::vector<int> values(static_cast<size_t>(m.variable_count()), 2);
        m.Bdd_to_literals(c, values.data());
        std::string text;
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i] == 2)
                continue;
            if (!text.empty())
                text += ".";
            text += (values[i] == 0 ? "!" : "") + m.Name_var_by_index(static_cast<long>(i));
        }
        return text;
    }

    /// A cover as "a.!b + c" ("" for the empty cover).
    std::string cover_text(const std::list<bdd>& cover) {
        std::string text;
        for (const bdd& c : cover)
            text += (text.empty() ? "" : " + ") + cube_text(c);
        return text;
    }

    /// Truth table over the first n variables; bit j of row i is the variable at index j.
    std::vector<bool> truth(const bdd& f, int n) {
        std::vector<bool> table(size_t{1} << n);
        std::vector<int> values(static_cast<size_t>(m.variable_count()), 2);
        for (size_t i = 0; i < table.size(); ++i) {
            for (int j = 0; j < n; ++j)
                values[static_cast<size_t>(j)] = (i >> j) & 1;
            table[i] = m.Bdd_eval_for_literal(f, values.data()) == 1;
        }
        return table;
    }

    /// The function of a truth table over the first n variables.
    bdd from_truth(const std::vector<bool>& table, int n) {
        bdd f = m.Bdd_zero();
        for (size_t i = 0; i < table.size(); ++i) {
            if (!table[i])
                continue;
            bdd minterm = m.Bdd_one();
            for (int j = 0; j < n; ++j)
                minterm =
                    m.Bdd_and(minterm, (i >> j) & 1 ? vars[static_cast<size_t>(j)]
                                                    : m.Bdd_not(vars[static_cast<size_t>(j)]));
            f = m.Bdd_or(f, minterm);
        }
        return f;
    }

    /// A random truth table over n variables with the given share of ones.
    static std::vector<bool> random_truth(std::mt19937& rng, int n, double density) {
        std::bernoulli_distribution one(density);
        std::vector<bool> table(size_t{1} << n);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = one(rng);
        return table;
    }
};
