// The dialogs in real windows: an FLTK timeout finds each dialog, reads what
// it shows and answers it the way a user would.

// GoogleTest first: the forms header brings X11 macros (None) that clash with it.
#include <gtest/gtest.h>

#include "ui/detail/formspp_text.h"
#include "ui/formspp.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/forms.H>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

using formspp_detail::literal_label;
using Step = std::function<void(Fl_Window*)>;

// Answers the next modal windows, one step each, from inside the event loop.
// A dialog that never appears fails the test instead of hanging it.
class Driver {
  public:
    // The first tick comes 0.05 s after construction and only runs once the code under test enters
    // FLTK's event loop. So each test builds the Driver before calling the dialog function, and
    // the steps list the dialogs in the order they will open.
    explicit Driver(std::vector<Step> steps) : steps_(std::move(steps)) {
        Fl::add_timeout(0.05, tick, this);
    }
    // Removing the timeout keeps a pending tick from reaching this Driver after it is gone. The
    // count check catches dialogs that were expected but never opened, because then fewer steps
    // ran than were given.
    ~Driver() {
        Fl::remove_timeout(tick, this);
        EXPECT_EQ(next_, steps_.size()) << "a dialog did not appear";
    }

  private:
    // Runs every 0.05 s. A shown first window that was not the one answered last gets the next
    // step. Otherwise a counter grows, and after 200 empty ticks (about 10 s) the test fails
    // instead of blocking forever. Rescheduling stops once every step has run, or after such a
    // failure.
    static void tick(void* data) {
        auto* self = static_cast<Driver*>(data);
        Fl_Window* window = Fl::first_window();
        // Comparing with last_ keeps a window that a step left open, such as a message window
        // whose "save" opened a chooser, from being answered twice.
        if (window && window->shown() && window != self->last_) {
            self->steps_[self->next_++](window);
            // A dialog answered and hidden may come back as the next one.
            self->last_ = window->shown() ? window : nullptr;
            // Each dialog gets its own 200-tick allowance, counted from the last answer.
            self->waited_ = 0;
        } else if (++self->waited_ > 200) {
            ADD_FAILURE() << "no dialog to answer";
            // Hiding the window lets the modal call return so the test can go on and report the
            // failure.
            if (window)
                window->hide();
            return;
        }
        if (self->next_ < self->steps_.size())
            Fl::repeat_timeout(0.05, tick, data);
    }

    // One step per expected dialog, in the order they open.
    std::vector<Step> steps_;
    // Index of the next step; at the end it is also the number of dialogs answered.
    std::size_t next_ = 0;
    // The window answered last, kept only while it is still shown; null lets a hidden window that
    // is shown again count as a new dialog.
    Fl_Window* last_ = nullptr;
    // Ticks since the last answer.
    int waited_ = 0;
};

// Looks only at the window's direct children, not inside nested groups, and gives the first one of
// type W that is visible and passes the predicate, or null. With no predicate, any visible W
// matches.
template <typename W>
W* find_child(
    Fl_Window* window, const std::function<bool(W*)>& wanted = [](W*) { return true; }) {
    for (int i = 0; i < window->children(); ++i)
        if (auto* w = dynamic_cast<W*>(window->child(i)); w && w->Fl_Widget::visible() && wanted(w))
            return w;
    return nullptr;
}

// The message a toolkit dialog shows: its one labelled plain box besides the icon.
String shown_text(Fl_Window* window) {
    for (int i = 0; i < window->children(); ++i) {
        Fl_Widget* w = window->child(i);
        if (w == fl_message_icon() || dynamic_cast<Fl_Button*>(w) || dynamic_cast<Fl_Input_*>(w))
            continue;
        if (w->label())
            return w->label();
    }
    return "<none>";
}

