// The simulator panels in real windows: FLTK timeouts tick signals and press
// buttons from inside the panels' polling loops; colours are read back from
// the indicators and from the screen.

// GoogleTest first: the forms header brings X11 macros (None) that clash with it.
#include <gtest/gtest.h>

#include "ui/simulator_panels.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Values = std::vector<int>;

// Runs `action` once from inside the next polling loop.
void soon(std::function<void()> action) {
    // The timeout callback gets only a void pointer, so the function goes on the heap. The
    // callback wraps it in a unique_ptr, which frees it right after its single run.
    auto* held = new std::function<void()>(std::move(action));
    Fl::add_timeout(0.02, [](void* data) {
        std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(data));
        (*f)();
    }, held);
}

// A loop that nothing ends would hang the test: QUIT is pressed after a while.
class watchdog {
  public:
    explicit watchdog(OFD_simulator_input& panel) : panel_(panel) {
        // After 10 seconds fire is called with this watchdog. The destructor removes the timeout,
        // so a guard that has already gone out of scope is never called back.
        Fl::add_timeout(10.0, fire, this);
    }
    ~watchdog() { Fl::remove_timeout(fire, this); }

  private:
    static void fire(void* data) {
        ADD_FAILURE() << "the panel kept polling";
        // Pressing QUIT ends the polling loop in check, as QuitOrClosingTheWindowEnds shows, so
        // the test fails instead of hanging.
        static_cast<watchdog*>(data)->panel_.quit_button()->do_callback();
    }
    OFD_simulator_input& panel_;
};

struct outcome {
    // -1 means check never wrote the field.
    int init = -1;
    int quit = -1;
    Values values;
};

// `check` with `action` run from inside its loop.
outcome check_after(OFD_simulator_input& panel, std::function<void()> action, Values values = {}) {
    outcome o;
    // values goes in as the caller gives it, because check reads it and may resize it.
    o.values = std::move(values);
    // The guard and the timed action are set up before check, which polls until a button ends it;
    // the action then runs from inside that loop.
    watchdog guard(panel);
    soon(std::move(action));
    panel.check(o.init, o.quit, o.values);
    return o;
}

Values ticks(Fl_Check_Browser* browser) {
    Values v;
    for (int i = 1; i <= browser->nitems(); ++i)
        v.push_back(browser->checked(i));
    return v;
}

std::unique_ptr<OFD_simulator_input> three_signals_second_sticky() {
    auto panel = std::make_unique<OFD_simulator_input>(300);
    for (const char* name : {"s1", "s2", "s3"})
        panel->add(name);
    // Marks s2 as sticky in the second browser; the signal browser starts unticked.
    panel->sticky_browser()->checked(2, 1);
    return panel;
}

TEST(InputPanel, GoKeepsOnlyStickySignals) {
    auto panel = three_signals_second_sticky();
    const outcome first = check_after(*panel, [&] {
        panel->signal_browser()->check_all();
        panel->go_button()->do_callback();
    });
    // The values are the ticks at the moment of GO. Afterwards only the sticky s2 stays ticked.
    EXPECT_EQ(first.values, (Values{1, 1, 1}));
    EXPECT_EQ(first.init, 0);
    EXPECT_EQ(first.quit, 0);
    EXPECT_EQ(ticks(panel->signal_browser()), (Values{0, 1, 0}));

    const outcome second = check_after(*panel, [&] { panel->go_button()->do_callback(); });
    // The second GO, with nothing touched, reports exactly what the first one left.
    EXPECT_EQ(second.values, (Values{0, 1, 0}));
    EXPECT_EQ(ticks(panel->signal_browser()), (Values{0, 1, 0}));
}

TEST(InputPanel, OtherEventsKeepPolling) {
    auto panel = three_signals_second_sticky();
    // A tick queues the browser itself; the loop goes on until a button.
    const outcome o = check_after(*panel, [&] {
        panel->signal_browser()->checked(3, 1);
        panel->signal_browser()->do_callback();
        // Scheduled from inside the first action, so GO comes on a later turn of the same loop,
        // after the browser's callback has been handled without ending it.
        soon([&] { panel->go_button()->do_callback(); });
    });
    // Only s3 was ticked: the sticky mark on s2 does not tick s2 in a fresh panel.
    EXPECT_EQ(o.values, (Values{0, 0, 1}));
}

