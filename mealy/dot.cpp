/*
 * Converts between DOT text and named_machine in both directions. Reading runs a lexer that yields
 * one token at a time into a recursive-descent reader. The reader keeps a single lookahead token
 * in current_, numbers states, inputs and outputs as they first appear, and collects transitions
 * in a map keyed by (state, input). Only after the closing brace does it build the machine and
 * check that it is complete and has one initial state. Writing walks the machine's states and
 * transitions in index order and quotes any name DOT would not take bare, so the reader can take
 * the text back.
 */
#include "mealy/dot.h"

#include <map>
#include <utility>

namespace walkforge::mealy {

namespace {

// The kind end marks the end of the text and is also what a default-built token holds; quoted
// covers both double-quoted and HTML-like strings, since the reader treats either as an id.
enum class token_kind { end, id, quoted, arrow, undirected, open_brace, close_brace,
                        open_bracket, close_bracket, equals, semicolon, comma, colon };

struct token {
    token_kind kind = token_kind::end;
    std::string text; ///< an id's value, quotes and escapes undone
    // The line on which the token starts; error messages report it.
    int line = 1;
};

// Bytes of 0x80 and above count as letters, so UTF-8 names lex as one bare id without being
// decoded.
bool id_start(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}
bool id_char(unsigned char c) { return id_start(c) || (c >= '0' && c <= '9'); }
bool digit(unsigned char c) { return c >= '0' && c <= '9'; }

/// The DOT language's tokens; comments and `#` lines skipped.
class lexer {
  public:
    // Only a view is kept, so the text must outlive the lexer.
    explicit lexer(std::string_view text) : text_(text) {}

    /// The next token; false with `error` set on a character DOT has no use for.
    bool next(token& t, std::string& error) {
        // Blanks and comments go first, so the token's line is the one it starts on rather than
        // where the previous token ended.
        skip_blanks();
        // Reset so no text from an earlier call survives; at the end of input the result is kind
        // end with empty text.
        t = token{};
        t.line = line_;
        if (at_ >= text_.size())
            return true;
        const unsigned char c = static_cast<unsigned char>(text_[at_]);
        auto single = [&](token_kind k) {
            ++at_;
            t.kind = k;
            return true;
        };
        switch (c) {
        case '{': return single(token_kind::open_brace);
        case '}': return single(token_kind::close_brace);
        case '[': return single(token_kind::open_bracket);
        case ']': return single(token_kind::close_bracket);
        case '=': return single(token_kind::equals);
        case ';': return single(token_kind::semicolon);
        case ',': return single(token_kind::comma);
        case ':': return single(token_kind::colon);
        case '"': return quoted(t, error);
        case '<': return html(t, error);
        default: break;
        }
        // '->' and '--' are tried before numerals, since both begin with the minus a negative
        // number also starts with.
        if (c == '-' && at_ + 1 < text_.size() && (text_[at_ + 1] == '>' || text_[at_ + 1] == '-')) {
            t.kind = text_[at_ + 1] == '>' ? token_kind::arrow : token_kind::undirected;
            at_ += 2;
            return true;
        }
        // A bare id either starts with a letter, underscore or high byte and may go on with
        // digits, or it is a numeral.
        if (id_start(c) || digit(c) || c == '-' || c == '.') {
            const std::size_t first = at_;
            if (id_start(c)) {
                while (at_ < text_.size() && id_char(static_cast<unsigned char>(text_[at_])))
                    ++at_;
            } else {
                // A numeral: an optional minus, digits with at most one full stop.
                if (text_[at_] == '-')
                    ++at_;
                // stop records that a full stop was taken; a second one ends the numeral, so
                // "-1.5.2" lexes as "-1.5" followed by ".2".
                bool stop = false;
                while (at_ < text_.size() &&
                       (digit(static_cast<unsigned char>(text_[at_])) || (text_[at_] == '.' && !stop))) {
                    stop = stop || text_[at_] == '.';
                    ++at_;
                }
            }
            t.kind = token_kind::id;
            t.text.assign(text_.substr(first, at_ - first));
            // A minus or full stop with no digit is no numeral, e.g. "a - b" fails on the lone
            // "-".
            if (t.text == "-" || t.text == "." || t.text == "-.") {
                error = "unexpected '" + t.text + "'";
                return false;
            }
            return true;
        }
        error = "unexpected character '" + std::string(1, static_cast<char>(c)) + "'";
        return false;
    }