// The label must match exactly. The ASSERT only leaves press on failure; the test then fails when
// the Driver checks its count. Calling the callback does what a click on the button would.
void press(Fl_Window* window, const char* label) {
    auto* button = find_child<Fl_Button>(
        window, [&](Fl_Button* b) { return b->label() && String(b->label()) == label; });
    ASSERT_NE(button, nullptr) << "no button " << label;
    button->do_callback();
}

// The lambda copies the pointers, so the strings they point to must outlive the Driver. It reads
// the input's preset value into offered before overwriting it with typed. A null typed leaves the
// preset in place, and a dialog with no input skips both.
Step answer(String* seen, const char* button, const char* typed = nullptr,
            String* offered = nullptr) {
    return [=](Fl_Window* window) {
        *seen = shown_text(window);
        if (auto* input = find_child<Fl_Input>(window)) {
            if (offered)
                *offered = input->value();
            if (typed)
                input->value(typed);
        }
        press(window, button);
    };
}

// The window's pixels as 0xRRGGBB, row by row.
std::vector<int> pixels_of(Fl_Window* window) {
    // fl_read_image reads from the current drawing surface, so the window must be made current
    // first.
    window->make_current();
    // A null buffer makes fl_read_image allocate one of 3 bytes per pixel (no alpha), row by row,
    // which the unique_ptr frees.
    std::unique_ptr<uchar[]> rgb(fl_read_image(nullptr, 0, 0, window->w(), window->h()));
    std::vector<int> pixels(static_cast<std::size_t>(window->w()) * window->h());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
    return pixels;
}

// The pixels of a window built by the caller, once shown and drawn.
std::vector<int> drawn_pixels(Fl_Window& window) {
    // Ends the window's group, which closes it to widgets created after this point; widgets the
    // caller constructed before it are already its children.
    window.end();
    window.show();
    // Waits until the window is mapped; Fl::check then handles the pending draw, so the pixels
    // read are the widget's drawing and not an empty window.
    window.wait_for_expose();
    Fl::check();
    std::vector<int> pixels = pixels_of(&window);
    window.hide();
    return pixels;
}

// Whether FLTK draws the label (with its '@' symbols, as labels are drawn)
// exactly as it draws the text taken as plain characters. Only the text's first
// line may begin with '@': FLTK's plain drawing stops at such a line.
bool draws_as_text(const String& label, const String& text) {
    // The top 60 rows draw the label with '@' symbols enabled (last argument 1), and the bottom 60
    // draw the text with symbols off. Both use the same font, colour and left alignment, so equal
    // halves mean the two look identical.
    struct Both : Fl_Widget {
        String label, text;
        Both(String l, String t) : Fl_Widget(0, 0, 400, 120), label(l), text(t) {}
        void draw() override {
            fl_color(FL_WHITE);
            fl_rectf(0, 0, 400, 120);
            fl_color(FL_BLACK);
            fl_font(FL_HELVETICA, 14);
            fl_draw(label.c_str(), 0, 0, 400, 60, FL_ALIGN_TOP_LEFT, nullptr, 1);
            fl_draw(text.c_str(), 0, 60, 400, 60, FL_ALIGN_TOP_LEFT, nullptr, 0);
        }
    };
    Fl_Window window(400, 120);
    Both both(label, text);
    const std::vector<int> pixels = drawn_pixels(window);
    // 400 × 120 = 48000 pixels, so half is 24000: the top 60 rows, compared pixel for pixel with
    // the bottom 60.
    const std::size_t half = pixels.size() / 2;
    return std::equal(pixels.begin(), pixels.begin() + half, pixels.begin() + half);
}

class Gui : public ::testing::Test {
  protected:
    // Skipping rather than failing lets the suite run on machines without a display.
    void SetUp() override {
        if (!formspp_has_display())
            GTEST_SKIP() << "needs an X display (xvfb-run)";
    }
};

