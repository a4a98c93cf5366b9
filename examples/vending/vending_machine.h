#pragma once
// A one-product vending machine that takes one coin: the system under test,
// its own program rather than the model (a credit and a tray, not states).
// The faulty variants are the bugs the tests must find.

#include <string>
#include <vector>

enum class vending_fault {
    none,
    wrong_action,      ///< a second coin is kept instead of given back
    missed_transition, ///< cancel does nothing once a coin is in
    wrong_priority,    ///< a coin while select is held only pays, it does not buy
    stuck_state,       ///< the tray never empties once a product is delivered
};

class vending_machine {
  public:
    explicit vending_machine(vending_fault fault = vending_fault::none) : fault_(fault) {}

    /// One clock tick with the coin slot and buttons as given; what the machine did.
    std::vector<std::string> tick(bool coin, bool select, bool cancel, bool take) {
        std::vector<std::string> done;
        if (tray_) { // a product waits: nothing else until it is taken
            if (take && fault_ != vending_fault::stuck_state)
                tray_ = false;
            return done;
        }
        if (credit_ > 0) {
            if (cancel && fault_ != vending_fault::missed_transition) {
                credit_ = 0;
                done.push_back("refund");
            } else if (select) {
                credit_ = 0;
                tray_ = true;
                done.push_back("deliver");
            } else if (coin) { // one coin pays: a second one goes back
                done.push_back(fault_ == vending_fault::wrong_action ? "accept_coin" : "refund");
            }
            return done;
        }
        if (coin) {
            done.push_back("accept_coin");
            if (select && fault_ != vending_fault::wrong_priority) { // buys at once
                tray_ = true;
                done.push_back("deliver");
            } else {
                credit_ = 1;
            }
        } else if (select) {
            done.push_back("display_price");
        }
        return done;
    }

    std::string state() const { return tray_ ? "served" : credit_ > 0 ? "paid" : "idle"; }

  private:
    vending_fault fault_;
    int credit_ = 0;
    bool tray_ = false;
};
