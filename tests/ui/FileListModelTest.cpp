/*
 * Checks the file list model on its own: two columns of old name and preview per row, a status per
 * row, plan outcomes turned into row marks with tooltips, colours and fonts, and change reports
 * that can be batched. Each test fills a model through Reset, SetPreview, SetStatus or SetPlan and
 * reads it back through data() with the display, status, tooltip, foreground and font roles. Where
 * a QAbstractItemModelTester is attached in Fatal mode, any broken model rule during those calls
 * aborts the test.
 */
#include "ui/FileListModel.h"
#include "ui/Skinctrldm.h"
#include "platform/CodePage.h"

#include <QFont>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(FileListModel, PassesTheModelTesterThroughResetsAndUpdates)
{
    TFileListModel model;
    // Attached before the first Reset so the tester sees the reset signals as well as the data
    // exposed afterwards.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.Reset({"a.txt", "b.txt", "c.txt"});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.data(model.index(1, TFileListModel::ColFileName)).toString(), QStringLiteral("b.txt"));
    // A row starts with an empty preview, not a copy of its file name.
    EXPECT_EQ(model.data(model.index(1, TFileListModel::ColPreview)).toString(), QString());
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));

    model.SetPreview(1, QStringLiteral("B.txt"));
    model.SetStatus(2, 7);
    EXPECT_EQ(model.data(model.index(1, TFileListModel::ColPreview)).toString(), QStringLiteral("B.txt"));
    EXPECT_EQ(model.data(model.index(2, 0), TFileListModel::StatusRole).toInt(), 7);
    // A row never given a status reads 0 through StatusRole.
    EXPECT_EQ(model.data(model.index(0, 0), TFileListModel::StatusRole).toInt(), 0);

    model.Reset({});
    EXPECT_EQ(model.rowCount(), 0);
    // Emptying and refilling shows that row 1's old preview and row 2's old status do not carry
    // over to the new rows.
    model.Reset({"x"});
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QString());
    EXPECT_EQ(model.Status(0), 0);
}

TEST(FileListModel, ABatchReportsItsChangesOnce)
{
    TFileListModel model;
    QStringList names;
    for (int i = 0; i < 1000; ++i)
        names << QString::number(i);
    model.Reset(names);
    // The spy starts after Reset, so only the updates below are counted.
    QSignalSpy changed(&model, &TFileListModel::dataChanged);

    // Between BeginUpdate and EndUpdate SetPreview emits nothing; EndUpdate then reports one
    // dataChanged spanning the lowest to the highest row touched, here rows 10 and 499.
    model.BeginUpdate();
    for (int i = 10; i < 500; ++i)
        model.SetPreview(i, QStringLiteral("p"));
    EXPECT_EQ(changed.count(), 0);
    model.EndUpdate();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 10);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 499);

    model.BeginUpdate();   // nothing changed: nothing reported
    model.EndUpdate();
    EXPECT_EQ(changed.count(), 1);
    // Outside a batch each SetPreview reports at once.
    model.SetPreview(3, QStringLiteral("q"));
    EXPECT_EQ(changed.count(), 2);
}

