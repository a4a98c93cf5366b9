// The node store: slots freed by a collection and used again, a table grown
// across several chunks of slots, remembered results that must not outlive
// the nodes they name, and nodes made by hand.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd_fixture.h"

namespace {

// or over i of (x_i and y_i), x's above y's: 2^(k+1) - 2 nodes besides the
// terminal, which spans several chunks of slots for k = 17.
struct pairs_function {
    static constexpr int k = 17;
    bddpp_manager m;
    std::vector<bdd> x, y;

    pairs_function() {
        // Names appended to, as g++ 12 at -O3 warns wrongly on "x" + string.
        auto name = [](char c, int i) {
            std::string s(1, c);
            s += std::to_string(i);
            return s;
        };
        for (int i = 0; i < k; ++i)
            x.push_back(m.New_var_last(name('x', i)));
        for (int i = 0; i < k; ++i)
            y.push_back(m.New_var_last(name('y', i)));
    }

    bdd build() {
        bdd f = m.Bdd_zero();
        for (int i = 0; i < k; ++i) {
            f = m.Bdd_or(f, m.Bdd_and(x[i], y[i]));
            m.Bdd_gc();
        }
        return f;
    }

    // Compares f with the formula on random assignments.
    void expect_formula(const bdd& f, unsigned seed) {
        std::mt19937 rng(seed);
        std::vector<int> values(2 * k);
        for (int round = 0; round < 200; ++round) {
            bool expected = false;
            for (int i = 0; i < 2 * k; ++i)
                values[i] = static_cast<int>(rng() & 1u);
            for (int i = 0; i < k; ++i)
                expected = expected || (values[i] == 1 && values[k + i] == 1);
            EXPECT_EQ(m.Bdd_eval_for_literal(f, values.data()), expected ? 1 : 0);
        }
    }
};

TEST(Store, ManyChunksThenEverySlotFreedAndUsedAgain) {
    pairs_function p;
    const long variables = p.m.table_size();
    bdd f = p.build();
    const long size = (2L << pairs_function::k) - 1;
    EXPECT_EQ(p.m.Bdd_size(f), size);
    EXPECT_EQ(p.m.Bdd_is_correct(f), 1);
    p.expect_formula(f, 1);

    f = bdd();
    p.m.Bdd_gc();
    EXPECT_EQ(p.m.table_size(), variables);
    const long before = p.m.Bdd_total_size();

    // Built again in the freed slots: every node is new (no remembered
    // result names a freed slot) and the function is the same.
    f = p.build();
    EXPECT_EQ(p.m.Bdd_size(f), size);
    EXPECT_EQ(p.m.Bdd_is_correct(f), 1);
    p.expect_formula(f, 2);
    for (bdd_node* n : p.m.table_nodes()) {
        if (!p.m.Bdd_is_var(bdd(&p.m, 1, n))) {
            EXPECT_GE(n->global_id(), before);
        }
    }
}

// A result remembered before a collection is not given back once its node
// is freed and its slot holds another node.
TEST(Store, NoRememberedResultOutlivesItsNode) {
    bddpp_manager m;
    bdd a = m.New_var_last("a"), b = m.New_var_last("b");
    bdd c = m.New_var_last("c"), d = m.New_var_last("d");
    using table_fn = bdd (bddpp_manager::*)(const bdd&, const bdd&);
    for (table_fn op : {static_cast<table_fn>(&bddpp_manager::Bdd_and),
                        static_cast<table_fn>(&bddpp_manager::Bdd_or), &bddpp_manager::Bdd_xor}) {
        const std::vector<bool> expected = bdd_test::table(m, (m.*op)(a, b));
        m.Bdd_gc();
        bdd other = m.Bdd_and(c, m.Bdd_not(d));
        EXPECT_EQ(bdd_test::table(m, (m.*op)(a, b)), expected);
        EXPECT_EQ(bdd_test::table(m, other),
                  bdd_test::table(m, m.Bdd_and(c, m.Bdd_not(d))));
    }
}

TEST(Store, NodesMadeByHand) {
    bddpp_manager m;
    bdd x = m.New_var_last("x");
    bdd y = m.New_var_last("y");
    bdd_node* one = m.Bdd_node_one();
    const long far = m.Bdd_total_size() + (1L << 30);

    // Without manager: the fields are the node's own.
    bdd_node lone;
    EXPECT_EQ(lone.id(), -3);
    EXPECT_EQ(lone.signature(), -3);
    EXPECT_EQ(lone.manager_ref(), nullptr);
    EXPECT_EQ(lone.then_node(), nullptr);
    lone.set_mark_id(1L << 40);
    EXPECT_EQ(lone.mark_id(), 1L << 40);

    // In the table: found by key, full global id, numbers past 32 bits.
    auto* made = new bdd_node(&m, far, 0, 0, -1, y.node(), one);
    EXPECT_EQ(made->global_id(), far);
    EXPECT_EQ(made->manager_ref(), &m);
    EXPECT_EQ(made->then_node(), y.node());
    EXPECT_EQ(made->else_link(), -1);
    made->set_mark_id(-(1L << 40));
    EXPECT_EQ(made->mark_id(), -(1L << 40));
    int link = 1;
    EXPECT_EQ(m.Find_or_create_bdd_node(0, 1, -1, y.node(), one, link), made);
    EXPECT_EQ(m.Bdd_and(x, y), bdd(&m, 1, made));

    // Freed by a collection once nothing holds it (the sanitizer build
    // checks that it is deleted once).
    const long entries = m.table_size();
    m.Bdd_gc();
    EXPECT_EQ(m.table_size(), entries - 1);

    // Deleted by its owner: it leaves the table, which makes a node of its
    // own for the key afterwards.
    auto* gone = new bdd_node(&m, far + 1, 0, 5, 1, y.node(), one);
    EXPECT_EQ(m.table_size(), entries);
    delete gone;
    EXPECT_EQ(m.table_size(), entries - 1);
    link = 1;
    bdd_node* fresh = m.Find_or_create_bdd_node(0, 1, 1, y.node(), one, link);
    EXPECT_EQ(fresh->global_id(), m.Bdd_total_size() - 1);
    EXPECT_EQ(bdd(&m, link, fresh), m.Bdd_or(m.Bdd_and(x, y), m.Bdd_not(x)));
}

// A conjunction whose result has an operand's own children gives that
// operand back only while the table holds it for its key: an operand taken
// out of the table gets a node of its own, a displaced one the node that
// displaced it.
TEST(Store, OperandOutOfTheTableIsNotAResult) {
    enum { kept, taken_out, displaced };
    for (int way : {kept, taken_out, displaced}) {
        SCOPED_TRACE(way);
        bddpp_manager m;
        bdd x = m.New_var_last("x"), y = m.New_var_last("y");
        bdd f = m.Bdd_and(x, y);
        bdd_node* made = nullptr;
        if (way == taken_out)
            m.Map_suppress(f.node());
        if (way == displaced)
            made = new bdd_node(&m, m.Bdd_total_size() + 10, x.node()->id(), 0, -1, y.node(),
                                m.Bdd_node_one());
        const long total = m.Bdd_total_size();
        const bdd g = m.Bdd_and(f, x);
        EXPECT_EQ(bdd_test::table(m, g), bdd_test::table(m, f));
        EXPECT_EQ(m.Bdd_total_size(), way == taken_out ? total + 1 : total);
        if (way == kept) {
            EXPECT_EQ(g, f);
        } else if (way == taken_out) {
            EXPECT_EQ(g.node()->global_id(), total);
        } else {
            EXPECT_EQ(g.node(), made);
        }
    }
}

} // namespace

// A result remembered before its node left the table is not handed out again:
// the next conjunction finds what the table holds now.
TEST(Store, RememberedResultFollowsTheTable) {
    enum { taken_out, displaced };
    for (int way : {taken_out, displaced}) {
        SCOPED_TRACE(way);
        bddpp_manager m;
        bdd x = m.New_var_last("x"), y = m.New_var_last("y");
        const bdd f = m.Bdd_and(x, y);
        bdd_node* made = nullptr;
        if (way == taken_out)
            m.Map_suppress(f.node());
        else
            made = new bdd_node(&m, m.Bdd_total_size() + 10, x.node()->id(), 0, -1, y.node(),
                                m.Bdd_node_one());
        const long total = m.Bdd_total_size();
        const bdd g = m.Bdd_and(x, y);
        EXPECT_EQ(bdd_test::table(m, g), bdd_test::table(m, f));
        if (way == taken_out) {
            EXPECT_NE(g.node(), f.node());
            EXPECT_EQ(g.node()->global_id(), total);
        } else {
            EXPECT_EQ(g.node(), made);
        }
    }
}
