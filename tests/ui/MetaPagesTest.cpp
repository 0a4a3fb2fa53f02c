// The pages 日期 and 标签 on folders of real photos and songs: what they
// preview, that Apply renames to exactly that, a damaged file, a pattern that
// would make a folder, and a Cancel while the files are read.
#include "MainFormFixture.h"
#include "WindowTestUtil.h"

#include "common/MediaFiles.h"
#include "ui/RenameProgressfm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using testutil::MakeFile;
using testutil::NamesIn;
using testutil::ReadAll;

class MetaPagesTest : public uitest::TMainFormFixture {
public:
    void SetUp() override
    {
        if (const QString missing = testutil::MissingMediaTools(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        TMainFormFixture::SetUp();
    }

    QStringList Notes() const
    {
        QStringList out;
        for (int i = 0; i < Form->FileList()->rowCount(); ++i)
            out << Form->FileList()->Note(i);
        return out;
    }

    // Types `text` over the field's text, as an input method commits
    // Chinese (key clicks know only Latin-1).
    void Enter(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        edit->del();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    }

    // Answers the confirmation with OK; false when none came.
    bool Apply()
    {
        uitest::TBoxSeen seen;
        uitest::AnswerBox(QMessageBox::Ok, &seen);
        Click(Form->btnApp);
        return seen.Seen;
    }
};

TEST_F(MetaPagesTest, DatePageNamesPhotosByTheDateTakenAndApplyMakesThoseNames)
{
    const QString dir = Folder("photos", {});
    ASSERT_EQ(testutil::MakePhoto(dir, "a.jpg", "2023:07:14 09:30:05", "Canon EOS R5"), QString());
    ASSERT_EQ(testutil::MakePhoto(dir, "b.jpg", "2023:07:14 09:30:05", "NIKON Z 6"), QString());
    ASSERT_EQ(testutil::MakePhoto(dir, "c.jpg"), QString());
    ASSERT_TRUE(testutil::SetModified(dir + "/c.jpg", QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7))));
    // A JPEG cut off in its EXIF block, and one of random bytes.
    MakeFile(dir, "cut.jpg", ReadAll(dir + "/a.jpg").left(30));
    MakeFile(dir, "noise.jpg", QByteArray::fromHex("ffd8ffe1ffff4578696600004d4d002a00000008ffffffff"));
    const QByteArray photoA = ReadAll(dir + "/a.jpg"), photoB = ReadAll(dir + "/b.jpg");
    ClickFolder(dir);
    ClickTab(TMainForm::pageDate);

    const TMetaPages& p = Form->MetaPages;
    EXPECT_EQ(Form->OpCode(), quint32(TRenameOperation::opDateName));
    EXPECT_EQ(p.cbbDateSource->currentText(), QStringLiteral("拍摄日期，没有时用修改时间"));
    EXPECT_EQ(p.cbbDatePattern->currentText(), QStringLiteral("yyyyMMdd_HHmmss"));
    EXPECT_TRUE(p.chkDateDistinct->isChecked());
    EXPECT_TRUE(Form->btnApp->isEnabled());
    // The photo without a date takes its modification time.
    EXPECT_EQ(Previews(), QStringList({"20230714_093005.jpg", "20230714_093005_1.jpg", "20210304_050607.jpg",
                                       "cut.jpg", "noise.jpg"}));
    EXPECT_EQ(Notes(), QStringList({"", "", "", "无法读取", "无法读取"}));
    const QModelIndex cut = Form->FileList()->index(3, TFileListModel::ColPreview);
    EXPECT_EQ(cut.data(Qt::ToolTipRole).toString(), QStringLiteral("无法读取"));
    EXPECT_FALSE(cut.data(Qt::DecorationRole).isNull());

    // Only the date taken: the photo without one keeps its name too.
    p.cbbDateSource->setCurrentIndex(0);
    EXPECT_EQ(Previews(), QStringList({"20230714_093005.jpg", "20230714_093005_1.jpg", "c.jpg", "cut.jpg",
                                       "noise.jpg"}));
    EXPECT_EQ(Notes()[2], QStringLiteral("没有拍摄日期"));

