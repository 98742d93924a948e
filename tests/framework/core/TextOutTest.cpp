/*
 * Checks the formatting layer of COskTextOut through sinks that override WriteRaw. Indentation
 * goes only at line starts, each Write or Printf produces exactly one WriteRaw call, and the
 * indent never drops below zero. It also checks COskTextOutBuffer, which keeps only the latest
 * report until FlushTo hands it to a sink, even when the sink flushes again from inside WriteRaw.
 * A string-stream sink answers Ask with kAnswerOk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/OskTextOut.h"

namespace {

// Records every text handed to the sink, call by call.
class RecordingOut : public COskTextOut {
public:
    // Every text passed to WriteRaw, in call order.
    std::vector<std::string> raw;

protected:
    void WriteRaw(const std::string& text) override { raw.push_back(text); }
};

TEST(TextOut, IndentsAtLineStartsOnlyAndDeliversOneTextPerWrite) {
    RecordingOut out;
    out.Indent(4);
    out.Write("a\nb");
    out.Write("c\n");
    // An empty write still reaches the sink, as an empty text.
    out.Write("");
    out.Write("d");
    ASSERT_EQ(out.raw.size(), 4u);
    EXPECT_EQ(out.raw[0], "    a\n    b");
    EXPECT_EQ(out.raw[1], "c\n"); // continues the open line without indentation
    EXPECT_EQ(out.raw[2], "");
    // After "c\n" the line is closed again, so d gets the indent.
    EXPECT_EQ(out.raw[3], "    d");
}

TEST(TextOut, IndentNeverGoesNegative) {
    RecordingOut out;
    out.Indent(4);
    // From 4, Indent(-8) stops at zero instead of going to -4, so the later Indent(2) gives
    // exactly two spaces.
    out.Indent(-8);
    EXPECT_EQ(out.Indentation(), "");
    out.Indent(2);
    EXPECT_EQ(out.Indentation(), "  ");
}

TEST(TextOut, PrintfKeepsLongTextsWhole) {
    RecordingOut out;
    const std::string longText(2000, 'x');
    out.Printf("<%s>", longText.c_str());
    ASSERT_EQ(out.raw.size(), 1u);
    // A 2000-character expansion arrives whole in a single text, not split or cut.
    EXPECT_EQ(out.raw[0], "<" + longText + ">");
    // A zero character ends the formatted text.
    out.Printf("%c", 0);
    EXPECT_EQ(out.raw.back(), "");
}

TEST(TextOut, BufferKeepsTheLastReportUntilFlushed) {
    COskTextOutBuffer report;
    COskTextOutStringStream box;
    // Each Write replaces the pending report, so only "second" is shown.
    report.Write("first");
    report.Write("second");
    report.FlushTo(&box);
    report.FlushTo(&box); // nothing pending: nothing shown
    EXPECT_EQ(box.Text(), "second");
    report.Write("dropped");
    // FlushTo(nullptr) drops the pending report without showing it anywhere.
    report.FlushTo(nullptr);
    EXPECT_EQ(report.Pending(), "");
    EXPECT_EQ(box.Text(), "second");
}

TEST(TextOut, AReportIsShownOnceWhenShowingItFlushesAgain) {
    // A message box's own event loop reaches the idle flush while the box is up.
    class NestedBox : public COskTextOut {
    public:
        explicit NestedBox(COskTextOutBuffer& report) : m_report(report) {}
        std::vector<std::string> shown;

    protected:
        // This sink re-enters FlushTo from inside WriteRaw until it holds five texts, as a modal
        // box's own event loop would; the count bounds the recursion.
        void WriteRaw(const std::string& text) override {
            shown.push_back(text);
            if (shown.size() < 5)
                m_report.FlushTo(this);
        }

    private:
        COskTextOutBuffer& m_report;
    };
    COskTextOutBuffer report;
    NestedBox box(report);
    report.Write("card missing");
    report.FlushTo(&box);
    // The nested flushes show nothing more, so the pending text must already be empty when
    // WriteRaw runs.
    EXPECT_EQ(box.shown, std::vector<std::string>{"card missing"});
    EXPECT_EQ(report.Pending(), "");
}

TEST(TextOut, NonInteractiveSinksAnswerOk) {
    COskTextOutStringStream log;
    EXPECT_EQ(log.Ask(3, "Sure?", 0), COskTextOut::kAnswerOk);
}

} // namespace
