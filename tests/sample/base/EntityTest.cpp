/*
 * Checks the entity layer: change masks and kind codes turned into text, entity equality and
 * attribute copies, the Offset helper of a locatable, the process-wide domain that normalizes and
 * validates entities, and the stack of loggers that buffer text for a printer. The domain tests
 * share one installed domain, so their fixture resets it after each test. The test domain
 * overrides only the envelope description, which lets the tests tell its envelope rules apart from
 * the defaults still applied to loops.
 */
#include "sample/base/Entity.h"
#include "sample/base/Domain.h"
#include "sample/base/Envelope.h"
#include "sample/base/Logger.h"
#include "sample/base/Loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(Entity, ChangeTextsAndKindNames) {
    // Each set bit adds one name in a fixed order: 0x5 gives the first and third names, 0xF all
    // four, bits above the fourth as in 0xF0 give nothing, and -1 still gives only the four.
    const std::pair<int, const char*> entity[] = {{0, ""},
                                                  {0x5, "(Activity)(Caption)"},
                                                  {0xF, "(Activity)(Name)(Caption)(Text)"},
                                                  {0xF0, ""},
                                                  {-1, "(Activity)(Name)(Caption)(Text)"}};
    for (const auto& [mask, text] : entity)
        EXPECT_EQ(SL::EntityChangesToString(mask), text) << mask;
    // Envelope masks have their own bit table: these two cases put Name at bit 1, Point at bit 4
    // and Selection at bit 5, listed in bit order.
    EXPECT_EQ(SL::EnvelopeChangesToString(0x30), "(Point)(Selection)");
    EXPECT_EQ(SL::EnvelopeChangesToString(0x12), "(Name)(Point)");
    EXPECT_EQ(SL::LoopChangesToString(0x60), "(LoopFrame)(JumpFrame)");
    EXPECT_EQ(SL::LoopChangesToString(0x1E1), "(Activity)(LoopFrame)(JumpFrame)(CurrentFrame)");
    // Codes 0 to 3 name the four kinds and -1 the invalid kind; any other code gives an empty name
    // rather than failing.
    const std::pair<int, const char*> kinds[] = {
        {0, "Wave"}, {1, "Channel"}, {2, "Envelope"}, {3, "Loop"}, {-1, "Invalid"}, {4, ""}, {-2, ""}};
    for (const auto& [kind, name] : kinds)
        EXPECT_EQ(SL::EntityKindName(kind), name) << kind;
}

TEST(Entity, RecordsObjectsAndAttributeCopies) {
    SL::AEntity a, b;
    a.name = "Kick";
    b.name = "kick";
    // Names compare case-sensitively, and text takes part in equality as well as name.
    EXPECT_FALSE(a.IsEqual(b));
    b.name = "Kick";
    EXPECT_TRUE(a.IsEqual(b));
    b.text = "x";
    EXPECT_FALSE(a.IsEqual(b));

    const SL::CObject object;
    const SL::CObject copy(object);
    // The base object compares by identity: its own copy is not equal, null never is, and Clone
    // gives null.
    EXPECT_TRUE(object.IsEqual(&object));
    EXPECT_FALSE(object.IsEqual(&copy));
    EXPECT_FALSE(object.IsEqual(nullptr));
    EXPECT_EQ(object.Clone(), nullptr);

    SL::CLoop source;
    source.SetActive(false);
    source.SetName("Snare");
    source.SetCaption("cap");
    source.SetText("text");
    SL::CEnvelope target;
    target.SetActive(true);
    // Activity, name, caption and text are copied across entity kinds, and a false activity
    // overwrites the target's true one.
    target.AssignEntityAttributes(source);
    EXPECT_FALSE(target.IsActive());
    EXPECT_EQ(target.Name(), "Snare");
    EXPECT_EQ(target.Caption(), "cap");
    EXPECT_EQ(target.Text(), "text");
}

class CAtTen : public SL::ILocatable1D {
public:
    std::int32_t Seek(std::int32_t position) override { return m_position = position; }
    std::int32_t Position() const override { return m_position; }

private:
    std::int32_t m_position = 10;
};

TEST(Entity, OffsetDoesNotMove) {
    const CAtTen at;
    // Offset gives Position plus the distance, 10 + 5 = 15, on a const object and without moving
    // it.
    EXPECT_EQ(at.Offset(5), 15);
    EXPECT_EQ(at.Position(), 10);
}

