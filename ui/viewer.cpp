// The paged report viewer: its window, paging and viewing loop.

#include "ui/viewer.h"

#include "ui/detail/formspp_text.h"
#include "ui/formspp.h"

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

OFD_afficheur::OFD_afficheur(Fl_Window* parent, int langue) : langue_(langue), parent_(parent) {
    if (!formspp_has_display())
        return;
    const bool en = english();
    // The viewer is a window of its own, not a child of a group being built.
    Fl_Group* building = Fl_Group::current();
    Fl_Group::current(nullptr);
    // Screen coordinates, origin at the top left: built without the forms
    // layer, whose end of form would turn every position upside down.
    fenetre_ = new Fl_Window(920, 700);
    fenetre_->box(FL_NO_BOX);
    new Fl_Box(FL_UP_BOX, 0, 0, 930, 700, "");
    browser_ = new Fl_Hold_Browser(10, 50, 910, 570);
    browser_->box(FL_DOWN_BOX);
    browser_->color(49);
    browser_->labelfont(8);
    titre_ = new Fl_FormsText(FL_NO_BOX, 280, 20, 310, 20);
    titre_->align(FL_ALIGN_INSIDE);
    titre_->labelfont(1);
    titre_->labelsize(14);
    label_page_ = new Fl_FormsText(FL_NO_BOX, 80, 20, 120, 20);
    label_page_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    auto button = [](int x, int y, int w, int h, const char* label) {
        auto* b = new Fl_Button(x, y, w, h, label);
        b->labelfont(8);
        b->labelsize(14);
        return b;
    };
    suivante_ = button(300, 630, 120, 20, en ? "next page" : "page suivante");
    precedente_ = button(300, 660, 120, 20, en ? "previous page" : "page precedente");
    annuler_ = button(40, 630, 90, 50, en ? "CANCEL" : "ANNULER");
    bouton_pdf_ = button(500, 630, 100, 50, en ? "pdf file" : "fichier pdf");
    bouton_texte_ = button(750, 630, 100, 50, en ? "text file" : "fichier texte");
    numero_ = new Fl_Input(150, 645, 40, 20);
    // Enter in the page number goes there, as the go button does.
    numero_->when(FL_WHEN_ENTER_KEY_ALWAYS);
    aller_ = new Fl_Button(190, 645, 20, 20);
    fenetre_->end();
    // Closing through the frame queues the window itself: the loop ends on it.
    fenetre_->callback(Fl_Widget::default_callback);
    Fl_Group::current(building);
}

OFD_afficheur::~OFD_afficheur() {
    delete fenetre_;
}

void OFD_afficheur::activation(const String* lignes, int nb_lignes, const String& titre,
                               const String& visualiseur_pdf) {
    if (parent_)
        parent_->deactivate();
    if (lignes && nb_lignes > 0) {
        visualiseur_pdf_ = visualiseur_pdf;
        run(lignes, nb_lignes, titre);
    }
    if (parent_)
        parent_->activate();
}

void OFD_afficheur::activation(const std::list<String>& lignes, const String& titre,
                               const String& visualiseur_pdf) {
    const std::vector<String> copy(lignes.begin(), lignes.end());
    activation(copy.data(), static_cast<int>(copy.size()), titre, visualiseur_pdf);
}

void OFD_afficheur::run(const String* lignes, int nb_lignes, const String& titre) {
    page_ = 0;
    affichage_ = OFD_afficheur_filtre_affichage(lignes, nb_lignes);
    impression_ = OFD_afficheur_filtre_impression(lignes, nb_lignes);
    texte_ = OFD_afficheur_filtre_texte(lignes, nb_lignes);

    if (!fenetre_) {
        texte_.imprime(std::cout);
        std::cout.flush();
    } else {
        visu_page();
        fl_set_object_Slabel(titre_, formspp_detail::literal_label(titre.substr(0, 81)), -1);
        fl_show_form(fenetre_, FL_PLACE_MOUSE, FL_TRANSIENT, "");
        for (;;) {
            Fl::check();
            Fl_Widget* widget = Fl::readqueue();
            if (widget == precedente_)
                page_precedente();
            else if (widget == suivante_)
                page_suivante();
            else if (widget == bouton_pdf_)
                fichier_pdf();
            else if (widget == bouton_texte_)
                fichier_texte();
            else if (widget == aller_ || widget == numero_)
                go_to_typed_page();
            usleep(1000);
            if (widget == annuler_ || widget == fenetre_ || !fenetre_->shown())
                break;
        }
        fenetre_->hide();
    }
    // The lines may go once the activation returns.
    affichage_ = OFD_afficheur_filtre_affichage(nullptr, 0);
    impression_ = OFD_afficheur_filtre_impression(nullptr, 0);
    texte_ = OFD_afficheur_filtre_texte(nullptr, 0);
}

void OFD_afficheur::visu_page() {
    if (!browser_)
        return;
    const String text = affichage_.visu_page(page_);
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
    fl_set_object_Slabel(label_page_,
                         "page " + number + " / " +
                             unslong2S(static_cast<unsigned long>(affichage_.nb_pages()) + 1) +
                             "    ",
                         25);
    fl_set_Sinput(numero_, number);
}

void OFD_afficheur::page_precedente() {
    if (page_ > 0) {
        --page_;
        visu_page();
    }
}

void OFD_afficheur::page_suivante() {
    if (page_ < affichage_.nb_pages()) {
        ++page_;
        visu_page();
    }
}

void OFD_afficheur::page_numero(int n) {
    if (n >= 0 && n <= affichage_.nb_pages()) {
        page_ = n;
        visu_page();
    }
}

// A typed page number counts only when it is a whole decimal number; a text
// that is not, or one too long for a page count, leaves the page as it is.
void OFD_afficheur::go_to_typed_page() {
    const String typed = numero_->value();
    if (!checkint(typed) || typed.size() > 9)
        return;
    page_numero(static_cast<int>(Stol(typed)) - 1);
}
