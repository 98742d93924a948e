/*
 * Tests CProgressBar's nesting of Begin and End, and its keyboard and Cancel handling, against two
 * plain windows the fixture shows. The tests check that the progress dialog disables every window
 * while it is up, not only its owner. The dialog's label, bar and Cancel button are found by
 * object name on whatever dialog is current. The helpers therefore work only between an outer
 * Begin and its End, since Dialog() is null outside that span.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "QtApp.h"
#include "shell/ModalWindowDisabler.h"
#include "shell/ProgressBar.h"

namespace {

class ProgressBarTest : public ::testing::Test {
protected:
    // The windows below need the application first.
    static void SetUpTestSuite() { qmtest::QtApp(); }
    // Both windows are shown first so they are among the open windows the running dialog has to
    // disable and later give back.
    ProgressBarTest() {
        progress.SetLingerTime(20);
        main.show();
        other.show();
    }
    // Each helper goes through Dialog(), which is null once the outermost End has run, so these
    // lookups are only valid while a dialog is up.
    QLabel* Text() const { return progress.Dialog()->findChild<QLabel*>(QStringLiteral("4101")); }
    QProgressBar* Bar() const { return progress.Dialog()->findChild<QProgressBar*>(QStringLiteral("4104")); }
    QPushButton* Cancel() const { return progress.Dialog()->findChild<QPushButton*>(QStringLiteral("2")); }

    CProgressBar progress{3076, 4101, 4104};
    QWidget main;
    QWidget other;
};

// A Begin inside a running Begin reuses the same dialog and changes nothing it shows. Only the End
// matching the first Begin closes the dialog, re-enables every window and brings the disabler's
// depth back to 0.
TEST_F(ProgressBarTest, OnlyTheOutermostLevelShowsAndEveryWindowIsDisabledMeanwhile) {
    progress.Begin(200, "Writing the card", false);
    ASSERT_NE(progress.Dialog(), nullptr);
    EXPECT_TRUE(progress.Dialog()->isVisible());
    EXPECT_TRUE(progress.Dialog()->isEnabled());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_FALSE(other.isEnabled()) << "not only the owner: no window takes input during the work";
    EXPECT_EQ(Text()->text(), QStringLiteral("Writing the card"));
    EXPECT_EQ(Bar()->maximum(), 200);
    EXPECT_FALSE(Cancel()->isVisible());

    QDialog* shown = progress.Dialog();
    // The inner level has a range of 10 and sets 7, yet afterwards the bar still reads 0 and the
    // label keeps the outer text, so inner-level calls never reach the dialog.
    progress.Begin(10, "Inner", false);
    progress.SetPosition(7);
    progress.SetText("Inner step");
    EXPECT_EQ(progress.Dialog(), shown);
    EXPECT_EQ(Text()->text(), QStringLiteral("Writing the card"));
    EXPECT_EQ(Bar()->value(), 0);
    progress.End();
    EXPECT_TRUE(progress.Dialog()->isVisible()) << "the inner End closes nothing";

    progress.SetPosition(150);
    progress.SetText("Pattern 3");
    EXPECT_EQ(Bar()->value(), 150);
    EXPECT_EQ(Text()->text(), QStringLiteral("Pattern 3"));
    EXPECT_EQ(progress.Position(), 150);

    // The matching outer End leaves Dialog() null, so the dialog is destroyed rather than only
    // hidden.
    progress.End();
    EXPECT_EQ(progress.Dialog(), nullptr);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(other.isEnabled());
    EXPECT_EQ(CModalWindowDisabler::Instance().Depth(), 0u);
    // A second End with the nesting already at 0 keeps the counter at 0 instead of letting it go
    // negative.
    progress.End();
    EXPECT_EQ(progress.Nesting(), 0) << "an unmatched End is ignored";
}

// The same steps run once with cancelling allowed and once without. Return never closes the
// dialog. Escape and the Cancel button set the cancelled flag only when Begin was given true, and
// the dialog stays up in both runs.
TEST_F(ProgressBarTest, EnterNeverClosesEscapeAndCancelOnlyRequestCancellingWhenAllowed) {
    for (const bool cancellable : {true, false}) {
        SCOPED_TRACE(cancellable);
        progress.Begin(10, "Loading", cancellable);
        QDialog* dialog = progress.Dialog();
        EXPECT_EQ(Cancel()->isVisible(), cancellable);
        QTest::keyClick(dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(progress.IsCancelled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(progress.IsCancelled(), cancellable);
        progress.End();

        // A fresh outer Begin after a cancelled run shows the flag is cleared at each outermost
        // Begin.
        progress.Begin(10, "Loading", cancellable);
        EXPECT_FALSE(progress.IsCancelled()) << "each outer Begin starts uncancelled";
        Cancel()->click();
        EXPECT_EQ(progress.IsCancelled(), cancellable);
        progress.End();
    }
}

} // namespace