  private:
    // Counts line breaks, including those inside block comments, so line_ stays right; an unclosed
    // block comment runs to the end of the text.
    void skip_blanks() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
                ++at_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++at_;
            } else if (c == '#' && line_start()) {
                skip_line();
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
                skip_line();
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
                at_ += 2;
                while (at_ < text_.size() && text_.compare(at_, 2, "*/") != 0) {
                    if (text_[at_] == '\n')
                        ++line_;
                    ++at_;
                }
                at_ = std::min(text_.size(), at_ + 2);
            } else {
                return;
            }
        }
    }

    // Looks back over spaces and tabs from at_; true when that reaches the start of the text or a
    // line break.
    bool line_start() const {
        std::size_t k = at_;
        while (k > 0 && (text_[k - 1] == ' ' || text_[k - 1] == '\t'))
            --k;
        return k == 0 || text_[k - 1] == '\n';
    }

    // Stops on the line break without consuming it, so skip_blanks still counts it.
    void skip_line() {
        while (at_ < text_.size() && text_[at_] != '\n')
            ++at_;
    }

    /// A quoted string: `\"` is a quote, `\\` a backslash, a backslash before
    /// a line break continues the line; any other backslash stays.
    bool quoted(token& t, std::string& error) {
        t.kind = token_kind::quoted;
        // Steps over the opening quote.
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            // A backslash that ends the text is kept as an ordinary character, and the check after
            // the loop then reports the string unclosed.
            if (c == '\\' && at_ < text_.size()) {
                const char e = text_[at_];
                if (e == '"' || e == '\\') {
                    c = e;
                    ++at_;
                } else if (e == '\n') {
                    ++line_;
                    ++at_;
                    continue;
                }
            }
            // Line breaks kept inside the string are counted so later tokens report their lines
            // right.
            if (c == '\n')
                ++line_;
            t.text.push_back(c);
        }
        // Leaving the loop without a closing quote means the text ran out.
        if (at_ >= text_.size()) {
            error = "a quoted string is not closed";
            return false;
        }
        ++at_;
        return true;
    }

    /// An HTML-like string, its angle brackets balanced; kept as written.
    bool html(token& t, std::string& error) {
        // Tagged as quoted so the reader accepts it wherever an id may stand.
        t.kind = token_kind::quoted;
        int depth = 0;
        const std::size_t first = at_;
        // Starts on the opening '<', so depth is at least one after the first pass; e.g.
        // "<<b>x</b>>" climbs to 2, returns to 0 on its last '>', and keeps "<b>x</b>".
        do {
            if (at_ >= text_.size()) {
                error = "an HTML string is not closed";
                return false;
            }
            if (text_[at_] == '<')
                ++depth;
            else if (text_[at_] == '>')
                --depth;
            else if (text_[at_] == '\n')
                ++line_;
            ++at_;
        } while (depth > 0);
        // Drops the outermost '<' and '>'; at_ is already past the closing one.
        t.text.assign(text_.substr(first + 1, at_ - first - 2));
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

// Compares an id token with a lowercase word, folding ASCII capitals only, so "DiGraph" matches
// "digraph"; quoted tokens never match, which lets a quoted "graph" name a node.
bool keyword(const token& t, const char* word) {
    if (t.kind != token_kind::id)
        return false;
    std::size_t k = 0;
    for (; word[k] != '\0'; ++k) {
        if (k >= t.text.size())
            return false;
        char c = t.text[k];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[k])
            return false;
    }
    // The whole word matched; equal length rules out ids that merely begin with it, such as
    // "nodes".
    return k == t.text.size();
}

// Quoted and HTML strings serve as ids just as bare names do.
bool is_id(const token& t) { return t.kind == token_kind::id || t.kind == token_kind::quoted; }

// Strips spaces, tabs, carriage returns and line breaks at both ends, e.g. " a b " gives "a b"; an
// all-blank string gives an empty one.
std::string trimmed(std::string_view s) {
    const char* blanks = " \t\r\n";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return std::string(s.substr(first, s.find_last_not_of(blanks) - first + 1));
}

// A prefix test: any id beginning "__start", such as "__start0", marks the initial state.
bool start_marker(const std::string& id) { return id.rfind("__start", 0) == 0; }

