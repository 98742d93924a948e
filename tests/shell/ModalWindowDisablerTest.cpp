/*
 * Checks the process-wide modal window disabler, which switches off enabled top-level widgets
 * while modal levels are open. Each BeginModal disables whatever is still enabled and remembers it
 * as one level. EndModal re-enables only that level's widgets, skipping ones destroyed in the
 * meantime and leaving alone ones that were already off. Each test ends with Depth back at zero,
 * since the singleton is shared by all of them.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "QtApp.h"
#include "shell/ModalWindowDisabler.h"

namespace {

TEST(ModalWindowDisabler, LevelsNestAndRestoreExactlyWhatTheyDisabled) {
    qmtest::QtApp();
    CModalWindowDisabler& disabler = CModalWindowDisabler::Instance();
    auto a = std::make_unique<QWidget>();
    auto gone = std::make_unique<QWidget>();
    QWidget off;
    // Already disabled before the first level, so no level takes it and it stays off.
    off.setEnabled(false);

    disabler.BeginModal();
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(gone->isEnabled());
    QWidget second; // the first modal window, made after the first level
    disabler.BeginModal();
    EXPECT_FALSE(second.isEnabled());
    // Ends the inner level only: second was taken by that level, so it comes back.
    disabler.EndModal();
    EXPECT_TRUE(second.isEnabled());
    EXPECT_FALSE(a->isEnabled()) << "the outer level still holds it";

    gone.reset(); // destroyed meanwhile: skipped
    disabler.EndModal();
    EXPECT_TRUE(a->isEnabled());
    EXPECT_FALSE(off.isEnabled());
    EXPECT_EQ(disabler.Depth(), 0u);

    disabler.EndModal(); // without a level: nothing
    EXPECT_TRUE(a->isEnabled());
}

TEST(ModalWindowDisabler, AnEmptyLevelStillPairs) {
    qmtest::QtApp();
    CModalWindowDisabler& disabler = CModalWindowDisabler::Instance();
    QWidget a;
    disabler.BeginModal(); // takes a
    disabler.BeginModal(); // nothing left enabled: empty level
    EXPECT_EQ(disabler.Depth(), 2u);
    disabler.EndModal();
    EXPECT_FALSE(a.isEnabled()) << "the empty level enables nothing";
    disabler.EndModal();
    EXPECT_TRUE(a.isEnabled());
}

TEST(ModalWindowDisabler, FrameEnableChangesFollowTheLevels) {
    qmtest::QtApp();
    CModalWindowDisabler& disabler = CModalWindowDisabler::Instance();
    QWidget a;
    // Disabling the frame acts like a level and enabling undoes it, so the depth returns to zero.
    disabler.OnFrameEnable(false);
    EXPECT_FALSE(a.isEnabled());
    disabler.OnFrameEnable(true);
    EXPECT_TRUE(a.isEnabled());
    EXPECT_EQ(disabler.Depth(), 0u);
}

} // namespace