TEST(InputPanel, InitUnticksEverySignalAndKeepsStickyMarks) {
    auto panel = three_signals_second_sticky();
    const outcome o = check_after(*panel, [&] {
        panel->signal_browser()->check_all();
        panel->init_button()->do_callback();
    }, Values{7, 7, 7});
    EXPECT_EQ(o.init, 1);
    EXPECT_EQ(o.quit, 0);
    EXPECT_EQ(o.values, (Values{7, 7, 7})); // only GO writes values
    // Unlike GO, INIT clears the sticky signal's tick too, while the marks in the sticky browser
    // stay.
    EXPECT_EQ(ticks(panel->signal_browser()), (Values{0, 0, 0}));
    EXPECT_EQ(ticks(panel->sticky_browser()), (Values{0, 1, 0}));
}

TEST(InputPanel, QuitOrClosingTheWindowEnds) {
    auto panel = three_signals_second_sticky();
    const outcome quit = check_after(*panel, [&] { panel->quit_button()->do_callback(); });
    EXPECT_EQ(quit.quit, 1);
    EXPECT_EQ(quit.init, 0);
    // Hiding the window counts as QUIT.
    const outcome closed = check_after(*panel, [&] { panel->window()->hide(); });
    EXPECT_EQ(closed.quit, 1);
    EXPECT_EQ(closed.init, 0);
}

TEST(InputPanel, ValuesAreSizedByThePanel) {
    OFD_simulator_input panel(200);
    for (int i = 0; i < 300; ++i)
        panel.add("s" + std::to_string(i));
    EXPECT_EQ(panel.nbr_signals(), 300);
    EXPECT_EQ(panel.signal_browser()->nitems(), 300);
    const outcome o = check_after(panel, [&] {
        panel.signal_browser()->checked(300, 1);
        panel.go_button()->do_callback();
    }, Values{1});
    ASSERT_EQ(o.values.size(), 300u);
    EXPECT_EQ(o.values[0], 0);
    EXPECT_EQ(o.values[299], 1);
}

TEST(InputPanel, EvalShowsGivenInputsUnlessQuit) {
    OFD_simulator_input panel(200);
    for (const char* name : {"a", "b", "c"})
        panel.add(name);
    int quit = -1;
    Values short_values{0, 5}; // c is missing: false
    panel.signal_browser()->checked(3, 1);
    // eval runs no loop. The missing third value is added as 0, and the nonzero 5 shows as a tick.
    panel.eval(quit, short_values);
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(short_values, (Values{0, 5, 0}));
    EXPECT_EQ(ticks(panel.signal_browser()), (Values{0, 1, 0}));

    panel.quit_button()->do_callback();
    Values all{1, 1, 1};
    // Once QUIT has been pressed, eval reports quit and leaves the ticks as they were, not as {1,
    // 1, 1}.
    panel.eval(quit, all);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(ticks(panel.signal_browser()), (Values{0, 1, 0}));
}

struct placed {
    const char* what;
    Fl_Widget* widget;
    // x, y, w, h, compared in that order by expect_layout.
    std::array<int, 4> box;
};

void expect_layout(const std::vector<placed>& widgets) {
    for (const placed& p : widgets) {
        ASSERT_NE(p.widget, nullptr) << p.what;
        EXPECT_EQ((std::array<int, 4>{p.widget->x(), p.widget->y(), p.widget->w(), p.widget->h()}),
                  p.box)
            << p.what;
    }
}