/// Reads the statements and builds the machine as it goes.
class reader {
  public:
    explicit reader(std::string_view text) : lex_(text) {}

    // All statements are parsed first and finish builds the machine afterwards, so a missing
    // transition is found only once the whole file is read.
    std::optional<named_machine> read(std::string& error) {
        if (!parse() || !finish()) {
            // A line of 0 means the failure concerns the whole graph, so no "line N: " prefix is
            // added.
            error = error_line_ > 0 ? "line " + std::to_string(error_line_) + ": " + error_ : error_;
            return std::nullopt;
        }
        return std::move(result_);
    }

  private:
    // Returns false so callers can write return fail(...).
    bool fail(std::string message, int line) {
        error_ = std::move(message);
        error_line_ = line;
        return false;
    }
    // Blames the token under the cursor.
    bool fail(std::string message) { return fail(std::move(message), current_.line); }

    // The lexer writes its message straight into error_; the line comes from the token it had
    // begun, which it set before failing.
    bool advance() {
        if (lex_.next(current_, error_))
            return true;
        error_line_ = current_.line;
        return false;
    }

    // Consumes the token only when it has kind k.
    bool expect(token_kind k, const char* what) {
        if (current_.kind != k)
            return fail(std::string("expected ") + what);
        return advance();
    }

    bool parse() {
        if (!advance())
            return false;
        // An optional 'strict' is skipped; it changes nothing in what is read.
        if (keyword(current_, "strict") && !advance())
            return false;
        // 'graph' is refused by name so the message says why, ahead of the generic demand for
        // 'digraph'.
        if (keyword(current_, "graph"))
            return fail("an undirected graph is no Mealy machine");
        if (!keyword(current_, "digraph"))
            return fail("expected 'digraph'");
        if (!advance())
            return false;
        // The graph's own name, if present, is read and dropped.
        if (is_id(current_) && !advance())
            return false;
        if (!expect(token_kind::open_brace, "'{'"))
            return false;
        // Each statement consumes at least one token or fails, so this loop always ends.
        while (current_.kind != token_kind::close_brace) {
            if (current_.kind == token_kind::end)
                return fail("the graph is not closed by '}'");
            if (!statement())
                return false;
        }
        if (!advance())
            return false;
        // Only the end token may follow the closing brace.
        if (current_.kind != token_kind::end)
            return fail("text after the graph's closing '}'");
        return true;
    }

    /// `[a=b, c=d][e=f]`: the attributes, last value kept.
    bool attributes(std::map<std::string, std::string>& out) {
        // Any number of bracket lists may follow each other; an attribute without '=' counts as
        // "true", and a later value for the same name replaces the earlier one in out.
        while (current_.kind == token_kind::open_bracket) {
            if (!advance())
                return false;
            while (current_.kind != token_kind::close_bracket) {
                if (!is_id(current_))
                    return fail("expected an attribute name or ']'");
                const std::string name = current_.text;
                if (!advance())
                    return false;
                std::string value = "true";
                if (current_.kind == token_kind::equals) {
                    if (!advance())
                        return false;
                    if (!is_id(current_))
                        return fail("expected the value of attribute '" + name + "'");
                    value = current_.text;
                    if (!advance())
                        return false;
                }
                out[name] = value;
                // Commas and semicolons between attributes are optional.
                if ((current_.kind == token_kind::comma || current_.kind == token_kind::semicolon) &&
                    !advance())
                    return false;
            }
            // Consumes the closing ']'.
            if (!advance())
                return false;
        }
        return true;
    }

    /// A node id, its port (`:port`, `:port:compass`) read and dropped.
    bool node_id(token& id) {
        // Subgraphs, whether opened by keyword or by a bare '{', are refused rather than skipped.
        if (keyword(current_, "subgraph") || current_.kind == token_kind::open_brace)
            return fail("subgraphs are not read");
        if (!is_id(current_))
            return fail("expected a node id");
        id = current_;
        if (!advance())
            return false;
        // At most two ':' parts are taken, a port and a compass point; a third ':' is left in
        // place and later fails as no node id.
        for (int k = 0; k < 2 && current_.kind == token_kind::colon; ++k) {
            if (!advance())
                return false;
            if (!is_id(current_))
                return fail("expected a port after ':'");
            if (!advance())
                return false;
        }
        return true;
    }

