// The report viewer in a real window: an FLTK timeout drives it from inside
// its own loop, reading what it shows and pressing its buttons.

// GoogleTest first: the forms header brings X11 macros (None) that clash with it.
#include <gtest/gtest.h>

#include "ui/formspp.h"
#include "ui/print_filter.h"
#include "ui/text_filter.h"
#include "ui/viewer.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/forms.H>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Step = std::function<bool(Fl_Window*)>;
using Action = std::function<void(Fl_Window*)>;
using Lines = std::vector<String>;

// Runs the steps in order from inside the viewer's loop and the message
// boxes it opens, one per tick: a step is offered each shown window and
// returns true once it has found the window it waits for and done its work. A
// step that never does, or a window left open after the last step, fails the
// test instead of hanging it.
class Driver {
  public:
    explicit Driver(std::vector<Step> steps) : steps_(std::move(steps)) {
        Fl::add_check(count_pass, this);
        Fl::add_timeout(0.05, tick, this);
    }
    ~Driver() {
        Fl::remove_timeout(tick, this);
        Fl::remove_check(count_pass, this);
        EXPECT_EQ(next_, steps_.size()) << "step " << next_ << " never held; last seen: " << seen;
    }

    /// What the last checking step saw, for the failure message.
    static inline String seen;

  private:
    // Check callbacks run once per event pass, after its timeouts.
    static void count_pass(void* data) {
        ++static_cast<Driver*>(data)->passes_;
    }

