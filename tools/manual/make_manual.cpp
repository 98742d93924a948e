// Typesets the user's manual from a small marked-up text into a plain PDF (A4, uncompressed streams,
// the viewer's standard fonts, nothing embedded), so the build needs no document tool.
//
// Usage: make_manual INPUT.txt OUTPUT.pdf [--japanese]
//
// Markup, one item per line: "# " title, "## " section heading, "- " bullet, an empty line ends a
// paragraph, any other line continues the paragraph. Latin text is set in Helvetica; with --japanese
// the text is UTF-8 and is set in the standard Japanese gothic font through a CID font and a
// Unicode CMap, one full-width cell per character (ASCII in its full-width forms).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Helvetica advance widths (1/1000 em) of the characters 32..126.
const int kHelvetica[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};

const double kPageWidth = 595;
const double kPageHeight = 842;
const double kMargin = 64;

struct Line {
    std::string font; // F1 regular, F2 bold, F3 Japanese
    double size;
    double x;
    double y;
    std::string text; // UTF-8
};

struct Rule {
    double x, y, w;
};

struct Page {
    std::vector<Line> lines;
    std::vector<Rule> rules;
};

// Code points of a UTF-8 text (invalid bytes become U+FFFD).
std::vector<char32_t> Decode(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of continuation bytes: 0xxxxxxx gives 0, 110xxxxx gives
        // 1, 1110xxxx gives 2 and 11110xxx gives 3. Any other lead byte, including a stray
        // continuation byte, gives -1.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence that runs past the end is also replaced. Only the lead byte is consumed, so
        // decoding resumes at the next byte. The +1 for extra == 0 keeps ASCII from ever failing
        // this test.
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keep the payload bits of the lead byte: for extra 2, 0x3F >> 2 = 0x0F keeps the low four
        // bits of 1110xxxx.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        // Each continuation byte adds six bits: E3 81 82 gives (3 << 12) | (1 << 6) | 2 = 0x3042.
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Re-encodes code points [from, to) as UTF-8, the inverse of Decode; Paragraph uses it to cut one
// line out of a decoded paragraph.
std::string Encode(const std::vector<char32_t>& cps, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        const char32_t cp = cps[i];
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Width in em of one character. In Latin mode, printable ASCII comes from the Helvetica table,
// with bold widened by 6%. Everything else, and every character in Japanese mode, counts as one
// full em, which matches the one-cell-per-character setting.
double Advance(char32_t cp, bool bold, bool japanese) {
    if (cp >= 32 && cp <= 126 && !japanese)
        return kHelvetica[cp - 32] * (bold && !japanese ? 1.06 : 1.0) / 1000.0;
    return 1.0;
}

// Lays text out top to bottom. Each call places lines on the last page at cursor m_y and moves the
// cursor down, starting a new page through Need when space runs out. Pdf serializes whatever pages
// exist, so it comes after the last layout call.
class Typesetter {
public:
    // Starting with one page, and only ever adding pages, keeps m_pages.back() valid in every
    // method.
    explicit Typesetter(bool japanese) : m_japanese(japanese) { NewPage(); }

    void Title(const std::string& text) {
        Need(80);
        // The title shrinks to fit on one line.
        double width = 0;
        for (char32_t cp : Decode(text))
            width += Advance(cp, true, m_japanese);
        // Scales the title so it spans at most the 467 pt text width: a title 30 em wide gets 467
        // / 30 ≈ 15.6 pt, while a short one stays at 22 pt. max(width, 1) avoids dividing by zero
        // on an empty title.
        const double size = std::min(22.0, (kPageWidth - 2 * kMargin) / std::max(width, 1.0));
        Set(m_japanese ? "F3" : "F2", size, text);
        // Full-width rule 8 pt below the title's baseline.
        m_pages.back().rules.push_back({kMargin, m_y - 8, kPageWidth - 2 * kMargin});
        m_y -= 40;
    }
    void Heading(const std::string& text) {
        Need(60);
        // The extra space is taken after the page check, so a heading that opens a new page also
        // starts 10 pt down.
        m_y -= 10;
        Set(m_japanese ? "F3" : "F2", 15, text);
        m_pages.back().rules.push_back({kMargin, m_y - 5, 120});
        m_y -= 24;
    }
    void Paragraph(const std::string& text, bool bullet) {
        const double size = 10.5;
        const double indent = bullet ? 14 : 0;
        const std::vector<char32_t> cps = Decode(text);
        // In Japanese mode each character is 10.5 pt wide, so 44 fit per line (44 * 10.5 = 462 ≤
        // 467) and a 45th would overflow.
        const double width = kPageWidth - 2 * kMargin - indent;
        std::size_t start = 0;
        bool first = true;
        while (start < cps.size()) {
            // Break at the last blank that fits; Japanese text breaks between any two characters.
            double w = 0;
            std::size_t end = start, lastBreak = start;
            while (end < cps.size()) {
                const double a = Advance(cps[end], false, m_japanese) * size;
                // end > start forces at least one character per line, so a character wider than
                // the line cannot stall the loop.
                if (w + a > width && end > start)
                    break;
                w += a;
                ++end;
                // A break may fall before a blank, or after any code point above U+2E80, where CJK
                // characters lie, in either mode. lastBreak keeps the latest such position that
                // still fits.
                if (end < cps.size() && (cps[end] == ' ' || cps[end - 1] > 0x2E80))
                    lastBreak = end;
            }
            // The line falls back to the last break only if it overflowed. With no break found, it
            // is cut wherever it filled up, even mid-word.
            if (end < cps.size() && lastBreak > start)
                end = lastBreak;
            // Checked per line, so a long paragraph can continue on the next page.
            Need(16);
            if (bullet && first)
                m_pages.back().lines.push_back({"F1", size, kMargin + 3, m_y, "-"});
            m_pages.back().lines.push_back(
                {m_japanese ? "F3" : "F1", size, kMargin + indent, m_y, Encode(cps, start, end)});
            m_y -= 15;
            first = false;
            start = end;
            // The blank at a break was not encoded into this line; skipping it here keeps the next
            // line flush left.
            while (start < cps.size() && cps[start] == ' ')
                ++start;
        }
        m_y -= 5;
    }

    std::string Pdf() const;

private:
    void NewPage() {
        m_pages.emplace_back();
        m_y = kPageHeight - kMargin;
    }
    // Starts a new page when placing height points would go below y = 84, i.e. 20 pt above the
    // bottom margin. The band below that holds the footer at y = 40.
    void Need(double height) {
        if (m_y - height < kMargin + 20)
            NewPage();
    }
    void Set(const std::string& font, double size, const std::string& text) {
        m_pages.back().lines.push_back({font, size, kMargin, m_y, text});
    }
    std::string Show(const Line& line) const;

    bool m_japanese;
    std::vector<Page> m_pages;
    // Baseline of the next line, in points from the bottom edge; NewPage resets it to 778.
    double m_y = 0;
};

std::string Typesetter::Show(const Line& line) const {
    std::ostringstream out;
    if (line.font == "F3") {
        // UCS-2 big-endian, as the Unicode CMap expects. ASCII is set in its full-width forms, which
        // every Japanese substitute font has.
        out << '<';
        char hex[5];
        // ASCII is shifted by 0xFEE0 and a blank becomes U+3000, each written as four hex digits:
        // 'A' (0x41) is written as FF21.
        for (char32_t cp : Decode(line.text)) {
            if (cp == ' ')
                cp = 0x3000;
            else if (cp > ' ' && cp < 0x7F)
                cp += 0xFEE0;
            // Code points beyond U+FFFF do not fit in two bytes, so they become U+3013. hex holds
            // four digits plus the terminator.
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(cp > 0xFFFF ? 0x3013 : cp));
            out << hex;
        }
        out << "> Tj";
        return out.str();
    }
    // Latin fonts get a literal string with parentheses and backslash escaped. Every byte of a
    // multibyte character prints as '?', so one non-ASCII letter may show as several marks.
    out << '(';
    for (char c : line.text) {
        if (c == '(' || c == ')' || c == '\\')
            out << '\\';
        out << (static_cast<unsigned char>(c) < 0x80 ? c : '?');
    }
    out << ") Tj";
    return out.str();
}

std::string Typesetter::Pdf() const {
    std::vector<std::string> objects; // object n is objects[n - 1]
    const int pageCount = static_cast<int>(m_pages.size());
    // 1 catalog, 2 pages, 3..5 fonts, 6..7 the Japanese descendant font and descriptor, then a page
    // object and a content stream per page.
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    // With two pages, the page objects are 8 and 10 and their content streams are 9 and 11, so the
    // file holds 11 objects.
    std::ostringstream kids;
    for (int i = 0; i < pageCount; ++i)
        kids << (8 + 2 * i) << " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [ " + kids.str() + "] /Count " + std::to_string(pageCount) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    // The Type0 font maps the two-byte codes from Show through a Unicode CMap to CIDs of
    // descendant font 6, which is not embedded. /DW 1000 gives each glyph one em, as Advance
    // assumes.
    objects.push_back("<< /Type /Font /Subtype /Type0 /BaseFont /HeiseiKakuGo-W5 /Encoding /UniJIS-UCS2-H "
                      "/DescendantFonts [ 6 0 R ] >>");
    objects.push_back("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /HeiseiKakuGo-W5 /CIDSystemInfo "
                      "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor 7 0 R "
                      "/DW 1000 >>");
    objects.push_back("<< /Type /FontDescriptor /FontName /HeiseiKakuGo-W5 /Flags 4 /FontBBox [ -92 -250 1010 922 ] "
                      "/ItalicAngle 0 /Ascent 752 /Descent -221 /CapHeight 737 /StemV 114 >>");
    for (int i = 0; i < pageCount; ++i) {
        const Page& page = m_pages[i];
        std::ostringstream content;
        // Rules are stroked 1.2 pt wide in the RGB colour set here. The footer follows in grey,
        // and then the fill is reset to black for the text.
        content << "1 0.55 0.1 RG 1.2 w\n";
        for (const Rule& r : page.rules)
            content << r.x << ' ' << r.y << " m " << r.x + r.w << ' ' << r.y << " l S\n";
        // The footer carries the page number as "i / n", 24 pt below the bottom margin.
        content << "0.6 g BT /F1 8 Tf " << kMargin << ' ' << kMargin - 24 << " Td (QM-530 Rhythm Editor - "
                << (i + 1) << " / " << pageCount << ") Tj ET\n0 g\n";
        for (const Line& line : page.lines)
            content << "BT /" << line.font << ' ' << line.size << " Tf " << line.x << ' ' << line.y << " Td "
                    << Show(line) << " ET\n";
        const std::string stream = content.str();
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [ 0 0 595 842 ] /Resources << /Font << /F1 3 0 R "
                          "/F2 4 0 R /F3 5 0 R >> >> /Contents " +
                          std::to_string(9 + 2 * i) + " 0 R >>");
        // /Length is the byte count of the content alone, measured before it is wrapped in
        // stream/endstream.
        objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream");
    }

    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset is recorded before the object is appended, so the cross-reference entry
        // points exactly at its "n 0 obj" line.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // Entry 0 is the required free-list head, so the table and /Size both count objects + 1.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    char entry[24];
    for (std::size_t offset : offsets) {
        // Each entry comes to exactly 20 bytes: a ten-digit offset, the generation, 'n', a blank
        // and a newline.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 means bad arguments; 1 means an unreadable input or a failed write.
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--japanese")) {
        std::fprintf(stderr, "usage: make_manual INPUT.txt OUTPUT.pdf [--japanese]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "make_manual: cannot read %s\n", argv[1]);
        return 1;
    }
    Typesetter setter(argc == 4);
    std::string line, paragraph;
    bool bullet = false;
    // Sets the pending paragraph, if any, and always clears the bullet flag, so the next plain
    // line starts a normal paragraph.
    auto flush = [&] {
        if (!paragraph.empty())
            setter.Paragraph(paragraph, bullet);
        paragraph.clear();
        bullet = false;
    };
    while (std::getline(in, line)) {
        // Drops the carriage return of CRLF input so it is not typeset.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // rfind(prefix, 0) == 0 tests for a prefix. "# " and "## " never both match because their
        // second characters differ.
        if (line.rfind("# ", 0) == 0) {
            flush();
            setter.Title(line.substr(2));
        } else if (line.rfind("## ", 0) == 0) {
            flush();
            setter.Heading(line.substr(3));
        } else if (line.rfind("- ", 0) == 0) {
            flush();
            paragraph = line.substr(2);
            bullet = true;
        } else if (line.empty()) {
            flush();
        } else {
            // A continuation line, indented or not, joins the paragraph with one blank.
            const std::size_t first = line.find_first_not_of(' ');
            paragraph += (paragraph.empty() ? "" : " ") + line.substr(first == std::string::npos ? line.size() : first);
        }
    }
    flush();
    // The output is opened before the PDF is built. A failed open and a failed write both show in
    // the stream state checked below.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    const std::string pdf = setter.Pdf();
    out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    if (!out) {
        std::fprintf(stderr, "make_manual: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