    bool statement() {
        // An empty statement.
        if (current_.kind == token_kind::semicolon)
            return advance();
        std::map<std::string, std::string> attrs;
        // Default attribute statements are read and their attributes dropped.
        if (keyword(current_, "graph") || keyword(current_, "node") || keyword(current_, "edge")) {
            if (!advance())
                return false;
            return attributes(attrs) && end_statement();
        }
        token from;
        if (!node_id(from))
            return false;
        // 'id = id' sets a graph attribute, which the machine has no use for.
        if (current_.kind == token_kind::equals) { // a graph attribute
            if (!advance())
                return false;
            if (!is_id(current_))
                return fail("expected a value after '='");
            return advance() && end_statement();
        }
        if (current_.kind == token_kind::undirected)
            return fail("'--' joins nodes of an undirected graph; a Mealy machine's edges are '->'");
        // A node statement gives the node its number now, in order of first mention; a start
        // marker never becomes a state.
        if (current_.kind != token_kind::arrow) {
            if (!start_marker(from.text))
                state(from.text);
            return attributes(attrs) && end_statement();
        }
        if (!advance())
            return false;
        token to;
        if (!node_id(to))
            return false;
        // One arrow per statement: "a -> b -> c" is refused.
        if (current_.kind == token_kind::arrow)
            return fail("an edge chain: write each transition as its own edge");
        // The line is taken from the source before the attributes are read, so errors point where
        // the edge begins.
        const int line = from.line;
        if (!attributes(attrs))
            return false;
        if (!edge(from.text, to.text, attrs, line))
            return false;
        return end_statement();
    }

    bool end_statement() {
        if (current_.kind == token_kind::semicolon)
            return advance();
        return true;
    }

    // Returns the state's number, giving a new name the next free one, e.g. the third distinct
    // name gets 2.
    int state(const std::string& name) {
        const auto [it, added] = state_ids_.emplace(name, static_cast<int>(result_.states.size()));
        if (added)
            result_.states.push_back(name);
        return it->second;
    }

    // The same first-use numbering for inputs and for outputs, each with its own map and name
    // list.
    static int intern(std::map<std::string, int>& ids, std::vector<std::string>& names,
                      const std::string& name) {
        const auto [it, added] = ids.emplace(name, static_cast<int>(names.size()));
        if (added)
            names.push_back(name);
        return it->second;
    }

    bool edge(const std::string& from, const std::string& to,
              const std::map<std::string, std::string>& attrs, int line) {
        // Checked first, so an edge between two start markers is refused too.
        if (start_marker(to)) {
            return fail("an edge into the start marker " + to, line);
        }
        if (start_marker(from)) {
            // The target becomes a state even if no other edge names it; repeating the same start
            // edge is accepted, a different target is not.
            const int s = state(to);
            if (initial_ >= 0 && initial_ != s) {
                return fail("a second initial state, " + to + " (the first is " +
                                result_.states[static_cast<std::size_t>(initial_)] + ")",
                            line);
            }
            initial_ = s;
            return true;
        }
        // Start edges need no label; every other edge must carry one.
        const auto label = attrs.find("label");
        if (label == attrs.end()) {
            return fail("the edge " + from + " -> " + to + " has no label \"INPUT / OUTPUT\"", line);
        }
        // Splits at the first '/', so "a / b / c" reads input "a" and output "b / c"; each side is
        // trimmed.
        const std::size_t slash = label->second.find('/');
        if (slash == std::string::npos) {
            return fail("the label \"" + label->second + "\" is not \"INPUT / OUTPUT\": it has no '/'",
                        line);
        }
        const std::string input = trimmed(std::string_view(label->second).substr(0, slash));
        const std::string output = trimmed(std::string_view(label->second).substr(slash + 1));
        // An empty output is accepted, so "a /" gives output "", but the input must be named.
        if (input.empty()) {
            return fail("the label \"" + label->second + "\" names no input before its '/'", line);
        }
        // The source is numbered before the target, which fixes the order when both ends are new.
        const int s = state(from), d = state(to);
        const int i = intern(input_ids_, result_.inputs, input);
        const int o = intern(output_ids_, result_.outputs, output);
        // Keyed by (source, input); a second edge on the same pair is refused even when it agrees
        // with the first.
        if (!edges_.emplace(std::make_pair(s, i), std::make_pair(d, o)).second)
            return fail("state " + from + " has a second transition on input " + input, line);
        return true;
    }

