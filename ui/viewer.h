#pragma once
/// The paged report viewer: a window showing a marked-up report page by
/// page, with PDF and text export.
///
/// Without an X display, an activation writes the report's text export to
/// standard output instead and returns.

#include "ui/display_filter.h"
#include "ui/print_filter.h"
#include "ui/text_filter.h"
#include "util/string_type.h"

#include <list>

class Fl_Browser;
class Fl_Button;
class Fl_FormsText;
class Fl_Input;
class Fl_Window;

/// Modal viewer of a report: 77 counted lines per page, previous and next
/// page, a typed page number, "tmp.pdf" and "tmp.txt" exports. Labels are
/// French for language 0, English otherwise.
class OFD_afficheur {
  public:
    /// Builds the (hidden) window; `parent` (may be null) is deactivated
    /// while the viewer runs.
    OFD_afficheur(Fl_Window* parent, int language);
    ~OFD_afficheur();
    OFD_afficheur(const OFD_afficheur&) = delete;
    OFD_afficheur& operator=(const OFD_afficheur&) = delete;

    /// Shows the report from page 0 until cancel or the window is closed.
    /// The lines must stay valid until it returns; `pdf_viewer` is the
    /// program that opens "tmp.pdf" (empty: the file is only written).
    void activation(const String* lines, int line_count, const String& title,
                    const String& pdf_viewer);
    /// The same over a copy of the list.
    void activation(const std::list<String>& lines, const String& title, const String& pdf_viewer);

    /// Shows the current page and its number.
    void visu_page();
    /// One page back, unless on the first page.
    void page_precedente();
    /// One page on, unless on the last page.
    void page_suivante();
    /// Page `n` (from 0) when it exists; otherwise nothing changes.
    void page_numero(int n);
    /// The page shown (from 0).
    int ma_page_courante() const { return page_; }

    /// Writes the report to "tmp.pdf", then opens it in the PDF viewer or
    /// says it was written.
    void fichier_pdf();
    /// Runs the PDF viewer on "tmp.pdf", waits for it, then removes the file.
    void imprime_tmp_pdf();
    /// Writes the report to "tmp.txt" and says so.
    void fichier_texte();
    /// Shows "tmp.ps" with ghostview (or gv), waits, then removes the file.
    void imprime_tmp_ps();

  private:
    void run(const String* lines, int line_count, const String& title);
    void go_to_typed_page();
    bool english() const { return language_ != 0; }

    int language_;
    int page_ = 0;
    OFD_afficheur_filtre_affichage display_filter_{nullptr, 0};
    OFD_afficheur_filtre_impression print_filter_{nullptr, 0};
    OFD_afficheur_filtre_texte text_filter_{nullptr, 0};
    String pdf_viewer_;

    Fl_Window* parent_ = nullptr;
    Fl_Window* window_ = nullptr;
    Fl_FormsText* title_ = nullptr;
    Fl_FormsText* page_label_ = nullptr;
    Fl_Browser* browser_ = nullptr;
    Fl_Button* next_button_ = nullptr;
    Fl_Button* previous_button_ = nullptr;
    Fl_Button* cancel_button_ = nullptr;
    Fl_Button* pdf_button_ = nullptr;
    Fl_Button* text_button_ = nullptr;
    Fl_Input* page_input_ = nullptr;
    Fl_Button* go_button_ = nullptr;
};
