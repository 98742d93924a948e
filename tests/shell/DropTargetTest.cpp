/*
 * Drives the shell's drop target with Qt MIME data and checks what reaches the root panel as
 * COskDragDropInfo records. The fixture creates the target for the main panel and points it at a
 * DropRecorder. The recorder stores a copy of every record and returns a preset answer, which the
 * target passes back to Qt. Enter, over, drop and leave each produce one record. Only local file
 * URLs become data: just the first path while dragging, all paths on drop.
 */
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include "QtApp.h"
#include "framework/gui/RecordingServices.h"
#include "shell/DropTarget.h"

namespace {

// A root panel that keeps every drag-and-drop record and answers as told.
class DropRecorder : public qmtest::RecordingRootPanel {
public:
    // Keeps a copy of each record in arrival order and answers with whatever `answer` holds at
    // that moment.
    bool OnDragDrop(COskDragDropInfo& info) override {
        records.push_back(info);
        return answer;
    }
    std::vector<COskDragDropInfo> records;
    bool answer = true;
};

// Builds MIME data with one local file URL per path; the caller owns the returned object.
QMimeData* Files(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls.push_back(QUrl::fromLocalFile(p));
    data->setUrls(urls);
    return data;
}

class DropTargetTest : public ::testing::Test {
protected:
    DropTargetTest() {
        qmtest::QtApp();
        // Only the exact name "main" yields a target, so this is never null.
        target = CreateDropTarget("main");
        // view is declared before target, so the target is destroyed first and never points at a
        // destroyed view.
        target->SetTargetView(&view);
    }
    DropRecorder view;
    std::unique_ptr<CDropTarget> target;
};

TEST_F(DropTargetTest, OnlyTheMainPanelGetsOne) {
    // The name must match exactly: a longer name or another panel gets null.
    EXPECT_NE(CreateDropTarget("main"), nullptr);
    EXPECT_EQ(CreateDropTarget("mainx"), nullptr);
    EXPECT_EQ(CreateDropTarget("dlg"), nullptr);
}

TEST_F(DropTargetTest, EnterMoveDropSequence) {
    std::unique_ptr<QMimeData> data(Files({"/x/1.wav", "/x/2.wav"}));
    // Shift and Ctrl together arrive in the record as modifiers 3.
    EXPECT_TRUE(target->OnDragEnter(*data, {3, 4}, kOskShift | kOskCtrl));
    view.answer = false;
    // The record is still made, so all three calls count toward the three records checked below.
    EXPECT_FALSE(target->OnDragOver(*data, {5, 6}, 0)) << "the view's answer decides";
    view.answer = true;
    // A drop passes no modifiers, so the drop record carries 0.
    EXPECT_TRUE(target->OnDrop(*data, {7, 8}));
    ASSERT_EQ(view.records.size(), 3u);
    const COskDragDropInfo& enter = view.records[0];
    EXPECT_EQ(enter.phase, COskDragDropInfo::kDragging);
    EXPECT_EQ(enter.Position(), (COskPoint{3, 4}));
    EXPECT_EQ(enter.modifiers, 3);
    EXPECT_TRUE(enter.inside);
    EXPECT_EQ(enter.data, "file:/x/1.wav") << "only the first path while dragging";
    const COskDragDropInfo& drop = view.records[2];
    EXPECT_EQ(drop.phase, COskDragDropInfo::kDrop);
    EXPECT_EQ(drop.Position(), (COskPoint{7, 8}));
    EXPECT_EQ(drop.modifiers, 0);
    EXPECT_TRUE(drop.inside);
    // The drop record holds both paths after a single file: prefix, in the joined form shown.
    EXPECT_EQ(drop.data, "file:/x/1.wav/////x/2.wav");
}

TEST_F(DropTargetTest, LeaveSendsAnEmptyRecordOutside) {
    std::unique_ptr<QMimeData> data(Files({"/x/1.wav"}));
    target->OnDragEnter(*data, {3, 4}, 0);
    // Leave has no data or position of its own: the record repeats the last enter position, with
    // inside false and empty data.
    target->OnDragLeave();
    ASSERT_EQ(view.records.size(), 2u);
    EXPECT_EQ(view.records[1].phase, COskDragDropInfo::kDragging);
    EXPECT_FALSE(view.records[1].inside);
    EXPECT_EQ(view.records[1].data, "");
    EXPECT_EQ(view.records[1].Position(), (COskPoint{3, 4}));
}

TEST_F(DropTargetTest, NoFileListNoTargetOrBadListReachesNobody) {
    QMimeData text;
    text.setText("/x/1.wav");
    // Plain text holding a path is not a file list, so nothing is forwarded.
    EXPECT_FALSE(target->OnDragEnter(text, {1, 1}, 0));
    EXPECT_FALSE(target->OnDrop(text, {1, 1}));
    QMimeData remote;
    // A non-local URL makes the list unusable, so the drop is refused.
    remote.setUrls({QUrl("http://example.invalid/a.wav")});
    EXPECT_FALSE(target->OnDrop(remote, {1, 1}));
    EXPECT_TRUE(view.records.empty());

    std::unique_ptr<QMimeData> data(Files({"/x/1.wav"}));
    // With no view the target answers false, even for a valid list.
    target->SetTargetView(nullptr);
    EXPECT_FALSE(target->OnDragOver(*data, {1, 1}, 0));
    EXPECT_FALSE(target->OnDrop(*data, {1, 1}));
}

TEST_F(DropTargetTest, LongAndUnusualPathsArriveWhole) {
    // A folder longer than 300 characters holding a space, a semicolon and $( ); the path must
    // arrive unchanged, neither cut nor expanded.
    const std::string folder = "/" + std::string(300, 'd') + "/sub dir;$(x)";
    const std::string longPath = folder + "/" + std::string(250, 'f') + ".mid";
    std::unique_ptr<QMimeData> data(Files({QString::fromStdString(longPath)}));
    EXPECT_TRUE(target->OnDrop(*data, {0, 0}));
    ASSERT_EQ(view.records.size(), 1u);
    EXPECT_EQ(view.records[0].data, "file:" + longPath);
}

} // namespace
