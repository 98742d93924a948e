/*
 * Builds whole scripts through ScriptFixture and checks the results. It compares dumps with golden
 * text files and checks the address layout and name lookups of the test script build.xml. It also
 * covers how duplicate root names resolve, the exact log for each kind of refused script, prologs
 * and empty scripts, fuzzed input, and agreement between the reader's records and an outside XML
 * parser. Each check makes its own fixture, inside the loop where there is one, so no framework,
 * tree or log is shared between cases.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ScriptFixture.h"
#include "support/Fuzz.h"
#include "support/TempDir.h"

namespace {

using qmtest::CoreData;
using qmtest::ScriptFixture;

// Compares with a golden text; on a mismatch the actual text is left in the build folder.
void ExpectGolden(const std::string& actual, const std::string& goldenName) {
    // The golden file is read from the source data folder. On a mismatch the actual text goes to
    // QM_BINARY_DIR under the golden name plus ".actual", so it can be compared or copied over the
    // golden file.
    const std::string golden = qmtest::ReadText(CoreData(goldenName));
    if (actual != golden) {
        std::ofstream(std::string(QM_BINARY_DIR) + "/" + goldenName + ".actual", std::ios::binary) << actual;
        // ADD_FAILURE instead of an assertion lets the caller's second golden comparison still run
        // after the first fails.
        ADD_FAILURE() << goldenName << " differs; actual text written to " << QM_BINARY_DIR << "/"
                      << goldenName << ".actual";
    }
}

TEST(ScriptBuild, TestScriptMatchesGoldenDumps) {
    ScriptFixture f;
    ASSERT_TRUE(f.Build(qmtest::ReadText(CoreData("build.xml")))) << f.Log();
    // The log must be empty as well, so a build that succeeds with messages still fails this test.
    EXPECT_EQ(f.Log(), "");
    COskTextOutStringStream dump, names;
    f.Buffers().Dump(dump);
    f.Framework().DumpNames(names);
    // The buffer dump and the name dump each have their own golden file.
    ExpectGolden(dump.Text(), "build.dump.txt");
    ExpectGolden(names.Text(), "build.names.txt");
}

TEST(ScriptBuild, LayoutArraysAndLookups) {
    ScriptFixture f;
    ASSERT_TRUE(f.Build(qmtest::ReadText(CoreData("build.xml")))) << f.Log();
    auto& buffers = f.Buffers();
    ASSERT_EQ(buffers.RootStructs().size(), 3u); // vs, bank[0], bank[1]
    EXPECT_EQ(buffers.RootStructs()[1]->Name(), "bank[0]");
    // Address ranges end one past the last byte, so bank[1] covers the single byte 0x8080. Read
    // the same way, volume below takes one byte and tempo two.
    EXPECT_EQ(buffers.RootStructs()[2]->AddressRange(), COskAddressRange(0x8080, 0x8081));

    // One row per value: its full name, its absolute address range and the integer it holds right
    // after the build.
    struct Case {
        const char* name;
        COskAddressRange absolute;
        std::int32_t integer;
    } const cases[] = {
        {"vs.common.volume", {0x4000, 0x4001}, 100},  {"vs.common.tempo", {0x4002, 0x4004}, 1200},
        {"vs.common.gap", {0x4028, 0x4029}, 8},       {"vs.kit.pad[0].note", {0x4040, 0x4041}, 36},
        {"vs.kit.pad[2].note", {0x4048, 0x4049}, 36}, {"vs.kit.pad[2].level", {0x4049, 0x404B}, 100},
        {"bank[1].slot.v", {0x8080, 0x8081}, 5},
    };
    // For each value the name must round-trip through AbsoluteName, and the address and built
    // integer must match.
    for (const Case& c : cases) {
        COskValue* value = f.Value(c.name);
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(value->AbsoluteName(), c.name);
        EXPECT_EQ(value->AbsoluteAddressRange(), c.absolute) << c.name;
        EXPECT_EQ(value->GetInteger(), c.integer) << c.name;
    }
    COskValue* kitName = f.Value("vs.kit.kitCommon.kitName");
    ASSERT_NE(kitName, nullptr);
    // The pads are four bytes apart: pad[0] at 0x4040, pad[1] at 0x4044..0x4048, pad[2] at 0x4048.
    // So pad[2] ends at 0x404C, where the four-byte kit name begins and holds the four characters
    // "Kit ".
    EXPECT_EQ(kitName->AbsoluteAddressRange(), COskAddressRange(0x404C, 0x4050)); // follows pad[2]
    EXPECT_EQ(kitName->GetString(), "Kit ");

    COskValue* value = nullptr;
    COskStruct* found = nullptr;
    // FindValue and FindStruct each answer only for their own kind, and a trailing dot, a bare
    // root name or an index past the last pad (pads run 0 to 2) finds nothing.
    EXPECT_FALSE(buffers.FindValue("vs.common", value));        // a struct's name
    EXPECT_FALSE(buffers.FindStruct("vs.common.tempo", found)); // a value's name
    EXPECT_FALSE(buffers.FindValue("vs.", value));
    EXPECT_FALSE(buffers.FindValue("vs", value));
    EXPECT_FALSE(buffers.FindValue("vs.kit.pad[3].note", value));
    ASSERT_TRUE(buffers.FindStruct("vs", found));
    EXPECT_EQ(found, buffers.RootStructs()[0].get());
    // An array element can be found as a struct by its indexed name.
    ASSERT_TRUE(buffers.FindStruct("vs.kit.pad[1]", found));
    EXPECT_EQ(found->AbsoluteAddressRange(), COskAddressRange(0x4044, 0x4048));

    // The map answers what the tree walk answers.
    for (const char* name : {"vs.common.pan", "vs.kit.pad[1].level", "bank[0].slot.v"}) {
        // Asks each root in order and stops at the first that finds the name; walked stays null if
        // none does. The fixture's lookup must return the same pointer.
        COskValue* walked = nullptr;
        for (const auto& root : buffers.RootStructs()) {
            if (root->FindValue(name, walked))
                break;
        }
        EXPECT_EQ(f.Value(name), walked) << name;
    }

    // The pools share equal definitions: the three pads' notes have one definition.
    EXPECT_EQ(f.Value("vs.kit.pad[0].note")->Definition(), f.Value("vs.kit.pad[2].note")->Definition());
}

TEST(ScriptBuild, DuplicateRootNamesAnswerFromTheFirstThatHasTheName) {
    ScriptFixture f;
    // Two root types share the name r and both hold a leaf named l. So "r.l.a" and "r.l.b" can be
    // answered by either root.
    ASSERT_TRUE(
        f.Build("<structType><type>l1</type><name>l</name><value><name>a</name></value></structType>"
                "<structType><type>l2</type><name>l</name><value><name>a</name><default>1</default></value>"
                "<value><name>b</name><default>2</default></value></structType>"
                "<structType><type>r1</type><name>r</name><struct><type>l1</type></struct></structType>"
                "<structType><type>r2</type><name>r</name><struct><type>l2</type></struct></structType>"
                "<struct><type>r1</type></struct><struct><type>r2</type></struct>"))
        << f.Log();
    // The first root's a has no default and holds 64, the value also reported in the "default
    // outside a range" case below. The second root's a with default 1 is not returned.
    EXPECT_EQ(f.Value("r.l.a")->GetInteger(), 64);
    // Only the second root has b, so its default 2 is found.
    EXPECT_EQ(f.Value("r.l.b")->GetInteger(), 2);
    // A second build without a new script builds nothing more.
    EXPECT_TRUE(f.Buffers().CreateRootStructs(nullptr, nullptr));
    EXPECT_EQ(f.Buffers().RootStructs().size(), 2u);
}

// Wraps a struct type body into a leaf type "leaf" under a root type "r" placed once.
std::string InLeaf(const std::string& leafBody) {
    // The leaf type is named l and sits inside root r, so its values are reached as r.l.<name>, as
    // in the "r.l.v" messages below.
    return "<structType><type>leaf</type><name>l</name>" + leafBody +
           "</structType><structType><type>r</type><name>r</name><struct><type>leaf</type></struct></"
           "structType>"
           "<struct><type>r</type></struct>";
}

// Log lines that follow any failure inside the leaf, as the failure passes up from the child
// struct to the root and then to the buffer manager.
const std::string kLeafFailed = "Unable to convert child struct definition : leaf\n"
                                "Unable to convert root struct definition r to root struct.\n"
                                "Unable to create buffer manager.\n";

// A value failure logs its own message, then a line naming the value type, then the leaf chain. A
// value with no type element gives an empty type, as in the "one-number range" case.
std::string ValueFailed(const std::string& message, const std::string& type) {
    return message + "Unable to convert child values from element definitions. : " + type + "\n" +
           kLeafFailed;
}

// Each case fixes the full log text, so both the first message and every follow-up line are
// checked. The order matters in some cases. In "struct type inside itself" the child conversion
// line appears twice before the build stops. In "value with unknown tags" the unclosed-tag line
// comes before the list of unknown tags, which ends with ", ". An XML prolog other than the
// Shift_JIS forms accepted in PrologsAndEmptyScript is logged as an unknown tag.
TEST(ScriptBuild, BadScriptsLogEveryFailure) {
    struct Case {
        const char* what;
        std::string script;
        std::string log;
    } const cases[] = {
        {"unknown top-level tag", "<script><foo>1</foo></script>", "Unknown tag. : foo\n"},
        {"stray closing tag", "<struct><type>x</type></struct></struct>", "Unknown tag. : /struct\n"},
        {"other prolog", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><script></script>",
         "Unknown tag. : ?xml version=\"1.0\" encoding=\"UTF-8\"?\n"},
        {"no struct type", "<struct><type>none</type></struct>",
         "Unable to find struct type definition. : none\n"
         "Unable to convert root struct definition none to root struct.\n"
         "Unable to create buffer manager.\n"},
        {"unresolved macro",
         "<structType><type>r</type><name>$N</name></structType><struct><type>r</type></struct>",
         "Unable to resolve macros. : r\nUnable to convert root struct definition r to root struct.\n"
         "Unable to create buffer manager.\n"},
        {"array without occurrence",
         "<structType><type>r</type><name>a</name><address>$A</address></structType><struct><type>r</type></"
         "struct>",
         "Unable to resolve macros. : r\nUnable to convert root struct definition r to root struct.\n"
         "Unable to create buffer manager.\n"},
        {"no child struct type",
         "<structType><type>r</type><name>r</name><struct><type>x</type></struct></structType>"
         "<struct><type>r</type></struct>",
         "Unable to find child struct type definition : x\n"
         "Unable to convert root struct definition r to root struct.\nUnable to create buffer manager.\n"},
        {"unresolved macro in a child",
         "<structType><type>leaf</type><name>l</name><value><name>v</name></value></structType>"
         "<structType><type>r</type><name>r</name><struct><type>leaf</type><X>$Q</X></struct></structType>"
         "<struct><type>r</type></struct>",
         "Unable to resolve macros. : r\n"
         "Unable to convert root struct definition r to root struct.\nUnable to create buffer manager.\n"},
        {"structs and values",
         "<structType><type>leaf</type><name>l</name><value><name>v</name></value></structType>"
         "<structType><type>both</type><name>b</name><struct><type>leaf</type></struct><value><name>v</"
         "name></value>"
         "</structType><structType><type>r</type><name>r</name><struct><type>both</type></struct></"
         "structType>"
         "<struct><type>r</type></struct>",
         "Struct type has both structs and values. : both\nUnable to convert child struct definition : both\n"
         "Unable to convert root struct definition r to root struct.\nUnable to create buffer manager.\n"},
        {"root with values",
         "<structType><type>r</type><name>r</name><value><name>v</name></value></structType>"
         "<struct><type>r</type></struct>",
         "Root struct or node struct can not have child values. : r\n"
         "Unable to convert root struct definition r to root struct.\nUnable to create buffer manager.\n"},
        {"unknown value type", InLeaf("<value><type>int9</type><name>v</name></value>"),
         ValueFailed("Value type is unknown. : v : int9\n", "int9")},
        {"one-number range", InLeaf("<value><name>v</name><range>5</range></value>"),
         ValueFailed("Value range is invalid. : v : 5\n", "")},
        {"blank before a range comma",
         InLeaf("<value><type>int1x7</type><name>v</name><range>1 ,2</range></value>"),
         ValueFailed("Value range is invalid. : v : 1 ,2\n", "int1x7")},
        {"text after a range", InLeaf("<value><type>int1x7</type><name>v</name><range>1,2x</range></value>"),
         ValueFailed("Value range is invalid. : v : 1,2x\n", "int1x7")},
        {"empty default", InLeaf("<value><type>int1x7</type><name>v</name><default></default></value>"),
         ValueFailed("Value default is invalid. : v : \n", "int1x7")},
        {"blank after a default",
         InLeaf("<value><type>int1x7</type><name>v</name><default>5 </default></value>"),
         ValueFailed("Value default is invalid. : v : 5 \n", "int1x7")},
        {"default outside a range",
         InLeaf("<value><type>int1x7</type><name>v</name><range>0,10</range></value>"),
         ValueFailed("Value default is out of range [0,10]. : v : 64\n", "int1x7")},
        {"signed default without offset",
         InLeaf("<value><type>int2x7</type><name>v</name><default>-10S</default></value>"),
         ValueFailed("Value default is out of range [0,127]. : v : -10\n", "int2x7")},
        {"wrong size", InLeaf("<value><type>int1x7</type><name>v</name><size>00 02</size></value>"),
         ValueFailed("Value size must be 01. : v : 02\n", "int1x7")},
        {"long text default",
         InLeaf("<value><type>string</type><name>t</name><size>04</size><default>Hello</default></value>"),
         ValueFailed("Value default is too long. : t : Hello\n", "string")},
        {"missing number table",
         InLeaf("<value><type>int1x7</type><name>v</name><numberTableRef>nope</numberTableRef></value>"),
         ValueFailed("Unable to find number table. : v : nope.\n", "int1x7")},
        {"value with unknown tags",
         InLeaf("<value><type>int1x7</type><name>v</name><adress>01</adress><foo/></value>"),
         "Element foo/ has no closing tag.\nValue type contains unknown tags. : int1x7 : adress, foo/, \n" +
             kLeafFailed},
        {"struct type with unknown tags", InLeaf("<adress>01</adress><value><name>v</name></value>"),
         "Struct type contains unknown tags. : leaf : adress, \n" + kLeafFailed},
        {"struct beyond its parent",
         "<structType><type>leaf</type><name>l</name><address>10</address><value><name>v</name></value></"
         "structType>"
         "<structType><type>r</type><name>r</name><size>04</size><struct><type>leaf</type></struct></"
         "structType>"
         "<struct><type>r</type></struct>",
         "Struct r.l address range exceeds parent struct's one.\nUnable to create root struct r.\n"
         "Unable to create buffer manager.\n"},
        {"value beyond its leaf", InLeaf("<size>01</size><value><type>int2x7</type><name>v</name></value>"),
         "Value address range exceeds parent struct's one. : r.l.v\nUnable to create root struct r.\n"
         "Unable to create buffer manager.\n"},
        {"array without name",
         "<structType><type>a</type><address>$A</address><size>01</size></structType>"
         "<struct><type>a</type><A>00</A><A>01</A></struct>",
         "Struct array has no name. : a\nUnable to convert root struct definition a to root struct.\n"
         "Unable to create buffer manager.\n"},
        {"struct type inside itself",
         "<structType><type>n</type><name>n</name><struct><type>n</type></struct></structType>"
         "<structType><type>r</type><name>r</name><struct><type>n</type></struct></structType>"
         "<struct><type>r</type></struct>",
         "Struct type contains itself. : n\nUnable to convert child struct definition : n\n"
         "Unable to convert child struct definition : n\n"
         "Unable to convert root struct definition r to root struct.\nUnable to create buffer manager.\n"},
        {"MIDI struct without MIDI layer", "<midiStruct><type>m</type><name>midi</name></midiStruct>",
         "Unable to convert MIDI struct definition m to MIDI struct.\nUnable to create buffer manager.\n"},
    };
    // A fresh fixture per case keeps one case's log out of the next, and EXPECT instead of ASSERT
    // lets every case report.
    for (const Case& c : cases) {
        ScriptFixture f;
        EXPECT_FALSE(f.Build(c.script)) << c.what;
        EXPECT_EQ(f.Log(), c.log) << c.what;
    }
}

// Both spacings of the Shift_JIS prolog are accepted. An empty script element builds no roots and
// logs nothing.
TEST(ScriptBuild, PrologsAndEmptyScript) {
    for (const char* prolog : {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>",
                               "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>"}) {
        ScriptFixture f;
        EXPECT_TRUE(f.Build(std::string(prolog) + "\n<script>\n</script>\n")) << prolog;
        EXPECT_TRUE(f.Buffers().RootStructs().empty());
        EXPECT_EQ(f.Log(), "");
    }
    // Elements outside the script element are read too; a missing closing tag takes the rest.
    ScriptFixture f;
    // The struct element has no closing tag, yet the build succeeds with one root.
    EXPECT_TRUE(f.Build("<structType><type>r</type><name>r</name></structType><struct><type>r</type>"));
    EXPECT_EQ(f.Buffers().RootStructs().size(), 1u);
}

} // namespace

namespace {

// Two seeds are used: build.xml and a small script with an array of leaf l at addresses 00 and 02,
// each holding a signed two-byte value v. The fuzz runs 1500 inputs.
TEST(ScriptBuild, FuzzedScriptsFailCleanly) {
    const std::string seed = qmtest::ReadText(CoreData("build.xml"));
    const std::string small =
        "<structType><type>l</type><name>l</name><address>$A</address><size>02</size>"
        "<value><type>int2x4</type><name>v</name><range>-128S,127S</range></value></structType>"
        "<structType><type>r</type><name>r</name><struct><type>l</type><A>00</A><A>02</A></struct>"
        "</structType><struct><type>r</type></struct>";
    qmtest::RunFuzz(
        {std::vector<std::uint8_t>(seed.begin(), seed.end()),
         std::vector<std::uint8_t>(small.begin(), small.end())},
        [](const std::uint8_t* data, std::size_t size) {
            ScriptFixture f;
            // A refused build just returns; for such input only a clean return from Build is
            // required.
            if (!f.Build(std::string(reinterpret_cast<const char*>(data), size)))
                return;
            // Whatever was built can be walked, dumped and searched (large images are
            // not dumped: a dump writes every byte as text).
            std::int64_t bytes = 0;
            // Counts the image bytes over all roots in 64 bits, so many large roots cannot
            // overflow the sum before the size check.
            for (const auto& root : f.Buffers().RootStructs())
                bytes += root->AddressRange().Size();
            COskTextOutStringStream out;
            // Images of 65536 bytes or more are not dumped.
            if (bytes < 65536)
                f.Buffers().Dump(out);
            f.Buffers().DumpRootStructNames(out);
            for (const auto& root : f.Buffers().RootStructs()) {
                COskValue* value = nullptr;
                // The name matches the small seed's layout. The result is not checked; the lookup
                // only has to return.
                f.Buffers().FindValue(root->Name() + ".l.v", value);
            }
        },
        1500);
}

// The test script read by an XML parser (Python's ElementTree) gives the same records as our reader.
TEST(ScriptBuild, RecordsAgreeWithAnXmlParser) {
    // xmllint is optional; when it is present, build.xml must pass it as well-formed XML.
    if (qmtest::HaveTool("xmllint")) {
        EXPECT_EQ(qmtest::RunCommand("xmllint --noout " + CoreData("build.xml").string()), 0);
    }
    if (!qmtest::HaveTool("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3";
    qmtest::TempDir dir;
    const std::string out = (dir / "records.txt").string();
    // records.py prints the expected records for build.xml into a file in a temporary folder.
    ASSERT_EQ(qmtest::RunCommand("/usr/bin/python3 " + CoreData("records.py").string() + " " +
                                 CoreData("build.xml").string() + " > " + out),
              0);
    const std::string expected = qmtest::ReadText(out);

    // Only ReadScript runs, with no CreateManagers, so the records come from the raw definitions
    // and not from a built tree.
    COskFramework framework;
    std::istringstream in(qmtest::ReadText(CoreData("build.xml")));
    ASSERT_TRUE(framework.ReadScript(in));
    std::string records;
    // Writes one line for the type and then one line per attribute in stored order, all with the
    // given indent.
    auto definition = [&records](const char* indent, const COskScriptDefinition& d) {
        records += std::string(indent) + "type=" + d.type + "\n";
        for (const COskScriptAttribute& a : d.attributes)
            records += std::string(indent) + a.name + "=" + a.value + "\n";
    };
    // For each struct type: a header line, its own type and attributes, then its child structs,
    // then its values. That order must match the one records.py prints.
    for (const COskScriptElement& e : framework.BufferManager().StructTypes()) {
        records += "structType\n";
        // The element's type and attributes are copied into a temporary definition so the same
        // lambda can print them.
        definition("  ", {e.type, e.attributes});
        for (const COskScriptDefinition& s : e.structs)
            definition("  struct ", s);
        for (const COskScriptDefinition& v : e.leaves)
            definition("  value ", v);
    }
    // Root struct definitions follow all struct types.
    for (const COskScriptDefinition& d : framework.BufferManager().RootStructDefinitions()) {
        records += "struct\n";
        definition("  ", d);
    }
    EXPECT_EQ(records, expected);
}

} // namespace