TEST(Panels, LayoutsShiftedByTheirOffset) {
    OFD_simulator_input alone(300);
    EXPECT_EQ(alone.window()->w(), 400);
    EXPECT_EQ(alone.window()->h(), 300);
    EXPECT_STREQ(alone.window()->label(), "Inputs Pannel");
    expect_layout({{"signals", alone.signal_browser(), {10, 30, 180, 230}},
                   {"sticky", alone.sticky_browser(), {210, 30, 180, 230}},
                   {"GO", alone.go_button(), {180, 270, 60, 20}},
                   {"INIT", alone.init_button(), {10, 270, 60, 20}},
                   {"QUIT", alone.quit_button(), {330, 270, 60, 20}}});
    EXPECT_EQ(alone.go_button()->labelfont(), 8);
    EXPECT_EQ(alone.go_button()->labelsize(), 12);

    Fl_Window host(1000, 400);
    // end() stops the host from taking in later widgets automatically; the panels are handed &host
    // explicitly instead.
    host.end();
    {
        OFD_simulator_input inputs(&host, 100, 300);
        OFD_simulator_output outputs(&host, 520, 300, "Outputs");
        // Embedded at offset 100, the signals move from x 10 to 110. At offset 520 the output
        // widgets move by 520, so the names go from 20 to 540. Indicator 1 sits 16 pixels below
        // indicator 0's 34.
        expect_layout({{"signals", inputs.signal_browser(), {110, 30, 180, 230}},
                       {"GO", inputs.go_button(), {280, 270, 60, 20}},
                       {"QUIT", inputs.quit_button(), {430, 270, 60, 20}},
                       {"+", outputs.my_plus_button(), {670, 270, 20, 20}},
                       {"-", outputs.my_moins_button(), {590, 270, 20, 20}},
                       {"names", outputs.names_browser(), {540, 30, 198, 232}},
                       {"indicator 1", outputs.indicator(1), {527, 50, 10, 12}}});
        EXPECT_EQ(outputs.indicator(0)->selection_color(), 88u);
        // Building panels inside a host does not show the host.
        EXPECT_FALSE(host.shown()); // an embedded panel shows nothing
    }

    OFD_simulator_output out_alone(300, "Outputs alone");
    EXPECT_STREQ(out_alone.window()->label(), "Outputs alone");
    EXPECT_EQ(out_alone.window()->w(), 240);
    expect_layout({{"+", out_alone.my_plus_button(), {70, 270, 20, 20}},
                   {"-", out_alone.my_moins_button(), {30, 270, 20, 20}},
                   {"names", out_alone.names_browser(), {20, 30, 198, 232}},
                   {"indicator 0", out_alone.indicator(0), {7, 34, 10, 12}}});
    EXPECT_EQ(out_alone.indicator(0)->selection_color(), 255u);
}

std::vector<String> browser_lines(Fl_Browser* browser) {
    std::vector<String> lines;
    for (int i = 1; i <= browser->size(); ++i)
        lines.push_back(browser->text(i));
    return lines;
}

std::vector<String> names(int from, int to) {
    std::vector<String> out;
    for (int i = from; i <= to; ++i)
        out.push_back("out" + std::to_string(i));
    return out;
}

int visible_indicators(const OFD_simulator_output& panel) {
    int n = 0;
    // Indicators exist for one page only, and those without an output on the current page are
    // hidden.
    for (int k = 0; k < panel.lines_per_page(); ++k)
        n += panel.indicator(k)->visible() ? 1 : 0;
    return n;
}

