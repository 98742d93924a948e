/*
 * Checks the comma-separated postfix expression evaluator and the value references it reads. A
 * table drives EvaluateExpression over numbers, item splitting and each operator. Fixtures built
 * from kReferenceTree then check three things: names bound once by EvaluateExpressionAndBind and
 * read later by EvaluateBoundExpression, computed subscripts with their dependency lists, and a
 * view refreshed through the buffer manager. List resolution and fuzzing close the file. Reference
 * tests need the tree built, by SetUp or Build, before any name can resolve.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ScriptFixture.h"
#include "framework/core/OskExpression.h"
#include "support/Fuzz.h"

namespace {

using qmtest::ScriptFixture;

// One table row: the text, the expected return value, and the expected content of result, which
// also shows whether a failing evaluation still wrote it.
struct Case {
    const char* text;
    bool ok;
    std::int32_t result; // what `result` holds afterwards; preset to -999
};

// Preset into result before each row, so a row expecting kUnset shows that nothing was written.
constexpr std::int32_t kUnset = -999;

// Items are split at commas; surrounding blanks are ignored and empty items are skipped. Numbers
// use C prefixes: 0x is hex and a leading 0 is octal, so "08" stops at the 8 and gives 0, and
// trailing letters are ignored, as in "12abc". Values wrap to 32 bits: 4294967297 is 2^32 + 1,
// which leaves 1. "1,2" fails with two values left, yet still writes the top one, 2. Operators are
// written in their XML-escaped forms.
const Case kCases[] = {
    // Items, splitting and numbers.
    {"", false, kUnset},
    {" , ,\t,", false, kUnset},
    {"1", true, 1},
    {"1,,2,+", true, 3},
    {" 1 , 2 ,+ ", true, 3},
    {"1,2", false, 2},
    {"0x1F", true, 31},
    {"010", true, 8},
    {"08", true, 0},
    {"12abc", true, 12},
    {"-5", false, kUnset},
    {"4294967297", true, 1},
    {"+", false, kUnset},
    {"1,+", false, kUnset},
    {"1,2,$", false, kUnset},
    // One operand.
    {"0,!", true, 1},
    {"7,!", true, 0},
    {"5,~", true, -6},
    {"0,5,-,@abs", true, 5},
    {"0x80000000,@abs", true, INT_MIN},
    // Two operands.
    {"2,3,+", true, 5},
    {"2,3,-", true, -1},
    {"6,7,*", true, 42},
    {"0x7FFFFFFF,1,+", true, INT_MIN},
    {"0x10000,0x10000,*", true, 0},
    {"0,7,-,2,/", true, -3},
    {"0,7,-,2,%", true, -1},
    {"7,0,/", false, kUnset},
    {"7,0,%", false, kUnset},
    {"0x80000000,0,1,-,/", false, kUnset},
    {"0x80000000,0,1,-,%", false, kUnset},
    {"12,10,&amp;", true, 8},
    {"12,3,|", true, 15},
    {"1,2,&amp;&amp;", true, 1},
    {"1,0,&amp;&amp;", true, 0},
    {"0,0,||", true, 0},
    {"0,3,||", true, 1},
    {"3,3,==", true, 1},
    {"3,4,==", true, 0},
    {"3,4,!=", true, 1},
    {"2,1,&lt;", true, 0},
    {"1,2,&lt;", true, 1},
    {"2,1,&gt;", true, 1},
    {"2,2,&lt;=", true, 1},
    {"1,2,&gt;=", true, 0},
    {"0,1,-,0,&lt;", true, 1},
    {"4,9,@min", true, 4},
    {"4,9,@max", true, 9},
    // The bare characters are not operators.
    {"1,2,&&", false, kUnset},
    {"12,10,&", false, kUnset},
    {"2,1,<", false, kUnset},
    {"2,1,>", false, kUnset},
    {"2,1,<=", false, kUnset},
    {"2,1,>=", false, kUnset},
    // Three operands.
    {"1,5,6,?", true, 5},
    {"0,5,6,?", true, 6},
    {"15,10,0,@clip", true, 10},
    {"15,0,10,@clip", true, 10},
    {"0,1,-,0,10,@clip", true, 0},
    {"1,2,?", false, kUnset},
    // Brackets.
    {"a[1", false, kUnset},
};

// Each row gets fresh references, and the text is streamed with every failure to name the row. In
// the operator rows, ? takes the condition first. @clip accepts its bounds in either order, so 15
// clipped to 0..10 gives 10 both ways. @abs of INT_MIN stays INT_MIN. / and % truncate toward zero
// (-7/2 = -3, -7%2 = -1). A zero divisor, or INT_MIN / -1, fails.
TEST(Expression, Table) {
    for (const Case& c : kCases) {
        COskValueReferences references;
        std::int32_t result = kUnset;
        EXPECT_EQ(EvaluateExpression(c.text, result, references, false), c.ok) << c.text;
        EXPECT_EQ(result, c.result) << c.text;
    }
}

// SplitExpressionList appends without clearing the vector and keeps a bracketed subscript whole
// even when it holds commas. It also trims blanks and the non-printing bytes around x, and drops
// empty items. On an unclosed or unmatched bracket it returns false, keeping the items split
// before it.
TEST(Expression, Splitting) {
    std::vector<std::string> items{"kept"};
    EXPECT_TRUE(SplitExpressionList(" a[1,2,+].b ,,\x85x\x01, c ,", items));
    EXPECT_EQ(items, (std::vector<std::string>{"kept", "a[1,2,+].b", "x", "c"}));
    items.clear();
    EXPECT_FALSE(SplitExpressionList("1,a[2,b", items));
    EXPECT_EQ(items, (std::vector<std::string>{"1"}));
    EXPECT_FALSE(SplitExpressionList("a]", items));
}

// Root "vs": pads pad[0..2] with lvl 5, 6, 7 after the build; idx[0..1] with v; sel with i, j and
// the text t.
const char* const kReferenceTree =
    "<structType><type>pad</type><name>pad</name><address>$A</address><value><name>lvl</name><default>5</"
    "default>"
    "</value></structType>"
    "<structType><type>idx</type><name>idx</name><address>$B</address><value><name>v</name><default>2</"
    "default>"
    "</value></structType>"
    "<structType><type>sel</type><name>sel</name><address>10</address><value><name>i</name><default>1</"
    "default>"
    "</value><value><name>j</name><default>0</default></value><value><type>string</type><name>t</name>"
    "<size>02</size></value></structType>"
    "<structType><type>vs</type><name>vs</name><struct><type>pad</type><A>00</A><A>01</A><A>02</A></struct>"
    "<struct><type>idx</type><B>04</B><B>05</B></struct><struct><type>sel</type></struct></structType>"
    "<struct><type>vs</type></struct>";

// Builds the tree for every test, then sets the pad lvl values to 5, 6 and 7 so each subscript
// picks a visibly different number.
class References : public ::testing::Test {
protected:
    void SetUp() override {
        // Failing here stops the test and prints the fixture log, since no name could resolve
        // without the tree.
        ASSERT_TRUE(f.Build(kReferenceTree)) << f.Log();
        for (int i = 0; i < 3; ++i)
            f.Value("vs.pad[" + std::to_string(i) + "].lvl")->SetInteger(5 + i);
    }
    ScriptFixture f;
};

// Bound mode only reads references already in the list, so it fails on a name never bound and adds
// nothing. Bind mode resolves a name and appends it once, so repeating vs.sel.i keeps the size at
// 1.
TEST_F(References, NamesAreBoundOnceAndReadAtRunTime) {
    COskValueReferences references;
    std::int32_t result = 0;
    // Bound mode does not know the name yet.
    EXPECT_FALSE(EvaluateBoundExpression("vs.sel.i,1,+", result, references));
    EXPECT_TRUE(references.empty());
    ASSERT_TRUE(EvaluateExpressionAndBind("vs.sel.i,1,+", result, references));
    EXPECT_EQ(result, 2);
    ASSERT_EQ(references.size(), 1u);
    EXPECT_TRUE(EvaluateExpressionAndBind("vs.sel.i,vs.sel.i,+", result, references));
    EXPECT_EQ(references.size(), 1u);

    // The bound reference reads the current value, 40 + 1 = 41, without resolving again.
    f.Value("vs.sel.i")->SetInteger(40);
    EXPECT_TRUE(EvaluateBoundExpression("vs.sel.i,1,+", result, references));
    EXPECT_EQ(result, 41);

    // A reference resolved before a later item fails stays bound.
    EXPECT_FALSE(EvaluateExpressionAndBind("vs.sel.j,vs.nothing,+", result, references));
    // vs.sel.j is resolved and appended before vs.nothing fails, leaving two entries, i and j.
    EXPECT_EQ(references.size(), 2u);
    EXPECT_NE(FindValueReference(references, "vs.sel.j"), nullptr);
    EXPECT_EQ(FindValueReference(references, "vs.nothing"), nullptr);

    // Text values are not operands, in either mode.
    EXPECT_FALSE(EvaluateExpressionAndBind("vs.sel.t", result, references));
    EXPECT_FALSE(EvaluateBoundExpression("vs.sel.t", result, references));
}

// Resolve returns whether the name found a value. Dependencies lists the values read inside
// subscript expressions, so it is empty for a plain name.
TEST_F(References, SubscriptsAreComputedAndBecomeDependencies) {
    COskValueReference plain("vs.sel.i");
    ASSERT_TRUE(plain.Resolve());
    EXPECT_EQ(plain.Value(), f.Value("vs.sel.i"));
    EXPECT_TRUE(plain.Dependencies().empty());

    // vs.sel.i is 1 by default, so 1,1,+ selects pad[2].
    COskValueReference chosen("vs.pad[vs.sel.i,1,+].lvl");
    ASSERT_TRUE(chosen.Resolve());
    EXPECT_EQ(chosen.Value(), f.Value("vs.pad[2].lvl"));
    EXPECT_EQ(chosen.Dependencies(), (std::vector<COskValue*>{f.Value("vs.sel.i")}));
    EXPECT_TRUE(chosen.Refers(f.Value("vs.sel.i")));
    EXPECT_FALSE(chosen.Refers(f.Value("vs.sel.j")));

    // x[y[1]]: the inner subscript first; its dependencies come after its own value.
    COskValueReference nested("vs.pad[vs.idx[vs.sel.j].v].lvl");
    // With j = 0, idx[0].v is 2, so pad[2] is chosen; both values read become dependencies.
    ASSERT_TRUE(nested.Resolve());
    EXPECT_EQ(nested.Value(), f.Value("vs.pad[2].lvl"));
    EXPECT_EQ(nested.Dependencies(), (std::vector<COskValue*>{f.Value("vs.idx[0].v"), f.Value("vs.sel.j")}));

    // A changed dependency chooses another element on the next resolution.
    f.Value("vs.sel.j")->SetInteger(1);
    // Now j = 1 reads idx[1].v, set to 0, which selects pad[0]; the dependency list is rebuilt,
    // not extended.
    f.Value("vs.idx[1].v")->SetInteger(0);
    ASSERT_TRUE(nested.Resolve());
    EXPECT_EQ(nested.Value(), f.Value("vs.pad[0].lvl"));
    EXPECT_EQ(nested.Dependencies(), (std::vector<COskValue*>{f.Value("vs.idx[1].v"), f.Value("vs.sel.j")}));

    // Two subscripts in one name, and an expression over a computed reference.
    COskValueReferences references;
    std::int32_t result = 0;
    // vs.sel.i is still 1 here, so pad[1].lvl is 6 and pad[0].lvl is 5.
    ASSERT_TRUE(EvaluateExpressionAndBind("vs.pad[vs.sel.i].lvl,vs.pad[0].lvl,+", result, references));
    EXPECT_EQ(result, 6 + 5);

    // A failing subscript fails the whole reference; the value found before stays.
    COskValueReference broken("vs.pad[vs.nothing].lvl");
    // vs.nothing cannot be evaluated, so this reference never gets a value.
    EXPECT_FALSE(broken.Resolve());
    EXPECT_EQ(broken.Value(), nullptr);
    // i = 9 makes the subscript 10, past pad[2], so Resolve fails and leaves chosen on its earlier
    // pad[2].
    f.Value("vs.sel.i")->SetInteger(9);
    EXPECT_FALSE(chosen.Resolve());
    EXPECT_EQ(chosen.Value(), f.Value("vs.pad[2].lvl"));
}

// A view that shows one computed reference: it redraws when its value changes and resolves again
// when a dependency changes.
class ReferenceView : public COskViewManager {
public:
    explicit ReferenceView(std::string name) : reference(std::move(name)) {}
    COskValueReference reference;
    std::vector<std::string> log;
    // A changed dependency makes the view resolve again and log its new target; otherwise a change
    // to the shown value logs a redraw. Returns whether any changed buffer concerned this view,
    // which the test sees through RefreshViews.
    bool OnBuffersChanged(const COskBufferList& buffers) override {
        bool any = false;
        for (const COskBuffer* buffer : buffers) {
            if (reference.DependsOn(buffer)) {
                reference.Resolve();
                log.push_back("resolved " + reference.Value()->AbsoluteName());
                any = true;
            } else if (reference.Value() == buffer) {
                log.push_back("redrawn " + buffer->AbsoluteName());
                any = true;
            }
        }
        return any;
    }
};

// The view is installed before Build, so it exists when the tree is created; it starts on pad[2],
// since j = 0 and idx[0].v = 2.
TEST(ReferenceViews, ADependencyChangeReachesTheViewThroughTheProtocol) {
    ScriptFixture f;
    auto owned = std::make_unique<ReferenceView>("vs.pad[vs.idx[vs.sel.j].v].lvl");
    ReferenceView* view = owned.get();
    f.Framework().SetViewManager(std::move(owned));
    ASSERT_TRUE(f.Build(kReferenceTree)) << f.Log();
    ASSERT_TRUE(view->reference.Resolve());
    COskBufferManager& buffers = f.Buffers();

    // pad[1] is neither the shown value nor a dependency, so nothing reacts.
    buffers.SetIntegerValue(f.Value("vs.pad[1].lvl"), 9);
    EXPECT_FALSE(buffers.RefreshViews());
    // Clearing between refreshes keeps one step's changes from being reported again in the next.
    buffers.ClearChanges();
    // idx[0].v = 1 re-targets the view to pad[1].
    buffers.SetIntegerValue(f.Value("vs.idx[0].v"), 1);
    EXPECT_TRUE(buffers.RefreshViews());
    buffers.ClearChanges();
    // Both changes arrive in one refresh. pad[1] is now shown, so it is redrawn, and j = 1 reads
    // idx[1].v, still 2, which moves the view to pad[2].
    buffers.SetIntegerValue(f.Value("vs.pad[1].lvl"), 10);
    buffers.SetIntegerValue(f.Value("vs.sel.j"), 1);
    EXPECT_TRUE(buffers.RefreshViews());
    buffers.ClearChanges();
    // After ClearChanges there is nothing left to report.
    EXPECT_FALSE(buffers.RefreshViews());
    EXPECT_EQ(view->log, (std::vector<std::string>{"resolved vs.pad[1].lvl", "redrawn vs.pad[1].lvl",
                                                   "resolved vs.pad[2].lvl"}));
}

// vs.pad[7] does not exist, so resolution stops there: the first entry keeps its value, the third
// is never tried, and the log names the failing reference.
TEST_F(References, ResolvingAListStopsAtTheFirstFailureWithAMessage) {
    COskValueReferences references{COskValueReference("vs.sel.i"), COskValueReference("vs.pad[7].lvl"),
                                   COskValueReference("vs.sel.j")};
    EXPECT_FALSE(ResolveValueReferences(references));
    EXPECT_EQ(references[0].Value(), f.Value("vs.sel.i"));
    EXPECT_EQ(references[2].Value(), nullptr);
    EXPECT_NE(f.Log().find("Unable to convert value reference name vs.pad[7].lvl to value.\n"),
              std::string::npos);
}

// The seeds combine nested subscripts, overflow, division by zero and each kind of operator, and
// RunFuzz starts from them. Return values are ignored, because the test only needs every call to
// return.
TEST_F(References, FuzzedExpressionsNeverMisbehave) {
    const std::vector<std::string> seeds{"vs.pad[vs.idx[vs.sel.j].v].lvl,3,*,0x7FFFFFFF,+,2,%",
                                         "1,0,/,vs.sel.i,@abs,&lt;,5,6,?,@clip",
                                         "vs.pad[vs.sel.i,1,+].lvl,&amp;&amp;,~,!,@min"};
    std::vector<std::vector<std::uint8_t>> bytes;
    for (const std::string& seed : seeds)
        bytes.emplace_back(seed.begin(), seed.end());
    qmtest::RunFuzz(
        bytes,
        [](const std::uint8_t* data, std::size_t size) {
            COskValueReferences references;
            std::int32_t result = 0;
            const std::string text(reinterpret_cast<const char*>(data), size);
            EvaluateExpressionAndBind(text, result, references);
            // The bound pass reuses whatever the bind pass managed to add before it failed.
            EvaluateBoundExpression(text, result, references);
        },
        5000);
}

} // namespace