TEST_F(Gui, MessagesShowTheirTextLiterally) {
    // One slot per dialog, in the order the four calls open them.
    String seen[4];
    Driver driver({answer(&seen[0], fl_close), answer(&seen[1], fl_close),
                   answer(&seen[2], fl_close), answer(&seen[3], fl_close)});
    const String message = "@-> file 100%s %d@v2.vorn\nsecond line@";
    fl_show_Smessages(message);
    fl_show_Salert("alert %n");
    fl_show_Smessage3("ERREUR", "", "no initial transition in lift@v2.vorn");
    fl_show_ms();
    // The dialog must show the message passed through literal_label; draws_as_text then checks
    // that this label looks on screen like the raw message.
    EXPECT_EQ(seen[0], literal_label(message));
    EXPECT_TRUE(draws_as_text(seen[0], message)) << seen[0];
    EXPECT_EQ(seen[1], "alert %n");
    EXPECT_EQ(seen[2], literal_label("ERREUR\n\nno initial transition in lift@v2.vorn"));
    EXPECT_EQ(seen[3], "walkforge, written by the walkforge authors\n\nthe walkforge project");
    // An '@' left as it is would hide the text after it.
    EXPECT_FALSE(draws_as_text(message, message));
}

TEST_F(Gui, QuestionGivesOneForYesAndZeroForNo) {
    String seen[2];
    Driver driver({answer(&seen[0], fl_yes), answer(&seen[1], fl_no)});
    // OK answered with the yes button gives 1; the '%' comes through unchanged, while the '@' in
    // the second prompt is shown escaped.
    EXPECT_EQ(fl_show_Squestion("Quit 100%?", 0), 1);
    EXPECT_EQ(fl_show_Squestion("Really@home?"), 0);
    EXPECT_EQ(seen[0], "Quit 100%?");
    EXPECT_EQ(seen[1], literal_label("Really@home?"));
}

TEST_F(Gui, InputGivesTypedTextOrEmptyOnCancel) {
    String seen[3], offered[3];
    // The cancelled answer types text that must not come back: cancel gives "" whatever was typed,
    // as OK on an emptied field does.
    Driver driver({answer(&seen[0], fl_ok, "walk %s", &offered[0]),
                   answer(&seen[1], fl_ok, "", &offered[1]),
                   answer(&seen[2], fl_cancel, "ignored", &offered[2])});
    EXPECT_EQ(fl_show_Sinput("Name %d:", "lift"), "walk %s");
    EXPECT_EQ(fl_show_Sinput("Empty:", "x"), "");
    EXPECT_EQ(fl_show_Sinput("@Cancel:", "kept@v2"), "");
    EXPECT_EQ(seen[0], "Name %d:");
    EXPECT_EQ(seen[2], literal_label("@Cancel:"));
    EXPECT_EQ(offered[0], "lift");
    EXPECT_EQ(offered[2], "kept@v2");
}

// Every int dialog starts at 7. Leading blanks and trailing words are accepted (" -5 steps" gives
// -5). Text with no number, a value past int's range, an empty field, or cancel all give back 7.
TEST_F(Gui, NumberBoxesReadWhatIsTypedOrKeepTheValue) {
    struct Case {
        const char* button;
        const char* typed;
        int expected;
    } ints[] = {
        {fl_ok, "42", 42},         {fl_ok, " -5 steps", -5}, {fl_ok, "abc", 7},
        {fl_ok, "99999999999", 7}, {fl_ok, "", 7},           {fl_cancel, "13", 7},
    };
    std::vector<Step> steps;
    // All int dialogs write to one int_seen, so only the last dialog's text is checked below;
    // offered has a slot per case.
    String int_seen, seen, offered[std::size(ints)];
    for (std::size_t i = 0; i < std::size(ints); ++i)
        steps.push_back(answer(&int_seen, ints[i].button, ints[i].typed, &offered[i]));
    String double_offered;
    steps.push_back(answer(&seen, fl_ok, "2.25", &double_offered));
    // "1e999" is not a finite double, so the dialog keeps its 1.5; cancel on the last one keeps
    // -0.25.
    steps.push_back(answer(&seen, fl_ok, "1e999", &double_offered));
    steps.push_back(answer(&seen, fl_cancel, "3", &double_offered));

    Driver driver(std::move(steps));
    for (std::size_t i = 0; i < std::size(ints); ++i) {
        EXPECT_EQ(fl_show_int("Diameter@1:", 7), ints[i].expected) << '"' << ints[i].typed << '"';
        EXPECT_EQ(offered[i], "7");
    }
    EXPECT_EQ(fl_show_double("Ratio:", 1.5), 2.25);
    // The preset is offered with six decimals, as %f would print it.
    EXPECT_EQ(double_offered, "1.500000");
    EXPECT_EQ(fl_show_double(String("Ratio:"), 1.5), 1.5);
    EXPECT_EQ(fl_show_double("Ratio:", -0.25), -0.25);
    EXPECT_EQ(int_seen, literal_label("Diameter@1:"));
    EXPECT_EQ(seen, "Ratio:");
}