    bool finish() {
        if (result_.states.empty())
            return fail("the graph has no state", 0);
        if (initial_ < 0)
            return fail("no initial state: no edge from a __start node", 0);
        const int n = static_cast<int>(result_.states.size());
        // Every input seen on any edge must be defined in every state.
        const int k = static_cast<int>(result_.inputs.size());
        result_.m = machine(n, k);
        result_.m.set_initial(initial_);
        // With n states and k inputs exactly n*k distinct edges must exist, e.g. 2 states and 2
        // inputs need 4.
        for (int s = 0; s < n; ++s)
            for (int i = 0; i < k; ++i) {
                const auto e = edges_.find({s, i});
                if (e == edges_.end())
                    return fail("state " + result_.states[static_cast<std::size_t>(s)] +
                                " has no transition on input " +
                                result_.inputs[static_cast<std::size_t>(i)] +
                                ": the machine must be complete",
                                0);
                result_.m.set(s, i, e->second.first, e->second.second);
            }
        return true;
    }

    lexer lex_;
    token current_;
    std::string error_;
    int error_line_ = 0;
    named_machine result_;
    std::map<std::string, int> state_ids_, input_ids_, output_ids_;
    std::map<std::pair<int, int>, std::pair<int, int>> edges_;
    int initial_ = -1;
};

/// An id as DOT takes it: bare when it is a plain name that is no keyword,
/// quoted otherwise.
std::string dot_id(const std::string& name) {
    // A run of decimal digits is a DOT numeral and may stay bare; an empty name is no numeral.
    bool numeral = !name.empty();
    for (char c : name)
        numeral = numeral && digit(static_cast<unsigned char>(c));
    if (numeral)
        return name;
    // A bare name must start with a letter or underscore and hold only ASCII letters, digits and
    // underscores; bytes of 0x80 and above force quotes here although the lexer would accept them.
    bool plain = !name.empty() && id_start(static_cast<unsigned char>(name[0]));
    for (char c : name)
        plain = plain && id_char(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80;
    // Keywords match regardless of case, so "Node" is quoted as well.
    for (const char* k : {"node", "edge", "graph", "digraph", "subgraph", "strict"})
        plain = plain && !keyword(token{token_kind::id, name, 0}, k);
    if (plain)
        return name;
    // Escapes only quotes and backslashes, the two escapes the lexer undoes.
    std::string out = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Always yields a double-quoted string, e.g. s0 gives "s0" and 12 gives "12"; an empty name comes
// back from dot_id as a pair of quotes, so front() has a character to read.
std::string quoted_text(const std::string& text) {
    std::string id = dot_id(text);
    return id.front() == '"' ? id : "\"" + id + "\"";
}

} // namespace

std::optional<named_machine> read_dot(std::string_view text, std::string& error) {
    return reader(text).read(error);
}

std::string write_dot(const named_machine& nm) {
    // The graph is named g; the reader drops the name.
    std::string out = "digraph g {\n\n";
    for (const std::string& s : nm.states)
        out += "\t" + dot_id(s) + " [shape=\"circle\" label=" + quoted_text(s) + "];\n";
    for (int s = 0; s < nm.m.states(); ++s)
        for (int i = 0; i < nm.m.inputs(); ++i) {
            // The spaces around '/' are trimmed away again by the reader.
            const std::string label = nm.inputs[static_cast<std::size_t>(i)] + " / " +
                                      nm.outputs[static_cast<std::size_t>(nm.m.output(s, i))];
            out += "\t" + dot_id(nm.states[static_cast<std::size_t>(s)]) + " -> " +
                   dot_id(nm.states[static_cast<std::size_t>(nm.m.next(s, i))]) +
                   " [label=" + quoted_text(label) + "];\n";
        }
    // __start0 is declared with an empty label and no shape so it draws as nothing; its edge is
    // written only when a state exists to point at.
    out += "\n__start0 [label=\"\" shape=\"none\"];\n";
    if (nm.m.states() > 0)
        out += "__start0 -> " + dot_id(nm.states[static_cast<std::size_t>(nm.m.initial())]) + ";\n";
    out += "}\n";
    return out;
}

} // namespace walkforge::mealy
