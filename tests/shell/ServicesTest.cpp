#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "shell/GraphDrawer.h"
#include "shell/QtApp.h"
#include "shell/ResourceFactory.h"
#include "shell/TextOutBox.h"
#include "shell/TextWriter.h"

namespace {

TEST(ShellServices, FactoryMakesQtWritersAndDrawers) {
    CResourceFactory factory;
    EXPECT_NE(dynamic_cast<CTextWriter*>(factory.CreateTextWriter().get()), nullptr);
    EXPECT_NE(dynamic_cast<CGraphDrawer*>(factory.CreateGraphDrawer().get()), nullptr);
}

TEST(ShellServices, MessageBoxTypesIconsAndAnswers) {
    EXPECT_EQ(CTextOutBox::ButtonsFor(0), QMessageBox::Ok);
    EXPECT_EQ(CTextOutBox::ButtonsFor(1), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(CTextOutBox::ButtonsFor(2), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(CTextOutBox::ButtonsFor(3), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(CTextOutBox::IconFor(0), QMessageBox::Question);
    EXPECT_EQ(CTextOutBox::IconFor(2), QMessageBox::Critical);
    EXPECT_EQ(CTextOutBox::IconFor(1), QMessageBox::Warning);
    EXPECT_EQ(CTextOutBox::AnswerFor(QMessageBox::Ok), 0);
    EXPECT_EQ(CTextOutBox::AnswerFor(QMessageBox::Yes), 2);
    EXPECT_EQ(CTextOutBox::AnswerFor(QMessageBox::No), 3);
    EXPECT_EQ(CTextOutBox::AnswerFor(QMessageBox::Cancel), 1);
    EXPECT_EQ(CTextOutBox::AnswerFor(0), 1) << "closed without a button";
}

TEST(ShellServices, AskAnswersTheButtonPressed) {
    qmtest::QtApp();
    CTextOutBox box;
    // Presses the given button of the box once it is up.
    auto press = [](QMessageBox::StandardButton button) {
        QTimer::singleShot(0, [button] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* mb = qobject_cast<QMessageBox*>(w); mb && mb->isVisible())
                    mb->button(button)->click();
        });
    };
    press(QMessageBox::No);
    EXPECT_EQ(box.Ask(2, "Save the card?", 0), 3);
    press(QMessageBox::Cancel);
    EXPECT_EQ(box.Ask(1, "Overwrite?", 1), 1);
    press(QMessageBox::Ok);
    box.Write("Card written");
}

} // namespace
