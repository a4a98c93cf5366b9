// The print and text filters: page layout, cells, rules, and documents that
// PDF and PostScript readers take as they are.

#include <gtest/gtest.h>

#include "ui/print_filter.h"
#include "ui/text_filter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

// Passed to posix_spawnp so the tools run with this process's environment, including the PATH
// search.
extern char** environ;

namespace {

using Lines = std::vector<String>;

// The filter reads the lines from the vector, which stays alive for the call; an empty report
// passes a count of 0.
String pdf_of(const Lines& lines) {
    OFD_afficheur_filtre_impression filter(lines.data(), static_cast<int>(lines.size()));
    std::ostringstream out;
    filter.imprime_pdf(out);
    return out.str();
}

String postscript_of(const Lines& lines) {
    OFD_afficheur_filtre_impression filter(lines.data(), static_cast<int>(lines.size()));
    std::ostringstream out;
    filter.imprime_postscript(out);
    return out.str();
}

String text_of(const Lines& lines) {
    OFD_afficheur_filtre_texte filter(lines.data(), static_cast<int>(lines.size()));
    std::ostringstream out;
    filter.imprime(out);
    return out.str();
}

// The PostScript body between the head and the tail.
String postscript_body(const Lines& lines) {
    // The head ends with the font setup, and the last "showpage" ends the page. The body therefore
    // includes any rules drawn after the last text line.
    const String all = postscript_of(lines);
    const String head_end = "7 scalefont\nsetfont\n";
    const std::size_t start = all.find(head_end) + head_end.size();
    return all.substr(start, all.rfind("showpage\n") - start);
}

Lines numbered_rows(int count) {
    // Four columns: the first of width 10, marked T, the next two of widths 10 and 30, and a
    // closing T. Each row has three cells, distinct for every row, so a lost or repeated row can
    // be counted.
    Lines lines{"#C T10 T10 T30 T"};
    for (int i = 0; i < count; ++i)
        lines.push_back("r" + std::to_string(i) + "# c" + std::to_string(i) + "# (text" +
                        std::to_string(i) + ")");
    return lines;
}

// What is wrong with the document's cross-reference table, object offsets and
// stream lengths; empty when a reader can take it as it is.
String pdf_problems(const String& pdf) {
    std::ostringstream problems;
    // "startxref\n" is 10 bytes, so the table's offset starts at tail + 10.
    const std::size_t tail = pdf.rfind("startxref\n");
    if (tail == String::npos)
        return "no startxref";
    const std::size_t xref = std::stoul(pdf.substr(tail + 10));
    if (pdf.compare(xref, 5, "xref\n") != 0)
        return "startxref does not point at the table";
    std::istringstream table(pdf.substr(xref + 5));
    // first starts at 1 so a table whose header cannot be read is reported.
    std::size_t first = 1, size = 0;
    table >> first >> size;
    if (first != 0)
        problems << "table starts at " << first << "; ";
    // Entries start after the "0 N" line. Each is 20 bytes: 10-digit offset, space, 5-digit
    // generation, space, 'n' or 'f', and a two-byte line end. Byte 17 is that n/f byte.
    const std::size_t entries = pdf.find('\n', xref + 5) + 1;
    for (std::size_t i = 0; i < size; ++i) {
        const String entry = pdf.substr(entries + 20 * i, 20);
        if (entry.size() != 20 || entry.substr(18) != " \n")
            problems << "entry " << i << " is not 20 bytes; ";
        else if (entry[17] == 'n') {
            const String header = std::to_string(i) + " 0 obj\n";
            // A used entry's offset must land exactly on "i 0 obj\n"; for example, entry 3 must
            // point at "3 0 obj\n".
            if (pdf.compare(std::stoul(entry.substr(0, 10)), header.size(), header) != 0)
                problems << "object " << i << " is not at its offset; ";
        }
    }
    if (pdf.find("<< /Size " + std::to_string(size) + "\n") == String::npos)
        problems << "the trailer's /Size is not " << size << "; ";
    for (std::size_t at = pdf.find("/Length "); at != String::npos;
         at = pdf.find("/Length ", at + 1)) {
        const std::size_t length = std::stoul(pdf.substr(at + 8));
        const std::size_t data = pdf.find("stream\n", at) + 7;
        const std::size_t end = pdf.find("endstream", data);
        // The bytes between "stream\n" and "endstream" may be the stated length or one more,
        // allowing the line end before "endstream".
        if (end - data != length && end - data != length + 1)
            problems << "a stream of " << end - data << " bytes says " << length << "; ";
    }
    return problems.str();
}

TEST(PrintFilter, PdfObjectsAndOffsetsAreTrue) {
    // An empty report, a tiny one, 77 rows that fill one page, 78 that spill onto a second, 300
    // over four pages, and a report with escapes, a rule and bare '#' lines.
    const std::vector<Lines> reports{
        {},
        {"#C 10 ", "a"},
        numbered_rows(77),
        numbered_rows(78),
        numbered_rows(300),
        {"#P 10 ", "(x)", "back\\slash", "#T", "#C T3 T", "#"},
    };
    for (const Lines& lines : reports)
        EXPECT_EQ(pdf_problems(pdf_of(lines)), "") << lines.size() << " lines";
}

TEST(PrintFilter, PdfPagesAndTheirContentStreams) {
    // Plain rows with no format line, so every cell prints empty.
    Lines lines(78, "row");
    const String pdf = pdf_of(lines);
    // Pages are objects 10 and 12, each followed by its content stream (11 and 13). Object 14 must
    // not exist, and /Size 14 counts objects 0 to 13.
    EXPECT_NE(pdf.find("     /Kids [\n10 0 R\n         12 0 R\n         ]\n     /Count 2\n"),
              String::npos);
    EXPECT_NE(pdf.find("10 0 obj\n  << /Type /Page\n"), String::npos);
    EXPECT_NE(pdf.find("12 0 obj\n  << /Type /Page\n"), String::npos);
    EXPECT_NE(pdf.find("     /Contents 11 0 R\n"), String::npos);
    EXPECT_NE(pdf.find("     /Contents 13 0 R\n"), String::npos);
    EXPECT_EQ(pdf.find("14 0 obj"), String::npos);
    EXPECT_NE(pdf.find("<< /Size 14\n"), String::npos);
    // The single row of the second page sits on its first line.
    EXPECT_NE(pdf.find("13 0 obj\n  << /Length 46 >>\nstream\n   BT\n     /F1 7 Tf\n     45 770 "
                       "Td\n() Tj\n   ET\nendstream\n"),
              String::npos);
    EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.4\n");
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

TEST(PrintFilter, PdfRulesAndTail) {
    const String pdf = pdf_of({"#C T10 5 ", "a", "#T"});
    // With widths 10 and 5 at 5 points per character, the rule runs from 40 to 40 + 75 = 115. It
    // sits at 760, one line below the row at 770.
    EXPECT_NE(pdf.find("stream\n   BT\n     /F1 7 Tf\n     45 770 Td\n(a) Tj\n   ET\n"
                       "    40 760 m\n    115 760 l\n       S\n"
                       // The tail's vertical rules are indented by six spaces.
                       "      40 760 m\n      40 780 l\n       S\nendstream\n"),
              String::npos);
}

TEST(PrintFilter, PostScriptLines) {
    struct Case {
        Lines lines;
        String body;
    } cases[] = {
        // The byte after each '#' is skipped; cells sit at their column's left.
        {{"#C 10 5 20 ", "a#xb#yc"},
         "45 790 moveto (a) show\n95 790 moveto (b) show\n120 790 moveto (c) show\n"},
        {{"#C 10 5 20 ", "a#xb#c"},
         "45 790 moveto (a) show\n95 790 moveto (b) show\n120 790 moveto () show\n"},
        // A row ending in '#' or "#x" has an empty last cell.
        {{"#C 10 5 ", "a#"}, "45 790 moveto (a) show\n95 790 moveto () show\n"},
        {{"#C 10 5 ", "a#x"}, "45 790 moveto (a) show\n95 790 moveto () show\n"},
        // Cut to the width, then parentheses left out, backslashes escaped; a
        // lone space is not written.
        {{"#C 5 5 ", "f(x) = y#x "}, "45 790 moveto (fx ) show\n"},
        {{"#C 4 ", "a\\b\\c"}, "45 790 moveto (a\\\\b\\\\) show\n"},
        {{"#C 3 ", "((("}, "45 790 moveto () show\n"},
        // Cells past the fifteenth are not printed.
        {{"#C 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 ", "a#bb#cc#dd#ee#ff#gg#hh#ii#jj#kk#ll#mm#nn#oo#pp#qq"},
         [] {
             // With 15 columns of width 1, cell k starts at 45 + 5k. The byte skipped after each
             // '#' leaves one letter per cell; the sixteenth, q, is dropped.
             String body;
             for (int k = 0; k < 15; ++k)
                 body += std::to_string(45 + 5 * k) + " 790 moveto (" + String(1, 'a' + k) +
                         ") show\n";
             return body;
         }()},
        // A rule spans every width; the next line moves down 10 points.
        {{"#C 10 5 ", "#T", "a"},
         "newpath 40 790 moveto 115 790 lineto stroke \n45 780 moveto (a) show\n"},
        // A print format line puts the next line at the top.
        {{"#P 10 ", "abc"}, "45 800 moveto (abc) show\n"},
        // A new format closes the marked columns of the one before.
        {{"#C T10 T5 ", "a", "b", "#C 4 ", "c"},
         "45 790 moveto (a) show\n45 780 moveto (b) show\n"
         "newpath 40 780 moveto 40 800 lineto stroke \n"
         "newpath 90 780 moveto 90 800 lineto stroke \n45 770 moveto (c) show\n"},
        // Without a format line there are no columns: cells are empty.
        {{"abc"}, "45 790 moveto () show\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(postscript_body(c.lines), c.body) << c.lines.back();
}

TEST(PrintFilter, PostScriptTailDrawsTheMarkedColumns) {
    // Only the first column is marked T, so the tail draws one vertical at x = 40, from the last
    // row at 770 up to 800.
    const String ps = postscript_of({"#C T10 5 ", "a", "b", "c"});
    const String tail = "newpath 40 770 moveto 40 800 lineto stroke \nshowpage\n";
    EXPECT_EQ(ps.substr(ps.size() - tail.size()), tail);
}

TEST(PrintFilter, PostScriptPagesAreCounted) {
    // 77 rows fit a page, so 78 need two and 300 need four (77 × 3 = 231). Even an empty report
    // has one page.
    for (auto [rows, pages] : {std::pair{0, 1}, {77, 1}, {78, 2}, {300, 4}}) {
        const String ps = postscript_of(numbered_rows(rows));
        EXPECT_NE(ps.find("%%Pages: " + std::to_string(pages) + "\n"), String::npos) << rows;
        for (int page = 1; page <= pages; ++page)
            EXPECT_NE(ps.find("\n%%Page: " + std::to_string(page) + " " + std::to_string(page) +
                              "\n/a4 where { pop a4 } if\n"),
                      String::npos)
                << rows << " rows, page " << page;
        // No page beyond the expected count may appear.
        EXPECT_EQ(ps.find("%%Page: " + std::to_string(pages + 1) + " "), String::npos) << rows;
    }
}

TEST(TextFilter, RowsAsTheyAreAndMarkupAsDashes) {
    const String dashes(55, '-');
    // Format lines and "#T" rules each become 55 dashes; rows are copied as they are, '#'
    // included.
    EXPECT_EQ(text_of({"#C 10 ", "#T", "a#b"}), dashes + "\n" + dashes + "\na#b\n");
    EXPECT_EQ(text_of({"#P 3 ", "", "#", "#X y", "a(b)\\c"}),
              dashes + "\n\n#\n#X y\na(b)\\c\n");
    EXPECT_EQ(text_of({}), "");
}

// ---- The documents in the readers users have ----

struct ToolRun {
    // Stays -1 when the tool could not be started or did not exit normally.
    int status = -1;
    String output; // standard output and standard error
};

ToolRun run(const std::vector<String>& arguments, const std::filesystem::path& dir) {
    const String log = (dir / "tool.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to a log file truncated for each run, and standard error is joined to
    // it. The tool's combined output can then be read back after waitpid.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const String& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ToolRun result;
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(log, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    result.output = text.str();
    return result;
}

// A multiset keeps repeats, so a cell printed twice shows a count of 2.
std::multiset<String> words(const String& text) {
    std::istringstream in(text);
    std::multiset<String> all;
    for (String word; in >> word;)
        all.insert(word);
    return all;
}

class Readers : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("wf_export_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    String write(const String& name, const String& content) {
        const String path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::filesystem::path dir_;
};

// For each length, the PDF must pass the structure check without warnings and report the right
// page count. Its text must contain every cell exactly once across page breaks, and the PostScript
// must render silently with one bounding box per page.
TEST_F(Readers, PdfAndPostScriptOfLongReports) {
    for (auto [rows, pages] : {std::pair{78, 2}, {300, 4}}) {
        const Lines lines = numbered_rows(rows);
        const String pdf = write("report.pdf", pdf_of(lines));
        const String ps = write("report.ps", postscript_of(lines));
        SCOPED_TRACE(std::to_string(rows) + " rows");

        const ToolRun check = run({"qpdf", "--check", pdf}, dir_);
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_EQ(check.output.find("WARNING"), String::npos) << check.output;

        const ToolRun info = run({"pdfinfo", pdf}, dir_);
        EXPECT_NE(info.output.find("Pages:           " + std::to_string(pages) + "\n"),
                  String::npos)
            << info.output;

        const ToolRun text = run({"pdftotext", "-layout", pdf, "-"}, dir_);
        EXPECT_EQ(text.status, 0) << text.output;
        const std::multiset<String> found = words(text.output);
        for (int i = 0; i < rows; ++i)
            for (const String& cell : {"r" + std::to_string(i), "c" + std::to_string(i),
                                       "text" + std::to_string(i)})
                EXPECT_EQ(found.count(cell), 1u) << cell;

        const ToolRun render =
            run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", ps}, dir_);
        EXPECT_EQ(render.status, 0) << render.output;
        EXPECT_EQ(render.output, "");
        // The bounding-box device reports once per page shown.
        const ToolRun boxes =
            run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", ps}, dir_);
        EXPECT_EQ(words(boxes.output).count("%%BoundingBox:"), static_cast<std::size_t>(pages))
            << boxes.output;
    }
}

} // namespace