// FLTK browser lines are numbered from 1 to size(); with no browser in the window the result is
// empty.
std::vector<String> browser_lines(Fl_Window* window) {
    std::vector<String> lines;
    auto* browser = find_child<Fl_Browser>(window);
    if (!browser)
        return lines;
    for (int i = 1; i <= browser->size(); ++i)
        lines.push_back(browser->text(i));
    return lines;
}

// A final newline adds no empty line, but empty text still gives one empty line. A line starting
// with '@' is shown behind FLTK's "@." prefix, which makes the browser draw the rest unformatted.
// The window is 6 pixels per column plus 10, so 80 columns give 490.
TEST_F(Gui, BigMessagesShowOneLinePerTextLine) {
    struct Case {
        String text;
        std::vector<String> lines;
    } cases[] = {
        {"one\ntwo\nthree\n", {"one", "two", "three"}},
        {"", {""}},
        {"a\n\n@b 50%\n@\n", {"a", "", "@.@b 50%", "@.@"}},
        {"last", {"last"}},
    };
    for (const auto& c : cases) {
        std::vector<String> lines;
        String title;
        int width = 0;
        // A fresh Driver per case, so its step-count check runs at the end of each iteration.
        Driver driver({[&](Fl_Window* window) {
            lines = browser_lines(window);
            title = window->label();
            width = window->w();
            press(window, "Quit");
        }});
        fl_show_Sbigmessages(c.text, 80);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(title, "Messages");
        EXPECT_EQ(width, 6 * 80 + 10);
    }
}

TEST_F(Gui, BigMessagesWidthStaysWithinTheScreenCoordinates) {
    // Zero and negative widths give 10 pixels, as for 0 columns. INT_MAX gives 30010, as for 5000
    // columns (6 × 5000 + 10), rather than overflowing 6 × INT_MAX.
    for (auto [width, pixels] : {std::pair{0, 10}, {-40, 10}, {INT_MAX, 30010}}) {
        int shown = 0;
        Driver driver({[&](Fl_Window* window) {
            shown = window->w();
            press(window, "Quit");
        }});
        fl_show_Sbigmessages("wide", width);
        EXPECT_EQ(shown, pixels) << "width " << width;
    }
}

TEST_F(Gui, BigMessagesShowFormatCodesAsText) {
    // Read as codes, these lines would be drawn red and large, and the
    // impossible font sizes would end the process.
    int red = -1, white = 0;
    Driver driver({[&](Fl_Window* window) {
        // The window must be mapped and flushed before its pixels are read, or the read would see
        // nothing drawn yet.
        window->wait_for_expose();
        Fl::flush();
        const std::vector<int> pixels = pixels_of(window);
        red = static_cast<int>(std::count(pixels.begin(), pixels.end(), 0xff0000));
        white = static_cast<int>(std::count(pixels.begin(), pixels.end(), 0xffffff));
        press(window, "Quit");
    }});
    fl_show_Sbigmessages("@C1@lred\n@S-5small\n@S99999999999huge\nplain @C1 mid\n", 60);
    EXPECT_EQ(red, 0);
    // More than 90000 white pixels shows the browser's white area was drawn; without this a blank
    // read would pass the red check.
    EXPECT_GT(white, 360 * 500 / 2) << "the browser was not drawn";
}