    const QStringList previewed = Previews();
    ASSERT_TRUE(Apply());
    QStringList expected = previewed;
    expected.sort();
    EXPECT_EQ(NamesIn(dir), expected);
    EXPECT_EQ(ReadAll(dir + "/20230714_093005.jpg"), photoA);
    EXPECT_EQ(ReadAll(dir + "/20230714_093005_1.jpg"), photoB);
    // Listed again and previewed again: nothing is left to rename.
    EXPECT_EQ(Previews(), Rows());
}

TEST_F(MetaPagesTest, TagPageNamesSongsAndRefusesAPatternThatMakesAFolder)
{
    const QString dir = Folder("songs", {});
    ASSERT_EQ(testutil::MakeSong(dir, "1.mp3", "AC/DC", "Hells Bells", 1), QString());
    ASSERT_EQ(testutil::MakeSong(dir, "2.mp3", "", "Shoot to Thrill", 2), QString());
    ClickFolder(dir);
    ClickTab(TMainForm::pageTags);
    const TMetaPages& p = Form->MetaPages;
    EXPECT_EQ(Form->OpCode(), quint32(TRenameOperation::opTagName));
    EXPECT_EQ(p.cbbTagPattern->currentText(), QStringLiteral("{艺术家} - {标题}"));
    EXPECT_TRUE(p.chkTagDistinct->isChecked());
    EXPECT_EQ(Previews(), QStringList({"AC_DC - Hells Bells.mp3", "2.mp3"}));
    EXPECT_EQ(Notes(), QStringList({"", "没有标签：艺术家"}));

    Enter(p.cbbTagPattern->lineEdit(), QStringLiteral("{艺术家}/{标题}"));
    Click(Form->btnPri);
    EXPECT_EQ(Previews(), QStringList({"", ""}));
    EXPECT_EQ(Form->lblPlan->text(), QStringLiteral("文件名模式不能含有“/”"));
    // Apply says so, asks nothing and renames nothing.
    uitest::TBoxSeen seen;
    uitest::AnswerBox(QMessageBox::Ok, &seen);
    Click(Form->btnApp);
    ASSERT_TRUE(seen.Seen);
    EXPECT_TRUE(seen.Text.contains(QStringLiteral("文件名模式不能含有“/”"))) << seen.Text.toStdString();
    EXPECT_EQ(NamesIn(dir), QStringList({"1.mp3", "2.mp3"}));

    Enter(p.cbbTagPattern->lineEdit(), QStringLiteral("{音轨:2} {标题}"));
    ASSERT_TRUE(Apply());
    EXPECT_EQ(NamesIn(dir), QStringList({"01 Hells Bells.mp3", "02 Shoot to Thrill.mp3"}));
}

// A Cancel while the files are read previews nothing, and before an apply
// renames nothing; read to its end, the same page names every file.
TEST_F(MetaPagesTest, ACancelWhileTheFilesAreReadLeavesEveryName)
{
    const QString dir = Folder("many", {});
    ASSERT_EQ(testutil::MakePhoto(dir, "first.jpg", "2023:07:14 09:30:05"), QString());
    const QByteArray photo = ReadAll(dir + "/first.jpg");
    // Enough files that the reading outlasts its first report.
    for (int i = 0; i < 3000; ++i)
        MakeFile(dir, QStringLiteral("p%1.jpg").arg(i, 4, 10, QChar(u'0')), photo);
    ClickFolder(dir);
    const QStringList before = NamesIn(dir);

    Form->ProgressTiming = {0, 0};
    const auto cancel = [] {
        testutil::OnNextModal([](QWidget* w) {
            auto* form = qobject_cast<TRenameProgressForm*>(w);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("正在读取文件信息…"));
            form->btnCancel->click();
        });
    };
    cancel();
    ClickTab(TMainForm::pageDate);
    EXPECT_EQ(Form->lblPlan->text(), QStringLiteral("已取消读取文件信息：未预览"));
    EXPECT_TRUE(Previews().filter(QStringLiteral(".jpg")).isEmpty());

    cancel();
    Click(Form->btnApp);   // no confirmation comes: the reading is cancelled first
    EXPECT_EQ(Form->lblPlan->text(), QStringLiteral("已取消读取文件信息：没有重命名任何文件"));
    EXPECT_EQ(NamesIn(dir), before);

    Form->ProgressTiming = {-1, 0};
    Click(Form->btnPri);
    EXPECT_EQ(Previews().value(0), QStringLiteral("20230714_093005.jpg"));
    EXPECT_EQ(Previews().value(3000), QStringLiteral("20230714_093005_3000.jpg"));
}

} // namespace
