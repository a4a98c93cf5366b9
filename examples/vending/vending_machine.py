"""A one-product vending machine that takes one coin: the system under test.

Its own program, not the model: a credit and a tray instead of states. The
faulty variants are the bugs the tests must find:
  wrong-action       a second coin is kept instead of given back
  missed-transition  cancel does nothing once a coin is in
  wrong-priority     a coin while select is held only pays, it does not buy
  stuck-state        the tray never empties once a product is delivered
"""

FAULTS = ("wrong-action", "missed-transition", "wrong-priority", "stuck-state")


class VendingMachine:
    def __init__(self, fault=None):
        if fault is not None and fault not in FAULTS:
            raise ValueError("unknown fault %r" % fault)
        self.fault = fault
        self.credit = 0
        self.tray = False

    def tick(self, coin=False, select=False, cancel=False, take=False):
        """One clock tick with the buttons and the coin slot as given; returns what
        the machine did."""
        done = []
        if self.tray:  # a product waits in the tray: nothing else until it is taken
            if take and self.fault != "stuck-state":
                self.tray = False
            return done
        if self.credit:
            if cancel and self.fault != "missed-transition":
                self.credit = 0
                done.append("refund")
            elif select:
                self.credit = 0
                self.tray = True
                done.append("deliver")
            elif coin:  # one coin pays: a second one goes back
                done.append("accept_coin" if self.fault == "wrong-action" else "refund")
            return done
        if coin:
            done.append("accept_coin")
            if select and self.fault != "wrong-priority":  # coin with select held buys at once
                self.tray = True
                done.append("deliver")
            else:
                self.credit = 1
        elif select:
            done.append("display_price")
        return done

    def state(self):
        return "served" if self.tray else "paid" if self.credit else "idle"