TEST(FileListModel, MarksRowsByThePlanAndTellsARefusedRowsReasonOnItsPreviewCell)
{
    TFileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.Reset({"a", "b", "c", "d"});
    model.SetPreview(0, QStringLiteral("b"));
    // A 300-character preview, over the 255-byte limit that row 3's tooltip quotes.
    model.SetPreview(3, QString(300, u'x'));
    TRenamePlan plan;
    plan.Rows.resize(4);
    // Row 0 is refused because its new name is taken; the tooltip below quotes b, the folder name
    // at index 1. Row 2 keeps the default outcome and reads as renamed.
    plan.Rows[0] = {TPlanOutcome::TargetTaken, 1};
    plan.Rows[1].Outcome = TPlanOutcome::Unchanged;
    plan.Rows[3].Outcome = TPlanOutcome::InvalidName;
    plan.FolderNames = QStringList{"a", "b", "c", "d"};
    QSignalSpy changed(&model, &TFileListModel::dataChanged);
    // SetPlan marks all four rows with a single dataChanged.
    model.SetPlan(plan);
    EXPECT_EQ(changed.count(), 1);

    auto at = [&](int row, int column, int role) { return model.data(model.index(row, column), role); };
    // TargetTaken and InvalidName both map to RowRefused, Unchanged to RowUnchanged, and the
    // default outcome to RowRenamed.
    const int statuses[] = {TFileListModel::RowRefused, TFileListModel::RowUnchanged, TFileListModel::RowRenamed,
                            TFileListModel::RowRefused};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(at(row, TFileListModel::ColFileName, TFileListModel::StatusRole).toInt(), statuses[row]) << row;
    EXPECT_EQ(at(0, TFileListModel::ColPreview, Qt::ToolTipRole).toString(), QStringLiteral("“b”已存在，不会覆盖它"));
    EXPECT_EQ(at(3, TFileListModel::ColPreview, Qt::ToolTipRole).toString(),
              QStringLiteral("新文件名过长（最多 255 字节，此名 300）"));
    // A reason appears only on a refused row's preview cell; unchanged rows get no tooltip.
    EXPECT_FALSE(at(0, TFileListModel::ColFileName, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(at(1, TFileListModel::ColPreview, Qt::ToolTipRole).isValid());
    // Refused rows are coloured on the file name column and unchanged ones dimmed on the preview
    // column; a renamed row has no ForegroundRole value and keeps the view's colour.
    EXPECT_EQ(at(0, TFileListModel::ColFileName, Qt::ForegroundRole).value<QColor>(),
              TSkinCtrlModule::RefusedTextColor());
    EXPECT_EQ(at(1, TFileListModel::ColPreview, Qt::ForegroundRole).value<QColor>(), TSkinCtrlModule::DimTextColor());
    EXPECT_FALSE(at(2, TFileListModel::ColPreview, Qt::ForegroundRole).isValid());

    // A status set by hand wins over the plan's; clearing drops both, once.
    model.SetStatus(2, TFileListModel::RowRefused);
    // Row 2's hand-set status overrides its plan status RowRenamed, while row 1 still shows the
    // status from its plan.
    EXPECT_EQ(model.Status(2), TFileListModel::RowRefused);
    EXPECT_EQ(model.Status(1), TFileListModel::RowUnchanged);
    model.ClearMarks();
    EXPECT_EQ(model.Status(0), TFileListModel::RowPlain);
    EXPECT_FALSE(at(0, TFileListModel::ColPreview, Qt::ToolTipRole).isValid());
    // A second ClearMarks with nothing left to clear emits no dataChanged.
    const int reports = changed.count();
    model.ClearMarks();
    EXPECT_EQ(changed.count(), reports);
}

// Control characters in a name are shown as symbols in both columns, the
// exact name in the tooltip; the repair's new names are marked where they
// look like the old ones.
TEST(FileListModel, OddCharactersShowAndRepairedNamesAreMarked)
{
    // Names are decoded with this codeset from here on; the previous one is kept and put back at
    // the end so later tests decode as before.
    const QByteArray codeset = plat::SetAnsiCodeset("UTF-8");
    TFileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QString gbk = plat::DecodeFileName(QByteArray("\xD6\xD0\xCE\xC4.txt"));   // 中文.txt
    model.Reset({QStringLiteral("new\nline.txt"), QStringLiteral("tab\tbed.txt"), QStringLiteral("photo\u202Egpj.exe"),
                 gbk});
    model.SetPreview(0, QStringLiteral("new\nline.TXT"));
    model.SetPreview(1, QStringLiteral("tab bed.txt"));
    model.SetPreview(3, QStringLiteral("中文.txt"));
    TRenamePlan plan;
    plan.Rows.resize(4);
    model.SetPlan(plan);
    auto at = [&](int row, int column, int role) { return model.data(model.index(row, column), role); };
    using M = TFileListModel;

    // Control characters become visible symbols in both columns: the newline and tab as symbols of
    // their own, the right-to-left override as its code point in angle brackets.
    EXPECT_EQ(at(0, M::ColFileName, Qt::DisplayRole).toString(), QStringLiteral("new␊line.txt"));
    EXPECT_EQ(at(0, M::ColPreview, Qt::DisplayRole).toString(), QStringLiteral("new␊line.TXT"));
    EXPECT_EQ(at(1, M::ColFileName, Qt::DisplayRole).toString(), QStringLiteral("tab⇥bed.txt"));
    // A plain space in the preview stays as it is.
    EXPECT_EQ(at(1, M::ColPreview, Qt::DisplayRole).toString(), QStringLiteral("tab bed.txt"));
    EXPECT_EQ(at(2, M::ColFileName, Qt::DisplayRole).toString(), QStringLiteral("photo⟨U+202E⟩gpj.exe"));
    // The tooltip ends with a newline followed by the exact name, control characters included.
    EXPECT_TRUE(at(0, M::ColFileName, Qt::ToolTipRole).toString().endsWith(QStringLiteral("\nnew\nline.txt")));
    EXPECT_TRUE(at(0, M::ColPreview, Qt::ToolTipRole).toString().endsWith(QStringLiteral("\nnew\nline.TXT")));
    // Row 1's preview holds no control characters and the row is not refused, so it has no
    // tooltip.
    EXPECT_FALSE(at(1, M::ColPreview, Qt::ToolTipRole).isValid());

    // The legacy name and its repair read alike: the old one in italics,
    // the new one in bold.
    EXPECT_EQ(at(3, M::ColFileName, Qt::DisplayRole).toString(), at(3, M::ColPreview, Qt::DisplayRole).toString());
    EXPECT_TRUE(at(3, M::ColFileName, Qt::FontRole).value<QFont>().italic());
    EXPECT_TRUE(at(3, M::ColPreview, Qt::FontRole).value<QFont>().bold());
    // Row 1's two displayed names differ, so its preview has no FontRole value.
    EXPECT_FALSE(at(1, M::ColPreview, Qt::FontRole).isValid());
    plat::SetAnsiCodeset(codeset);
}