TEST_F(Gui, BigMessagesCloseThroughTheFrameLikeQuit) {
    bool closed = false;
    Driver driver({[&](Fl_Window* window) {
        closed = true;
        // Sends the close event the window frame's close button would, instead of pressing Quit.
        Fl::handle(FL_CLOSE, window);
    }});
    fl_show_Sbigmessages("close me", 40);
    EXPECT_TRUE(closed);
    // No modal window is left behind after the close.
    EXPECT_EQ(Fl::modal(), nullptr);
}

TEST_F(Gui, BigMessagesSaveWritesTheTextByteForByte) {
    // The process id in the name keeps concurrent test runs from sharing a directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("formspp_save_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const String path = (dir / "saved.txt").string();
    // Blank line, '%', tab and CR LF must all reach the file unchanged.
    const String text = "first\n\nthird 100%\tend\r\nlast line\n";
    String chooser_title;
    {
        // The steps are: press save on the message window; answer the chooser; then, with the
        // chooser hidden, the message window is shown again and not last_, so it gets Quit.
        Driver driver({
            [&](Fl_Window* window) { press(window, "save"); },
            [&](Fl_Window* window) {
                chooser_title = window->label();
                // The test relies on the chooser's window carrying the chooser as its user data.
                // Setting a value and hiding stands in for choosing a file and confirming.
                auto* chooser = static_cast<Fl_File_Chooser*>(window->user_data());
                chooser->value(path.c_str());
                chooser->hide();
            },
            [&](Fl_Window* window) { press(window, "Quit"); },
        });
        // The inner block ends the Driver, and with it the step check, before the file is read.
        fl_show_Sbigmessages(text, 60);
    }
    EXPECT_EQ(chooser_title, "save message");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream saved;
    saved << in.rdbuf();
    EXPECT_EQ(saved.str(), text);
    std::filesystem::remove_all(dir);
}

TEST_F(Gui, WidgetShorthands) {
    Fl_Window window(200, 200);
    Fl_Browser browser(0, 0, 200, 100);
    Fl_Input input(0, 100, 200, 30);
    String label = "name 100%";
    // Created while the window's group is still open, so it becomes the window's child. Changing
    // label afterwards leaves the widget's text as it was, so the widget holds its own copy.
    Fl_FormsText* text = fl_add_Stext(FL_NO_BOX, 0, 150, 200, 30, label);
    window.end();
    label = "changed";
    EXPECT_EQ(text->parent(), &window);
    EXPECT_STREQ(text->label(), "name 100%");
    fl_set_Sinput(&input, "typed");
    EXPECT_STREQ(input.value(), "typed");

    // A line is added only if no existing line is identical: "alpha" again is refused, while its
    // prefix "alph" is new.
    EXPECT_TRUE(fl_add_browser_Sline_if_new(&browser, "alpha"));
    EXPECT_FALSE(fl_add_browser_Sline_if_new(&browser, "alpha"));
    EXPECT_TRUE(fl_add_browser_Sline_if_new(&browser, "alph"));
    fl_add_browser_Sline(&browser, "alpha");
    fl_replace_browser_Sline(&browser, 2, "beta");
    fl_replace_browser_Sline(&browser, 4, "ignored");
    fl_replace_browser_Sline(&browser, 0, "ignored");
    ASSERT_EQ(browser.size(), 3);
    EXPECT_STREQ(browser.text(1), "alpha");
    EXPECT_STREQ(browser.text(2), "beta");
    EXPECT_STREQ(browser.text(3), "alpha");
}

