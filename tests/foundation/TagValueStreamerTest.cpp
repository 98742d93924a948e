/*
 * Tests the tag streamers, which write one value as a "<tag>value</tag>" line to an output stream
 * or read it back from an input stream. Which way a streamer goes follows from the stream passed
 * to its constructor. The long streamer scans one integer with a printf-style format, and the text
 * streamer takes the rest of the line. The cases cover writing, reading single lines, a round trip
 * through one shared stream, random input, and CFlagScope raising a flag and putting it back.
 */
#include "foundation/TagValueStreamer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "foundation/FlagScope.h"
#include "support/Fuzz.h"

namespace {

using U::CLongTagStreamer;
using U::CTextTagStreamer;

// Each Stream call appends its own line to the shared stream in call order, and an empty string
// still gives an empty tag pair.
TEST(TagValueStreamerTest, WritesOneLinePerValue) {
    std::ostringstream out;
    std::int32_t volume = 100;
    std::int32_t width = -1;
    std::string path = "/home/a user/My Songs/SONG001.QM0";
    EXPECT_TRUE(CLongTagStreamer(volume, out, "volume", "%d").Stream());
    EXPECT_TRUE(CLongTagStreamer(width, out, "arrangeItemCellWidth", "%d").Stream());
    EXPECT_TRUE(CTextTagStreamer(path, out, "songPath", "%s").Stream());
    std::string empty;
    EXPECT_TRUE(CTextTagStreamer(empty, out, "songPath", "%s").Stream());
    EXPECT_EQ(out.str(), "<volume>100</volume>\n"
                         "<arrangeItemCellWidth>-1</arrangeItemCellWidth>\n"
                         "<songPath>/home/a user/My Songs/SONG001.QM0</songPath>\n"
                         "<songPath></songPath>\n");
}

// Every case starts from 7, so a failed read that leaves the target untouched shows up as 7.
TEST(TagValueStreamerTest, ReadsLongValues) {
    struct Case {
        const char* line;
        bool ok;
        std::int32_t value;
        // Cases that name no format fall back to "%d".
        const char* format = "%d";
    };
    // A trailing "\r\n" or a missing final line break is accepted, but empty content fails.
    // Whatever width the format names, the number ends up in the 32-bit target with its sign: "-2"
    // read with "%hhd" becomes -2, and "65535" read with "%hu" stays 65535.
    const Case kCases[] = {
        {"<volume>100</volume>\n", true, 100},
        {"<volume>abc</volume>\n", false, 7},
        {"<other>5</other>\n", false, 7}, // foreign tags: the scan fails on the '<'
        {"<volume>-3</volume>\r\n", true, -3},
        {"<volume>12</volume>", true, 12}, // last line without a line break
        {"<volume></volume>\n", false, 7},
        {"", false, 7},
        // The scan fills the width the format names.
        {"<volume>-1</volume>\n", true, -1, "%hd"},
        {"<volume>-2</volume>\n", true, -2, "%hhd"},
        {"<volume>65535</volume>\n", true, 65535, "%hu"},
        {"<volume>-5</volume>\n", true, -5, "%ld"},
        {"<volume>ff</volume>\n", true, 255, "%x"},
        {"<volume>-7</volume>\n", true, -7, "%lli"},
        // Formats that do not scan exactly one integer are refused.
        {"<volume>5</volume>\n", false, 7, "%s"},
        {"<volume>5 6</volume>\n", false, 7, "%d %d"},
        {"<volume>5</volume>\n", false, 7, "volume"},
    };
    for (const auto& c : kCases) {
        std::istringstream in(c.line);
        std::int32_t value = 7;
        // The line and the format are added to the failure message to show which case broke.
        EXPECT_EQ(CLongTagStreamer(value, in, "volume", c.format).Stream(), c.ok) << c.line << c.format;
        EXPECT_EQ(value, c.value) << c.line << c.format;
    }
}

// Text reads strip the matching tags and a trailing "\r". A line with other tags still succeeds
// and is kept whole, tags included.
TEST(TagValueStreamerTest, ReadsWholeTextLines) {
    struct Case {
        const char* line;
        bool ok;
        const char* value;
    };
    const Case kCases[] = {
        {"<songPath>/media/card/MARVEK/QM0/SONG001.QM0</songPath>\n", true,
         "/media/card/MARVEK/QM0/SONG001.QM0"},
        {"<songPath>/home/a user/x y</songPath>\n", true, "/home/a user/x y"}, // blanks are kept
        {"<other>x</other>\n", true, "<other>x</other>"},                      // tags are not compared
        {"<songPath></songPath>\n", true, ""},
        {"<songPath>C:/dir</songPath>\r\n", true, "C:/dir"},
        {"", false, "unchanged"}, // no line: no "%s"
    };
    for (const auto& c : kCases) {
        std::istringstream in(c.line);
        std::string value = "unchanged";
        EXPECT_EQ(CTextTagStreamer(value, in, "songPath", "%s").Stream(), c.ok) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

// The preferences file: written and read back by the same list of streamers, in order.
TEST(TagValueStreamerTest, RoundTripKeepsEveryValue) {
    // A path of more than 700 characters with blanks checks that both length and spaces survive
    // the trip.
    const std::string longPath = "/home/user name/" + std::string(700, 'p') + "/SONG 001.QM0";
    std::ostringstream out;
    {
        std::int32_t volume = 87;
        std::int32_t width = 24;
        std::string path = longPath;
        CLongTagStreamer(volume, out, "volume", "%d").Stream();
        CLongTagStreamer(width, out, "arrangeItemCellWidth", "%d").Stream();
        CTextTagStreamer(path, out, "songPath", "%s").Stream();
        // The "--" line after the three records shows where the reads should stop.
        out << "--\n";
    }
    // Both positions match only if the long path was written unbroken inside a single record.
    EXPECT_EQ(out.str().find("<songPath>" + longPath + "</songPath>\n"), out.str().find("<songPath>"));

    std::istringstream in(out.str());
    std::int32_t volume = -1;
    std::int32_t width = -1;
    std::string path;
    // Reads go in the same order as the writes, one line each, through the same stream.
    EXPECT_TRUE(CLongTagStreamer(volume, in, "volume", "%d").Stream());
    EXPECT_TRUE(CLongTagStreamer(width, in, "arrangeItemCellWidth", "%d").Stream());
    EXPECT_TRUE(CTextTagStreamer(path, in, "songPath", "%s").Stream());
    EXPECT_EQ(volume, 87);
    EXPECT_EQ(width, 24);
    EXPECT_EQ(path, longPath);
    std::string terminator;
    // The next line being "--" shows the three reads consumed exactly their own lines, line break
    // included.
    EXPECT_TRUE(std::getline(in, terminator));
    EXPECT_EQ(terminator, "--");
}

// Only crashes count here: the results of the three reads on mutated bytes are ignored.
TEST(TagValueStreamerTest, ReadingArbitraryInputIsSafe) {
    const std::string seed = "<volume>100</volume>\n<arrangeItemCellWidth>24</arrangeItemCellWidth>\n"
                             "<songPath>/a b/c</songPath>\n--\n";
    qmtest::RunFuzz(
        {std::vector<std::uint8_t>(seed.begin(), seed.end())},
        [](const std::uint8_t* data, std::size_t size) {
            // The explicit size keeps embedded zero bytes and bytes without a terminator in the
            // stream.
            std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
            std::int32_t volume = -1;
            std::int32_t width = -1;
            std::string path;
            CLongTagStreamer(volume, in, "volume", "%d").Stream();
            CLongTagStreamer(width, in, "arrangeItemCellWidth", "%d").Stream();
            CTextTagStreamer(path, in, "songPath", "%s").Stream();
        },
        5000);
}

// A scope given true raises the flag and lowers it on exit only if the flag was false when the
// scope began. The inner scope finds it already raised and so leaves it raised.
TEST(FlagScopeTest, RaisesAndRestores) {
    bool flag = false;
    {
        U::CFlagScope outer(flag, true);
        EXPECT_TRUE(flag);
        {
            U::CFlagScope inner(flag, true);
            EXPECT_TRUE(flag);
        }
        EXPECT_TRUE(flag); // the inner scope did not lower it
    }
    EXPECT_FALSE(flag);

    flag = true;
    { U::CFlagScope scope(flag, true); }
    EXPECT_TRUE(flag);

    flag = false;
    {
        U::CFlagScope idle(flag, false);
        EXPECT_FALSE(flag);
        // A scope made with false never touched the flag, so it restores nothing on exit.
        flag = true; // changed by someone else: an unarmed scope leaves it
    }
    EXPECT_TRUE(flag);
}

} // namespace
