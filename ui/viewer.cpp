// The paged report viewer: its window, paging and viewing loop.

#include "ui/viewer.h"

#include "ui/detail/formspp_text.h"
#include "ui/formspp.h"
#include "util/string_check.h"
#include "util/string_convert.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>

#include <unistd.h>

#include <iostream>
#include <vector>

OFD_afficheur::OFD_afficheur(Fl_Window* parent, int language)
    : language_(language), parent_(parent) {
    if (!formspp_has_display())
        return;
    const bool en = english();
    // The viewer is a window of its own, not a child of a group being built.
    Fl_Group* building = Fl_Group::current();
    Fl_Group::current(nullptr);
    // Screen coordinates, origin at the top left: built without the forms
    // layer, whose end of form would turn every position upside down.
    window_ = new Fl_Window(920, 700);
    window_->box(FL_NO_BOX);
    new Fl_Box(FL_UP_BOX, 0, 0, 930, 700, "");
    browser_ = new Fl_Hold_Browser(10, 50, 910, 570);
    browser_->box(FL_DOWN_BOX);
    browser_->color(49);
    browser_->labelfont(8);
    title_ = new Fl_FormsText(FL_NO_BOX, 280, 20, 310, 20);
    title_->align(FL_ALIGN_INSIDE);
    title_->labelfont(1);
    title_->labelsize(14);
    page_label_ = new Fl_FormsText(FL_NO_BOX, 80, 20, 120, 20);
    page_label_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    auto button = [](int x, int y, int w, int h, const char* label) {
        auto* b = new Fl_Button(x, y, w, h, label);
        b->labelfont(8);
        b->labelsize(14);
        return b;
    };
    next_button_ = button(300, 630, 120, 20, en ? "next page" : "page suivante");
    previous_button_ = button(300, 660, 120, 20, en ? "previous page" : "page precedente");
    cancel_button_ = button(40, 630, 90, 50, en ? "CANCEL" : "ANNULER");
    pdf_button_ = button(500, 630, 100, 50, en ? "pdf file" : "fichier pdf");
    text_button_ = button(750, 630, 100, 50, en ? "text file" : "fichier texte");
    page_input_ = new Fl_Input(150, 645, 40, 20);
    // Enter in the page number goes there, as the go button does.
    page_input_->when(FL_WHEN_ENTER_KEY_ALWAYS);
    go_button_ = new Fl_Button(190, 645, 20, 20);
    window_->end();
    // Closing through the frame queues the window itself: the loop ends on it.
    window_->callback(Fl_Widget::default_callback);
    Fl_Group::current(building);
}

OFD_afficheur::~OFD_afficheur() {
    delete window_;
}

void OFD_afficheur::activation(const String* lines, int line_count, const String& title,
                               const String& pdf_viewer) {
    if (parent_)
        parent_->deactivate();
    if (lines && line_count > 0) {
        pdf_viewer_ = pdf_viewer;
        run(lines, line_count, title);
    }
    if (parent_)
        parent_->activate();
}

void OFD_afficheur::activation(const std::list<String>& lines, const String& title,
                               const String& pdf_viewer) {
    const std::vector<String> copy(lines.begin(), lines.end());
    activation(copy.data(), static_cast<int>(copy.size()), title, pdf_viewer);
}

void OFD_afficheur::run(const String* lines, int line_count, const String& title) {
    page_ = 0;
    display_filter_ = OFD_afficheur_filtre_affichage(lines, line_count);
    print_filter_ = OFD_afficheur_filtre_impression(lines, line_count);
    text_filter_ = OFD_afficheur_filtre_texte(lines, line_count);

    if (!window_) {
        text_filter_.imprime(std::cout);
        std::cout.flush();
    } else {
        visu_page();
        fl_set_object_Slabel(title_, formspp_detail::literal_label(title.substr(0, 81)), -1);
        fl_show_form(window_, FL_PLACE_MOUSE, FL_TRANSIENT, "");
        for (;;) {
            Fl::check();
            Fl_Widget* widget = Fl::readqueue();
            if (widget == previous_button_)
                page_precedente();
            else if (widget == next_button_)
                page_suivante();
            else if (widget == pdf_button_)
                fichier_pdf();
            else if (widget == text_button_)
                fichier_texte();
            else if (widget == go_button_ || widget == page_input_)
                go_to_typed_page();
            usleep(1000);
            if (widget == cancel_button_ || widget == window_ || !window_->shown())
                break;
        }
        window_->hide();
    }
    // The lines may go once the activation returns.
    display_filter_ = OFD_afficheur_filtre_affichage(nullptr, 0);
    print_filter_ = OFD_afficheur_filtre_impression(nullptr, 0);
    text_filter_ = OFD_afficheur_filtre_texte(nullptr, 0);
}

void OFD_afficheur::visu_page() {
    if (!browser_)
        return;
    const String text = display_filter_.visu_page(page_);
    browser_->clear();
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == String::npos)
            end = text.size();
        fl_add_browser_Sline(browser_, text.substr(start, end - start));
        start = end + 1;
    }
    browser_->show();
    const String number = unslong2S(static_cast<unsigned long>(page_) + 1);
    fl_set_object_Slabel(page_label_,
                         "page " + number + " / " +
                             unslong2S(static_cast<unsigned long>(display_filter_.nb_pages()) + 1) +
                             "    ",
                         25);
    fl_set_Sinput(page_input_, number);
}

void OFD_afficheur::page_precedente() {
    if (page_ > 0) {
        --page_;
        visu_page();
    }
}

void OFD_afficheur::page_suivante() {
    if (page_ < display_filter_.nb_pages()) {
        ++page_;
        visu_page();
    }
}

void OFD_afficheur::page_numero(int n) {
    if (n >= 0 && n <= display_filter_.nb_pages()) {
        page_ = n;
        visu_page();
    }
}

// A typed page number counts only when it is a whole decimal number; a text
// that is not, or one too long for a page count, leaves the page as it is.
void OFD_afficheur::go_to_typed_page() {
    const String typed = page_input_->value();
    if (!checkint(typed) || typed.size() > 9)
        return;
    page_numero(static_cast<int>(Stol(typed)) - 1);
}