    static void tick(void* data) {
        auto* self = static_cast<Driver*>(data);
        // FLTK shortens a timeout added by a late one by its lateness, so on a
        // loaded machine this tick can come back in the same event pass, before
        // the viewer's loop has read the press of the step just done.
        if (self->passes_ == self->passes_at_step_) {
            Fl::add_timeout(0.05, tick, data);
            return;
        }
        self->passes_at_step_ = self->passes_;
        bool done = false;
        // A step may hide its window: the next one is taken before the step runs.
        for (Fl_Window* w = Fl::first_window(); w && !done && self->next_ < self->steps_.size();) {
            Fl_Window* next = Fl::next_window(w);
            done = w->shown() && self->steps_[self->next_](w);
            w = next;
        }
        if (done) {
            ++self->next_;
            self->waited_ = 0;
        } else if (++self->waited_ > 200) {
            if (self->next_ == self->steps_.size())
                ADD_FAILURE() << "a window stayed open";
            while (Fl::first_window())
                Fl::first_window()->hide();
            return;
        }
        Fl::add_timeout(0.05, tick, data);
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int waited_ = 0;
    long passes_ = 0;
    long passes_at_step_ = -1;
};

template <typename W> W* find_child(Fl_Window* window, const std::function<bool(W*)>& wanted) {
    for (int i = 0; i < window->children(); ++i)
        if (auto* w = dynamic_cast<W*>(window->child(i)); w && wanted(w))
            return w;
    return nullptr;
}

Fl_Widget* at(Fl_Window* window, int x, int y) {
    return find_child<Fl_Widget>(window, [&](Fl_Widget* w) { return w->x() == x && w->y() == y; });
}

bool is_viewer(Fl_Window* window) {
    return window->w() == 920 && window->h() == 700;
}

void press(Fl_Window* window, const String& label) {
    auto* button = find_child<Fl_Button>(
        window, [&](Fl_Button* b) { return b->label() && label == b->label(); });
    ASSERT_NE(button, nullptr) << "no button " << label;
    button->do_callback();
}

// Types the page number, then presses the go button (or Enter in the field).
Step go_to(const String& typed, bool enter = false) {
    return [=](Fl_Window* window) {
        if (!is_viewer(window))
            return false;
        auto* input = find_child<Fl_Input>(window, [](Fl_Input*) { return true; });
        input->value(typed.c_str());
        if (enter)
            input->do_callback();
        else
            at(window, 190, 645)->do_callback();
        return true;
    };
}

String page_label(Fl_Window* window) {
    return at(window, 80, 20)->label();
}

Lines browser_lines(Fl_Window* window) {
    auto* browser = find_child<Fl_Browser>(window, [](Fl_Browser*) { return true; });
    Lines lines;
    for (int i = 1; browser && i <= browser->size(); ++i)
        lines.push_back(browser->text(i));
    return lines;
}

// Waits for the viewer to show that page, then does `then`.
Step expect_page(const String& label, std::size_t lines, Action then = nullptr) {
    return [=](Fl_Window* window) {
        if (!is_viewer(window))
            return false;
        Driver::seen = page_label(window) + ", " + std::to_string(browser_lines(window).size()) +
                       " lines; waiting for " + label + ", " + std::to_string(lines) + " lines";
        if (page_label(window) != label || browser_lines(window).size() != lines)
            return false;
        if (then)
            then(window);
        return true;
    };
}

// Does the action on the viewer.
Step on_viewer(Action action) {
    return [=](Fl_Window* window) {
        if (!is_viewer(window))
            return false;
        action(window);
        return true;
    };
}

Step pressing(const String& label) {
    return on_viewer([=](Fl_Window* window) { press(window, label); });
}

// The text of a message box: its labelled box that is not a button or the icon.
String message_of(Fl_Window* window) {
    for (int i = 0; i < window->children(); ++i) {
        Fl_Widget* w = window->child(i);
        if (w != fl_message_icon() && !dynamic_cast<Fl_Button*>(w) && w->label())
            return w->label();
    }
    return "<none>";
}

// Reads a message box and closes it.
Step message(String* seen) {
    return [=](Fl_Window* window) {
        if (is_viewer(window))
            return false;
        *seen = message_of(window);
        press(window, fl_close);
        return true;
    };
}

Lines report(int rows) {
    Lines lines{"#C T8 T8 T"};
    for (int i = 0; i < rows; ++i)
        lines.push_back("row" + std::to_string(i) + "# x");
    return lines;
}

String file(const String& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

String pdf_of(const Lines& lines) {
    OFD_afficheur_filtre_impression filter(lines.data(), static_cast<int>(lines.size()));
    std::ostringstream out;
    filter.imprime_pdf(out);
    return out.str();
}

String text_of(const Lines& lines) {
    OFD_afficheur_filtre_texte filter(lines.data(), static_cast<int>(lines.size()));
    std::ostringstream out;
    filter.imprime(out);
    return out.str();
}

void write_script(const String& path, const String& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

// Each test runs in a folder of its own: the exports go to the current one.
class Viewer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!formspp_has_display())
            GTEST_SKIP() << "needs an X display (xvfb-run)";
        home_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("wf_viewer_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    void TearDown() override {
        if (home_.empty())
            return;
        fs::current_path(home_);
        fs::remove_all(dir_);
    }
    fs::path home_, dir_;
};

TEST_F(Viewer, PagesAndTypedPageNumbers) {
    const Lines lines = report(300); // 78 + 77 + 77 + 69 browser lines
    Fl_Window parent(100, 100);
    parent.end();
    OFD_afficheur viewer(&parent, 1);
    String title;
    bool parent_active = true;
    std::vector<Step> steps{
        expect_page("page 1 / 4    ", 78,
                    [&](Fl_Window* window) {
                        title = at(window, 280, 20)->label();
                        parent_active = parent.active();
                        press(window, "previous page");
                    }),
        expect_page("page 1 / 4    ", 78, pressing("next page")),
        expect_page("page 2 / 4    ", 77, go_to("4")),
        expect_page("page 4 / 4    ", 69, pressing("next page")),
    };
    // Out of range or not a number: the page stays.
    for (const char* typed : {"0", "5", "-1", "", "abc", "2x", " 2", "4294967298"}) {
        steps.push_back(expect_page("page 4 / 4    ", 69, go_to(typed)));
    }
    steps.push_back(expect_page("page 4 / 4    ", 69, go_to("3", true)));
    steps.push_back(expect_page("page 3 / 4    ", 77, [](Fl_Window* window) {
        auto* input = find_child<Fl_Input>(window, [](Fl_Input*) { return true; });
        EXPECT_STREQ(input->value(), "3");
        press(window, "CANCEL");
    }));
    {
        Driver driver(std::move(steps));
        viewer.activation(lines.data(), static_cast<int>(lines.size()),
                          String(90, 'T') + " @report", "");
    }
    EXPECT_EQ(title, String(81, 'T'));
    EXPECT_FALSE(parent_active);
    EXPECT_TRUE(parent.active());
    EXPECT_EQ(viewer.ma_page_courante(), 2);
}

TEST_F(Viewer, SeventySevenRowsMakeOnePage) {
    struct Case {
        int rows;
        String last_label;
        Lines last_page;
    } cases[] = {
        {77, "page 1 / 1    ", {}},
        {78, "page 2 / 2    ", {"@f@S14 row77    x"}},
    };
    for (const auto& c : cases) {
        const Lines lines = report(c.rows);
        OFD_afficheur viewer(nullptr, 0);
        Lines shown;
        String label;
        Driver driver({pressing("page suivante"), on_viewer([&](Fl_Window* window) {
                           label = page_label(window);
                           shown = browser_lines(window);
                           press(window, "ANNULER");
                       })});
        viewer.activation(lines.data(), static_cast<int>(lines.size()), "t", "");
        EXPECT_EQ(label, c.last_label) << c.rows;
        if (!c.last_page.empty())
            EXPECT_EQ(shown, c.last_page);
        else
            EXPECT_EQ(shown.size(), 78u);
    }
}

TEST_F(Viewer, ClosingThroughTheFrameEndsLikeCancel) {
    const Lines lines = report(200);
    const std::list<String> list(lines.begin(), lines.end());
    Fl_Window parent(100, 100);
    parent.end();
    OFD_afficheur viewer(&parent, 0);
    for (int round = 0; round < 2; ++round) {
        // Each activation starts on the first page.
        Driver driver({expect_page("page 1 / 3    ", 78, pressing("page suivante")),
                       expect_page("page 2 / 3    ", 77,
                                   [](Fl_Window* window) { Fl::handle(FL_CLOSE, window); })});
        viewer.activation(list, "list", "");
        EXPECT_TRUE(parent.active());
    }
}

TEST_F(Viewer, NothingToShowReturnsAtOnce) {
    Fl_Window parent(100, 100);
    parent.end();
    OFD_afficheur viewer(&parent, 1);
    Driver driver({}); // any window left open fails
    viewer.activation(nullptr, 5, "none", "");
    viewer.activation(std::list<String>{}, "empty", "");
    const String one = "row";
    viewer.activation(&one, 0, "zero", "");
    EXPECT_TRUE(parent.active());
}

TEST_F(Viewer, ExportsInBothLanguages) {
    struct Case {
        int language;
        const char *pdf, *text, *cancel, *pdf_done, *text_done, *pdf_failed;
    } cases[] = {
        {0, "fichier pdf", "fichier texte", "ANNULER", "generation du fichier tmp.pdf",
         "generation du fichier tmp.txt", "impossible d'ecrire le fichier tmp.pdf"},
        {1, "pdf file", "text file", "CANCEL", "generation of tmp.pdf file",
         "generation of tmp.txt file", "cannot write tmp.pdf file"},
    };
    const Lines lines = report(100);
    for (const auto& c : cases) {
        fs::remove_all("tmp.pdf");
        OFD_afficheur viewer(nullptr, c.language);
        String seen[3];
        String pdf, text;
        {
            Driver driver({pressing(c.pdf), message(&seen[0]), pressing(c.text),
                           message(&seen[1]),
                           on_viewer([&](Fl_Window* window) {
                               pdf = file("tmp.pdf");
                               text = file("tmp.txt");
                               fs::remove("tmp.pdf");
                               fs::create_directory("tmp.pdf");
                               press(window, c.pdf);
                           }),
                           message(&seen[2]), pressing(c.cancel)});
            viewer.activation(lines.data(), static_cast<int>(lines.size()), "report", "");
        }
        EXPECT_EQ(seen[0], c.pdf_done);
        EXPECT_EQ(seen[1], c.text_done);
        EXPECT_EQ(seen[2], c.pdf_failed);
        EXPECT_EQ(pdf, pdf_of(lines));
        EXPECT_EQ(text, text_of(lines));
    }
}

TEST_F(Viewer, PdfViewerRunsWithoutAShell) {
    // A shell would run the command substitution in the viewer's name.
    const fs::path program = dir_ / "view $(touch pwned)";
    write_script(program.string(), "cp \"$1\" seen.pdf\n");
    const Lines lines = report(10);
    OFD_afficheur viewer(nullptr, 1);
    String seen;
    bool during = false;
    {
        Driver driver({pressing("pdf file"), on_viewer([&](Fl_Window* window) {
                           during = fs::exists("tmp.pdf");
                           press(window, "CANCEL");
                       })});
        viewer.activation(lines.data(), static_cast<int>(lines.size()), "r", program.string());
    }
    EXPECT_EQ(file("seen.pdf"), pdf_of(lines));
    EXPECT_FALSE(during) << "tmp.pdf is removed once the viewer returns";
    EXPECT_FALSE(fs::exists("pwned"));

    {
        Driver driver({pressing("pdf file"), message(&seen), pressing("CANCEL")});
        viewer.activation(lines.data(), static_cast<int>(lines.size()), "r", "/nonexistent/viewer");
    }
    EXPECT_EQ(seen, "cannot start /nonexistent/viewer (No such file or directory); tmp.pdf is kept");
    EXPECT_EQ(file("tmp.pdf"), pdf_of(lines));
}

TEST_F(Viewer, PostScriptViewerIsGhostviewOrGv) {
    const String old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    fs::create_directories("both");
    fs::create_directories("gv_only");
    fs::create_directories("none");
    for (const char* dir : {"both", "gv_only"})
        write_script(String(dir) + "/gv", "printf 'gv %s\\n' \"$1\" >> called.log\n");
    write_script("both/ghostview", "printf 'ghostview %s\\n' \"$1\" >> called.log\n");

    OFD_afficheur viewer(nullptr, 0);
    String seen;
    for (const char* dir : {"both", "gv_only", "none"}) {
        std::ofstream("tmp.ps") << "%!PS\n";
        setenv("PATH", (dir_ / dir).c_str(), 1);
        if (String(dir) == "none") {
            Driver driver({message(&seen)});
            viewer.imprime_tmp_ps();
        } else {
            viewer.imprime_tmp_ps();
        }
        setenv("PATH", old_path.c_str(), 1);
        EXPECT_EQ(fs::exists("tmp.ps"), String(dir) == "none") << dir;
    }
    EXPECT_EQ(file("called.log"), "ghostview tmp.ps\ngv tmp.ps\n");
    EXPECT_EQ(seen, "impossible de lancer ghostview ou gv (No such file or directory) ; le "
                    "fichier tmp.ps est conserve");
}

} // namespace
