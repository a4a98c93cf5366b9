// The viewer's display filter: line types, columns, rules and pages.

#include <gtest/gtest.h>

#include "ui/display_filter.h"

#include <vector>

namespace {

// Every row visu_ligne shows starts with this prefix, even when it has no cells, while a format
// line shows as an empty string, so each expected row below is this prefix followed by its cells.
const String prefix = "@f@S14 ";

// Builds count rows named stem0, stem1 and so on. None starts with '#', so each one is a counted
// data row and no row changes the columns.
std::vector<String> rows(int count, const String& stem = "row") {
    std::vector<String> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(stem + std::to_string(i));
    return lines;
}

// The page's text as its lines.
std::vector<String> page_lines(const String& text) {
    // Splits on '\n' and requires every line, the last one included, to end with its newline. Text
    // without a final newline fails the test and its tail is dropped. Empty text gives no lines,
    // which is how an empty page counts as zero lines.
    std::vector<String> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        EXPECT_NE(end, String::npos) << "a page line without its newline";
        if (end == String::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The type depends only on how the line starts, and the match is case-sensitive: "#C" gives 1,
// "#P" gives 2 and "#T" gives 3, whatever follows. A lone "#", "#X", "#c", or a "#C" that is not
// at the very start of the line gives 0, the plain type.
TEST(DisplayFilter, LineTypes) {
    const OFD_afficheur_filtre_affichage filter(nullptr, 0);
    const std::pair<const char*, int> cases[] = {
        {"", 0},    {"#", 0},        {"C", 0},     {"#C", 1},  {"#C 10 5 ", 1}, {"#P 3 ", 2},
        {"#T", 3},  {"#Trule", 3},   {"#X 10 ", 0}, {"#c 10 ", 0}, {" #C", 0},  {"a#C", 0},
    };
    for (const auto& [line, type] : cases)
        EXPECT_EQ(filter.typeligne(line), type) << '"' << line << '"';
}

// Trace of the first case: "abc" is padded to width 10 and "de" to width 5. "fghij" has no third
// column, so it shows nothing, giving 15 characters after the prefix. "#P" sets columns the same
// way "#C" does.
TEST(DisplayFilter, RowsAndRulesInColumns) {
    struct Case {
        const char* format;
        const char* line;
        String shown;
    } cases[] = {
        // A cell followed by '#' fills its width; the last cell is only cut.
        {"#C 10 5 ", "abc#de#fghij", prefix + "abc       de   "},
        {"#C 10 5 20 ", "abc#de#fghij", prefix + "abc       de   fghij"},
        {"#C 3 2 ", "abcdef#xyz", prefix + "abcxy"},
        {"#C 3 2 ", "#", prefix + "   "},
        {"#C 3 2 ", "", prefix},
        // A number not ended by a space is dropped; zero takes no column.
        {"#C 10 5", "abc#de", prefix + "abc       "},
        {"#C 0 4 0 2 ", "abcdef#xyz", prefix + "abcdxy"},
        {"#C T4 T2 T", "ab#c", prefix + "ab  c"},
        {"#P 2 2 ", "abc#def", prefix + "abde"},
        // More cells than columns: the extra cells show nothing.
        {"#C 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 ", "a#b#c#d#e#f#g#h#i#j#k#l#m#n#o#p#q",
         prefix + "abcdefghijklmno"},
        // Rules span every width.
        {"#C 10 5 ", "#T", prefix + String(15, '-')},
        {"#C T3 T4 ", "#Trest", prefix + "-------"},
        {"#C 5", "#T", prefix},
        // Widths are bounded, however many digits a format line gives.
        {"#C 99999999999999999999 ", "#T", prefix + String(1000, '-')},
    };
    for (const auto& c : cases) {
        // A new filter for each case, so the columns of one format line never carry over into the
        // next case.
        OFD_afficheur_filtre_affichage filter(nullptr, 0);
        EXPECT_EQ(filter.visu_ligne(c.format), "") << c.format;
        EXPECT_EQ(filter.visu_ligne(c.line), c.shown) << c.format << " / " << c.line;
    }
}

// Until a format line sets columns, cells and rules both show as the bare prefix.
TEST(DisplayFilter, NoColumnsBeforeTheFirstFormatLine) {
    OFD_afficheur_filtre_affichage filter(nullptr, 0);
    EXPECT_EQ(filter.visu_ligne("abc#def"), prefix);
    EXPECT_EQ(filter.visu_ligne("#T"), prefix);
}

// nb_pages returns the index of the last page, not the number of pages. For example, 155 rows
// split into 77, 77 and 1, which gives 2. Format lines still take a line on their page but do not
// count toward the 77.
TEST(DisplayFilter, SeventySevenCountedLinesPerPage) {
    struct Case {
        std::vector<String> lines;
        int last_page;
        std::vector<std::size_t> page_sizes;
    };
    std::vector<Case> cases;
    cases.push_back({rows(77), 0, {77}});
    cases.push_back({rows(78), 1, {77, 1}});
    cases.push_back({rows(154), 1, {77, 77}});
    cases.push_back({rows(155), 2, {77, 77, 1}});
    // No lines at all still give one page, page 0, which is empty.
    cases.push_back({{}, 0, {0}});
    // Format lines do not count; rules do.
    std::vector<String> formats = rows(77);
    formats.insert(formats.begin() + 40, "#C 5 ");
    formats.insert(formats.begin(), "#C 10 ");
    cases.push_back({formats, 0, {79}});
    std::vector<String> ruled = rows(76);
    ruled.push_back("#T");
    ruled.push_back("#C 3 ");
    // The 76 rows plus the rule fill page 0 with 77 counted lines, so the trailing format line
    // opens page 1 alone as its only, empty line.
    cases.push_back({ruled, 1, {77, 1}});

    for (const auto& c : cases) {
        OFD_afficheur_filtre_affichage filter(c.lines.data(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(filter.nb_pages(), c.last_page) << c.lines.size() << " lines";
        for (std::size_t page = 0; page < c.page_sizes.size(); ++page)
            EXPECT_EQ(page_lines(filter.visu_page(static_cast<int>(page))).size(),
                      c.page_sizes[page])
                << c.lines.size() << " lines, page " << page;
        // A page index outside 0 to nb_pages gives empty text.
        EXPECT_EQ(filter.visu_page(-1), "");
        EXPECT_EQ(filter.visu_page(c.last_page + 1), "");
    }
}

TEST(DisplayFilter, FormatLinesShowAsEmptyLinesOfTheirPage) {
    std::vector<String> lines = rows(77);
    lines.insert(lines.begin() + 40, "#C 5 ");
    lines.insert(lines.begin(), "#C 10 ");
    OFD_afficheur_filtre_affichage filter(lines.data(), static_cast<int>(lines.size()));
    const std::vector<String> shown = page_lines(filter.visu_page(0));
    // 77 rows plus the 2 format lines make 79 lines. The second insert shifts the mid-page format
    // line to index 41.
    ASSERT_EQ(shown.size(), 79u);
    EXPECT_EQ(shown[0], "");
    EXPECT_EQ(shown[1], prefix + "row0");
    EXPECT_EQ(shown[41], "");
    EXPECT_EQ(shown[42], prefix + "row40");
}

// There are 78 counted rows, so page 1 holds only the last one. That row is shown under width 6
// from the second format line, even though page 1 itself has no format line.
TEST(DisplayFilter, PageShowsTheSameWhicheverPageCameBefore) {
    // Page 1 starts under the format set late on page 0; page 0 starts under
    // the first one.
    std::vector<String> lines{"#C 3 "};
    for (const String& row : rows(40, "abcdefgh"))
        lines.push_back(row);
    lines.push_back("#C 6 ");
    for (const String& row : rows(38, "abcdefgh"))
        lines.push_back(row);
    const int count = static_cast<int>(lines.size());

    OFD_afficheur_filtre_affichage fresh(lines.data(), count);
    ASSERT_EQ(fresh.nb_pages(), 1);
    const String page1 = fresh.visu_page(1);
    EXPECT_EQ(page1, prefix + "abcdef\n");
    const String page0 = fresh.visu_page(0);
    EXPECT_EQ(page_lines(page0).front(), "");
    EXPECT_EQ(page_lines(page0)[1], prefix + "abc");

    // The same pages are asked for in both orders. This checks that visu_page rebuilds the column
    // state from the lines before the page, not from whatever page was shown last.
    for (int order : {0, 1}) {
        OFD_afficheur_filtre_affichage filter(lines.data(), count);
        if (order == 0) {
            EXPECT_EQ(filter.visu_page(0), page0);
            EXPECT_EQ(filter.visu_page(1), page1);
        } else {
            EXPECT_EQ(filter.visu_page(1), page1);
            EXPECT_EQ(filter.visu_page(0), page0);
            EXPECT_EQ(filter.visu_page(1), page1);
        }
    }
}

} // namespace