TEST(OutputPanel, PagingOfTwentyFiveOutputs) {
    OFD_simulator_output panel(245, "Outputs");
    // (245 - 85) / 16 = 10 lines, so 25 outputs make pages 0 to 2.
    ASSERT_EQ(panel.lines_per_page(), 10);
    for (const String& name : names(0, 24))
        panel.add(name);
    // Adding leaves the panel on the last page, which holds only five names.
    EXPECT_EQ(panel.page(), 2);
    EXPECT_EQ(browser_lines(panel.names_browser()), names(20, 24));
    ASSERT_EQ(visible_indicators(panel), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(panel.indicator(k)->color(), 88u) << k;

    panel.my_moins_button()->do_callback();
    EXPECT_EQ(panel.page(), 1);
    EXPECT_EQ(browser_lines(panel.names_browser()), names(10, 19));
    EXPECT_EQ(visible_indicators(panel), 10);
    panel.previous_page();
    // The second call is made at page 0 and stays there.
    panel.previous_page();
    EXPECT_EQ(panel.page(), 0);
    EXPECT_EQ(browser_lines(panel.names_browser()), names(0, 9));
    panel.my_plus_button()->do_callback();
    panel.next_page();
    // The plus button and these calls go 0, 1, 2, and the last call stays at page 2, so paging
    // stops at both ends.
    panel.next_page();
    EXPECT_EQ(panel.page(), 2);
    EXPECT_EQ(browser_lines(panel.names_browser()), names(20, 24));
}

TEST(OutputPanel, EvalColoursTheVisibleIndicators) {
    OFD_simulator_output panel(245, "Outputs");
    for (const String& name : names(0, 2))
        panel.add(name);
    Values values{1, 0}; // the third is missing: unknown
    // A missing value is added as 2, and each value is shown as its own indicator colour.
    panel.eval(values);
    EXPECT_EQ(values, (Values{1, 0, 2}));
    const std::array<Fl_Color, 3> expected{216, 95, 88};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(panel.indicator(k)->color(), expected[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(panel.value(k), values[static_cast<std::size_t>(k)]) << k;
    }
    EXPECT_EQ(panel.indicator(0)->selection_color(), 56u);

    // On the screen as well: the pixel at each indicator's centre, read until
    // the window has been drawn.
    using rgb = std::array<int, 3>;
    std::array<rgb, 3> wanted, seen;
    for (std::size_t k = 0; k < 3; ++k) {
        unsigned char r, g, b;
        Fl::get_color(expected[k], r, g, b);
        wanted[k] = {r, g, b};
    }
    // Up to 100 tries of 0.05 s each, until drawing has put the wanted colours on screen.
    for (int tries = 0; tries < 100 && seen != wanted; ++tries) {
        Fl::wait(0.05);
        Fl::flush();
        // Makes this window current, so fl_read_image reads its pixels.
        panel.window()->make_current();
        for (int k = 0; k < 3; ++k) {
            Fl_Box* box = panel.indicator(k);
            unsigned char pixel[3] = {};
            // Offsets 5 and 6 fall at the centre of a 10 by 12 indicator.
            fl_read_image(pixel, box->x() + 5, box->y() + 6, 1, 1);
            seen[static_cast<std::size_t>(k)] = {pixel[0], pixel[1], pixel[2]};
        }
    }
    EXPECT_EQ(seen, wanted);
}

TEST(OutputPanel, LinesPerPageStayBetweenOneAnd32768) {
    // (h - 85) / 16 would be zero or negative: one line per page.
    for (int h : {100, 85, 0, -50}) {
        OFD_simulator_output panel(h, "short");
        // 100 gives 15 / 16 = 0, 85 gives 0, and 0 and -50 give negatives; each is raised to one
        // line.
        EXPECT_EQ(panel.lines_per_page(), 1) << h;
        for (const String& name : names(0, 2))
            panel.add(name);
        // With one line per page, three outputs make three pages, and the panel ends on page 2
        // showing out2 alone.
        EXPECT_EQ(panel.page(), 2) << h;
        EXPECT_EQ(browser_lines(panel.names_browser()), names(2, 2)) << h;
        panel.previous_page();
        EXPECT_EQ(browser_lines(panel.names_browser()), names(1, 1)) << h;
    }
    Fl_Window host(300, 300);
    host.end();
    // The formula would give 40000 lines; the count is capped at 32768.
    OFD_simulator_output tall(&host, 0, 16 * 40000 + 85, "tall");
    EXPECT_EQ(tall.lines_per_page(), 32768);
    EXPECT_EQ(tall.indicator(32767)->y(), 34 + 16 * 32767);
    // Past the last line there is no indicator, and the call returns null.
    EXPECT_EQ(tall.indicator(32768), nullptr);
}

TEST(OutputPanel, EmbeddedButtonsOutliveThePanelSafely) {
    Fl_Window host(300, 300);
    host.end();
    Fl_Button* plus = nullptr;
    {
        OFD_simulator_output panel(&host, 0, 245, "Outputs");
        plus = panel.my_plus_button();
    }
    // The button is still alive in the host after the panel is gone.
    plus->do_callback(); // no longer reaches the panel
    // readqueue returning the button means its callback is FLTK's default, which queues the
    // widget, so the panel's own callback is gone.
    EXPECT_EQ(Fl::readqueue(), plus);
    // The other order: the window goes first.
    auto window = std::make_unique<Fl_Window>(300, 300);
    window->end();
    OFD_simulator_output panel(window.get(), 0, 245, "Outputs");
    // The host window goes before the panel; the test only requires that both destructions finish.
    window.reset();
}

} // namespace