// Clamps every point's y to [0, 1] and refuses envelopes of more than 100 points.
class CTestEnvelopeDescription : public SL::IEntityDescription<SL::IEnvelope> {
public:
    void Normalize(SL::IEnvelope* entity) override {
        if (auto* envelope = dynamic_cast<SL::CEnvelope*>(entity))
            for (auto& point : envelope->Points())
                point.y = std::clamp(point.y, 0.0, 1.0);
        // Counted even for envelopes that are not CEnvelope, so a test can see each time the
        // domain was consulted.
        ++normalized;
    }
    bool IsValid(const SL::IEnvelope* entity) override {
        const auto* envelope = dynamic_cast<const SL::CEnvelope*>(entity);
        // Objects that are not CEnvelope are always accepted.
        return !envelope || envelope->size() <= 100;
    }
    int normalized = 0;
};

class CTestDomain : public SL::CDefaultDomain {
public:
    SL::IEntityDescription<SL::IEnvelope>& EnvelopeDescription() override { return envelope; }
    CTestEnvelopeDescription envelope;
};

class DomainTest : public ::testing::Test {
protected:
    // The domain is process-wide; resetting it keeps a replaced domain out of later tests.
    void TearDown() override { SL::SetDomain(nullptr); }
};

TEST_F(DomainTest, DefaultDomainIsInstalledOnceAndAcceptsEverything) {
    SL::CLoop loop;
    SL::IDomain* domain = SL::GetDomain();
    ASSERT_NE(domain, nullptr);
    EXPECT_NE(dynamic_cast<SL::CDefaultDomain*>(domain), nullptr);
    // The default domain is installed by the first request and the same object is returned after
    // that.
    EXPECT_EQ(SL::GetDomain(), domain);
    EXPECT_TRUE(loop.IsValid());
    SL::CEnvelope envelope;
    // 150 points at y 5.0 are neither refused nor clamped by the default domain.
    for (int i = 0; i < 150; ++i)
        envelope.insert({double(i), 5.0, false});
    envelope.Normalize();
    EXPECT_TRUE(envelope.IsValid());
    EXPECT_EQ(envelope.back().y, 5.0);
}

TEST_F(DomainTest, AReplacedDomainRulesEnvelopesOnly) {
    auto domain = std::make_shared<CTestDomain>();
    SL::SetDomain(domain);
    EXPECT_EQ(SL::GetDomain(), domain.get());
    SL::CEnvelope envelope;
    // Constructing the envelope already normalized it once through the installed domain.
    EXPECT_EQ(domain->envelope.normalized, 1);
    for (int i = 0; i < 101; ++i)
        envelope.insert({double(i), i % 2 ? 3.0 : -1.0, false});
    EXPECT_FALSE(envelope.IsValid());
    envelope.Normalize();
    EXPECT_EQ(envelope[0].y, 0.0);
    EXPECT_EQ(envelope[1].y, 1.0);
    // Dropping one point leaves exactly 100, the largest size accepted.
    envelope.pop_back();
    EXPECT_TRUE(envelope.IsValid());

    SL::CLoop loop;
    // The test domain has no say over loops, so a loop end of 10 stays valid and survives
    // Normalize.
    loop.SetLoopEnd(10.0);
    EXPECT_TRUE(loop.IsValid());
    loop.Normalize();
    EXPECT_EQ(loop.LoopEnd(), 10.0);
}

class CRecordingPrinter : public SL::CGeneralStringBuffer::IPrinter {
public:
    void Print(const std::string& text) override { printed.push_back(text); }
    std::vector<std::string> printed;
};

TEST(Logger, FlushesHandTextToThePrinter) {
    SL::ClearLoggers();
    SL::CLogger* first = SL::CurrentLogger();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SL::CurrentLogger(), first);
    *first << "discarded" << std::endl;

    auto printer = std::make_shared<CRecordingPrinter>();
    SL::PushLogger(printer);
    SL::CLogger* logger = SL::CurrentLogger();
    EXPECT_NE(logger, first);
    *logger << "abc\n" << std::flush;
    *logger << std::flush;
    // The second flush had nothing buffered and printed nothing.
    ASSERT_EQ(printer->printed.size(), 1u);
    EXPECT_EQ(printer->printed[0], "abc\n");

    // Long texts and reuse of the storage after each flush.
    const std::string longText(5000, 'x');
    *logger << longText << std::flush << "Cannot open the file.: "
            << "/tmp/a.wav" << std::endl;
    // The 5000-character text arrives whole; std::endl appends a newline and flushes, so the two
    // pieces before it join into one entry.
    ASSERT_EQ(printer->printed.size(), 3u);
    EXPECT_EQ(printer->printed[1], longText);
    EXPECT_EQ(printer->printed[2], "Cannot open the file.: /tmp/a.wav\n");

    // Unflushed text reaches the printer when the logger goes.
    *logger << "pending";
    // Popping flushes the pending text and makes the earlier logger current again.
    SL::PopLogger();
    ASSERT_EQ(printer->printed.size(), 4u);
    EXPECT_EQ(printer->printed[3], "pending");
    EXPECT_EQ(SL::CurrentLogger(), first);
    SL::ClearLoggers();
    SL::PopLogger();
}

} // namespace