// Draws the shapes on white, as a sheet would.
class Shapes : public Fl_Widget {
  public:
    Shapes() : Fl_Widget(0, 0, 100, 60) {}
    void draw() override {
        fl_color(FL_WHITE);
        fl_rectf(0, 0, 100, 60);
        // Filled in the colour with a black outline over the box's edge pixels, 10..29 by 10..39.
        fl_rectbound(10, 10, 20, 30, FL_RED);
        int x = 40, y = 10, w = 20, h = 30, colour = FL_GREEN;
        // The same call with plain int variables.
        fl_rectbound(x, y, w, h, colour);
        // Drawn inside the 20 × 20 box at (70, 10), so its centre is (80, 20) and the box corner
        // stays white.
        fl_circf(70, 10, 20, FL_BLUE);
        fl_ovalf(70, 40, 30, 10, static_cast<int>(FL_RED));
        fl_line(0, 55, 60, 55, FL_BLUE);
        const int green = FL_GREEN;
        fl_line(0, 58, 60, 58, green);
        // Draws empty text only for what it leaves selected: Courier, 17 and dark red are read
        // back just after.
        fl_drw_String(FL_ALIGN_LEFT, 0, 0, 0, 0, FL_DARK_RED, 17, FL_COURIER, "");
        text_state = {fl_font(), fl_size(), fl_color()};
    }
    // Font, size and colour that the text drawing left selected.
    std::tuple<Fl_Font, Fl_Fontsize, Fl_Color> text_state;
};

TEST_F(Gui, DrawingShorthandsFillAndOutline) {
    Fl_Window window(100, 60);
    Shapes shapes;
    const std::vector<int> pixels = drawn_pixels(window);
    // Pixels are stored row by row in a 100-pixel-wide window, so (x, y) is at y × 100 + x.
    auto rgb = [&](int x, int y) { return pixels[y * 100 + x]; };
    EXPECT_EQ(rgb(20, 25), 0xff0000); // filled in the colour
    EXPECT_EQ(rgb(10, 10), 0x000000); // outlined in black
    EXPECT_EQ(rgb(29, 39), 0x000000);
    EXPECT_EQ(rgb(50, 25), 0x00ff00);
    EXPECT_EQ(rgb(80, 20), 0x0000ff); // circle centre
    EXPECT_EQ(rgb(71, 11), 0xffffff); // outside the circle, inside its box
    EXPECT_EQ(rgb(85, 45), 0xff0000);
    EXPECT_EQ(rgb(30, 55), 0x0000ff);
    EXPECT_EQ(rgb(30, 58), 0x00ff00);
    EXPECT_EQ(shapes.text_state, std::make_tuple(FL_COURIER, 17, FL_DARK_RED));
}

TEST_F(Gui, WaitFormShowsItsTextUntilDestroyed) {
    Fl_Window* shown = nullptr;
    {
        // Constructing the form shows it; its destructor hides it again at the end of this block.
        OFD_wait_form wait("loading lift@v2.vorn");
        shown = Fl::first_window();
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown->label(), "travail en cours ...");
        EXPECT_EQ(shown->w(), 600);
        EXPECT_EQ(shown->h(), 60);
        auto* text = find_child<Fl_FormsText>(shown);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(String(text->label()), literal_label("loading lift@v2.vorn"));
        // Drawn already, before any further event processing: mostly the up box's grey.
        const std::vector<int> pixels = pixels_of(shown);
        // Counted without running the event loop: more than half of the 600 × 60 = 36000 pixels
        // must already be grey.
        EXPECT_GT(std::count(pixels.begin(), pixels.end(), 0xc0c0c0), 600 * 60 / 2);
    }
    EXPECT_FALSE(shown->shown());
}

} // namespace
