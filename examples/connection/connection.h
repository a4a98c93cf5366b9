#pragma once
// The server end of one TCP-like connection: the system under test. The
// listening socket is already open; each event is a segment from the peer
// (syn, fin, data, ack) or the application's close. There is no clock, so no
// time-wait and no retransmission timer: a closing connection goes straight to
// closed once both FINs are acknowledged. The faulty variants are the bugs the
// tests must find.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class connection_state {
    listen,
    syn_received,
    established,
    close_wait,
    last_ack,
    fin_wait_1,
    fin_wait_2,
    closed,
};

enum class connection_event { close, syn, fin, data, ack };

enum class connection_fault {
    none,
    wrong_action, ///< a stray segment in listen is dropped instead of reset
    wrong_target, ///< the peer's FIN is acknowledged, then forgotten: still established
};

inline const char* state_name(connection_state state) {
    switch (state) {
    case connection_state::listen:
        return "listen";
    case connection_state::syn_received:
        return "syn_received";
    case connection_state::established:
        return "established";
    case connection_state::close_wait:
        return "close_wait";
    case connection_state::last_ack:
        return "last_ack";
    case connection_state::fin_wait_1:
        return "fin_wait_1";
    case connection_state::fin_wait_2:
        return "fin_wait_2";
    case connection_state::closed:
        return "closed";
    }
    return "";
}

inline std::optional<connection_event> parse_event(std::string_view word) {
    static constexpr std::pair<std::string_view, connection_event> events[] = {
        {"close", connection_event::close}, {"syn", connection_event::syn},
        {"fin", connection_event::fin},     {"data", connection_event::data},
        {"ack", connection_event::ack},
    };
    for (const auto& [name, event] : events)
        if (name == word)
            return event;
    return std::nullopt;
}

inline std::optional<connection_fault> parse_fault(std::string_view word) {
    if (word == "wrong-action")
        return connection_fault::wrong_action;
    if (word == "wrong-target")
        return connection_fault::wrong_target;
    return std::nullopt;
}

class connection {
  public:
    explicit connection(connection_fault fault = connection_fault::none) : fault_(fault) {}

    /// Handles one event; what the connection did: the segments it sent
    /// (send_syn_ack, send_ack, send_fin, send_rst) and deliver when data
    /// went up to the application.
    std::vector<std::string> handle(connection_event event) {
        std::vector<std::string> done;
        using enum connection_event;
        using enum connection_state;
        // A SYN on a synchronised connection means the peer lost it: reset.
        const bool synchronised = state_ != listen && state_ != syn_received && state_ != closed;
        if (event == syn && synchronised) {
            done.push_back("send_rst");
            state_ = closed;
            return done;
        }
        switch (state_) {
        case listen:
            if (event == close)
                state_ = closed;
            else if (event == syn) {
                done.push_back("send_syn_ack");
                state_ = syn_received;
            } else if (fault_ != connection_fault::wrong_action)
                done.push_back("send_rst"); // nothing to acknowledge, no connection to close
            break;
        case syn_received:
            if (event == close) {
                done.push_back("send_fin");
                state_ = fin_wait_1;
            } else if (event == syn) {
                done.push_back("send_syn_ack"); // our SYN-ACK was lost: again
            } else if (event == ack) {
                state_ = established;
            } else { // fin or data before the handshake is done
                done.push_back("send_rst");
                state_ = listen;
            }
            break;
        case established:
            if (event == close) {
                done.push_back("send_fin");
                state_ = fin_wait_1;
            } else if (event == fin) {
                done.push_back("send_ack");
                if (fault_ != connection_fault::wrong_target)
                    state_ = close_wait;
            } else if (event == data) {
                done.push_back("deliver");
                done.push_back("send_ack");
            }
            break;
        case close_wait: // the peer is done sending; data from it now is ignored
            if (event == close) {
                done.push_back("send_fin");
                state_ = last_ack;
            } else if (event == fin) {
                done.push_back("send_ack"); // our ACK of its FIN was lost
            }
            break;
        case last_ack:
            if (event == fin)
                done.push_back("send_ack");
            else if (event == ack)
                state_ = closed;
            break;
        case fin_wait_1: // we are done sending; the peer may still send
            if (event == fin) {
                // Both sides closed at once: ours now waits for its ACK, as in last_ack.
                done.push_back("send_ack");
                state_ = last_ack;
            } else if (event == data) {
                done.push_back("deliver");
                done.push_back("send_ack");
            } else if (event == ack) {
                state_ = fin_wait_2;
            }
            break;
        case fin_wait_2:
            if (event == fin) {
                done.push_back("send_ack");
                state_ = closed;
            } else if (event == data) {
                done.push_back("deliver");
                done.push_back("send_ack");
            }
            break;
        case closed:
            if (event != close)
                done.push_back("send_rst");
            break;
        }
        return done;
    }

    connection_state state() const { return state_; }

  private:
    connection_fault fault_;
    connection_state state_ = connection_state::listen;
};
