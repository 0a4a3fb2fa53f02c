// The preview column always shows what Apply will do: every change is
// previewed (typing once it pauses), Apply renames exactly the names on the
// screen, and its question counts what will happen.
#include "MainFormFixture.h"
#include "WindowTestUtil.h"

#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

namespace {

using testutil::MakeFile;
using testutil::NamesIn;
using testutil::ReadAll;

class LivePreviewTest : public uitest::TMainFormFixture {
public:
    // Types `text` into a spin box over what it holds, as a user would.
    static void TypeNumber(QSpinBox* spin, const QString& text)
    {
        spin->selectAll();
        QTest::keyClicks(spin, text);
    }

    // Sets the folder's times an hour back, as a folder nobody has touched
    // for a while.
    static void Age(const QString& dir)
    {
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - 3600;
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir).constData(), times, 0), 0);
    }

    // Answers the next confirmation with `answer` after `look` has seen
    // the box and the window behind it.
    void AnswerAfter(QMessageBox::StandardButton answer, std::function<void(QMessageBox*)> look)
    {
        uitest::OnNextModal([answer, look](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            look(box);
            box->button(answer)->click();
        });
    }
};

struct TChange {
    const char* Name;
    std::function<void(LivePreviewTest&)> Make;
    QStringList Previews;
};

TEST_F(LivePreviewTest, EveryChangeToWhatTheNamesAreMadeOfShowsInThePreview)
{
    const QString dir = Folder("f", {"a1.txt", "b2.txt"});
    ClickFolder(dir);
    using M = TMainForm;
    const TChange changes[] = {
        {"RadioButton", [](LivePreviewTest& t) { t.Click(t.Form->crbFileNameUpper); }, {"A1.txt", "B2.txt"}},
        {"Page", [](LivePreviewTest& t) { t.ClickTab(M::pageReplace); }, {"a1.txt", "b2.txt"}},
        {"FindTyped", [](LivePreviewTest& t) { t.Type(t.Form->edtFindString, "1"); }, {"a.txt", "b2.txt"}},
        {"ReplacementTyped", [](LivePreviewTest& t) { t.Type(t.Form->edtReplaceString, "_one"); },
         {"a_one.txt", "b2.txt"}},
        {"NumberingChosen",
         [](LivePreviewTest& t) {
             t.ClickTab(M::pageNumber);
             t.Click(t.Form->crbNumberFileName);
         },
         {"1.txt", "2.txt"}},
        {"SpinTyped", [](LivePreviewTest& t) { TypeNumber(t.Form->edtNumberStart, "17"); }, {"17.txt", "18.txt"}},
        {"PrefixTyped", [](LivePreviewTest& t) { t.Type(t.Form->edtNumberPrefix, "p"); }, {"p17.txt", "p18.txt"}},
        {"NewExtensionChosen",
         [](LivePreviewTest& t) {
             t.ClickTab(M::pageExtName);
             t.Click(t.Form->crbNewExtName);
         },
         {"a1.txt", "b2.txt"}},
        {"NewExtensionTyped", [](LivePreviewTest& t) { t.Type(t.Form->cbbNewExtName->lineEdit(), ".md"); },
         {"a1.md", "b2.md"}},
        {"NewExtensionPicked", [](LivePreviewTest& t) { t.Form->cbbNewExtName->setCurrentIndex(2); },
         {"a1.jpg", "b2.jpg"}},
        {"FilterAfterAReload",
         [](LivePreviewTest& t) {
             t.SetFilter("a*");
             t.Click(t.Form->btnRefresh);
         },
         {"a1.jpg"}},
    };
    for (const TChange& c : changes) {
        SCOPED_TRACE(c.Name);
        c.Make(*this);
        WaitForPreview();
        EXPECT_EQ(Previews(), c.Previews);
        EXPECT_TRUE(Form->lblPlan->text().startsWith(QStringLiteral("将重命名"))) << Form->lblPlan->text().toStdString();
        EXPECT_TRUE(Form->btnApp->isEnabled());
    }
    EXPECT_EQ(NamesIn(dir), QStringList({"a1.txt", "b2.txt"}));
}

TEST_F(LivePreviewTest, TypingIsPreviewedOnceItPausesAndEnterPreviewsAtOnce)
{
    ClickFolder(Folder("f", {"a1.txt", "b2.txt"}));
    ClickTab(TMainForm::pageReplace);
    Form->PreviewTiming.DelayMs = 60 * 60 * 1000;   // no pause long enough
    Type(Form->edtFindString, "1");
    QApplication::processEvents();
    EXPECT_FALSE(Form->PreviewCurrent());
    EXPECT_EQ(Previews(), QStringList({"a1.txt", "b2.txt"}));
    QTest::keyClick(Form->edtFindString, Qt::Key_Return);
    EXPECT_TRUE(Form->PreviewCurrent());
    EXPECT_EQ(Previews(), QStringList({"a.txt", "b2.txt"}));

    ClickTab(TMainForm::pageInsert);
    Type(Form->edtInsertString, "_");
    TypeNumber(Form->edtInsertPos, "2");
    EXPECT_FALSE(Form->PreviewCurrent());
    QTest::keyClick(Form->edtInsertPos, Qt::Key_Enter);
    EXPECT_TRUE(Form->PreviewCurrent());
    EXPECT_EQ(Previews(), QStringList({"a_1.txt", "b_2.txt"}));

    // A control the operation does not read leaves the preview alone.
    Type(Form->edtNumberPrefix, "p");
    EXPECT_TRUE(Form->PreviewCurrent());
}

// One row per slice: a second keystroke comes while the first one's pass is
// under way. That pass is dropped, never shown.
TEST_F(LivePreviewTest, ANewKeystrokeSupersedesThePassUnderWay)
{
    QStringList files;
    for (int i = 0; i < 200; ++i)
        files << QStringLiteral("f%1.txt").arg(i, 3, 10, QChar(u'0'));
    ClickFolder(Folder("f", files));
    ClickTab(TMainForm::pageNumber);
    Click(Form->crbNumberFileName);
    Form->PreviewTiming = {0, 0, 1};
    QStringList shown;
    QObject::connect(Form->FileList(), &QAbstractItemModel::dataChanged, Form.get(),
                     [this, &shown] { shown << Form->FileList()->Preview(0); });

    // Looks between the slices for the pass, and types the second key into it.
    bool typed = false;
    std::function<void()> watch = [&] {
        if (!Form->Session().PreviewRunning()) {
            QTimer::singleShot(0, Form.get(), watch);
            return;
        }
        QTest::keyClicks(Form->edtNumberPrefix, "b");
        typed = true;
    };
    QTest::keyClicks(Form->edtNumberPrefix, "a");
    QTimer::singleShot(0, Form.get(), watch);
    ASSERT_TRUE(testutil::WaitFor([&] { return typed && Form->PreviewCurrent(); }));
    EXPECT_EQ(Form->FileList()->Preview(0), QStringLiteral("ab1.txt"));
    EXPECT_EQ(Form->FileList()->Preview(199), QStringLiteral("ab200.txt"));
    EXPECT_FALSE(shown.contains(QStringLiteral("a1.txt"))) << shown.join(u' ').toStdString();
}

// Typed and applied at once, before the pause is over: Apply previews
// first and asks about what the column then shows, and that is what the
// disk gets.
TEST_F(LivePreviewTest, ApplyRightAfterAnEditRenamesExactlyTheNamesOnTheScreen)
{
    const QString dir = Folder("f", {});
    for (const char* name : {"IMG_3.JPG", "IMG_1.JPG", "IMG_2.JPG"})
        MakeFile(dir, name, name);
    ClickFolder(dir);
    ClickTab(TMainForm::pageNumber);
    Click(Form->crbNumberFileName);
    ASSERT_EQ(Previews(), QStringList({"1.JPG", "2.JPG", "3.JPG"}));

    TypeNumber(Form->edtNumberBit, "3");
    Type(Form->edtNumberPrefix, "Trip2023_");
    QStringList rows, previews;
    AnswerAfter(QMessageBox::Ok, [&](QMessageBox*) {
        rows = Rows();
        previews = Previews();
    });
    Click(Form->btnApp);
    ASSERT_EQ(previews, QStringList({"Trip2023_001.JPG", "Trip2023_002.JPG", "Trip2023_003.JPG"}));
    EXPECT_EQ(NamesIn(dir), previews);
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(ReadAll(dir + u'/' + previews[i]), rows[i].toUtf8());
}

// Replacing "x" by nothing here meets every outcome: a.txt stays, ax.txt
// finds a.txt there, bx.txt becomes b.txt first so bxx.txt clashes with it,
// cx.txt is free, ex.txt finds a subfolder in the way, x gets no name.
TEST_F(LivePreviewTest, TheQuestionCountsWhatApplyWillDoAndCancelIsItsMarkedDefault)
{
    const QString dir = Folder("f", {"a.txt", "ax.txt", "bx.txt", "bxx.txt", "cx.txt", "ex.txt", "x"});
    QDir(dir).mkdir(QStringLiteral("e.txt"));
    ClickFolder(dir);
    ClickTab(TMainForm::pageReplace);
    Type(Form->edtFindString, "x");

    uitest::TBoxSeen seen;
    QImage okLook, cancelLook;
    AnswerAfter(QMessageBox::Cancel, [&](QMessageBox* box) {
        testutil::ReadBox(*box, &seen);
        okLook = box->button(QMessageBox::Ok)->grab().toImage();
        cancelLook = box->button(QMessageBox::Cancel)->grab().toImage();
    });
    Click(Form->btnApp);
    EXPECT_EQ(seen.Title, QStringLiteral("更改文件名"));
    EXPECT_EQ(seen.Text, QStringLiteral("将重命名 2 个文件，1 个文件名不变；2 个文件名已存在，不会覆盖；"
                                        "1 个新文件名与前面的文件重复，不会重命名；1 个新文件名无效，不会重命名\n"
                                        "确定应用新文件名吗？"));
    EXPECT_EQ(seen.DefaultButton, QStringLiteral("取消"));
    // The default button's frame is drawn apart from the other's.
    ASSERT_FALSE(okLook.isNull());
    ASSERT_EQ(okLook.height(), cancelLook.height());
    const int y = okLook.height() / 2;
    EXPECT_NE(okLook.pixel(1, y), cancelLook.pixel(1, y));
    EXPECT_EQ(NamesIn(dir), QStringList({"a.txt", "ax.txt", "bx.txt", "bxx.txt", "cx.txt", "e.txt", "ex.txt", "x"}));
}

// Files that came or went since the folder was read are seen before the
// question: through the folder's times, or, for a folder changed a moment
// before it was read, through its names.
TEST_F(LivePreviewTest, AFolderChangedOnDiskIsReadAgainBeforeTheQuestion)
{
    const QString old = Folder("old", {"a.txt", "b.txt"});
    const QString recent = Folder("new", {"a.txt", "b.txt"});
    Age(old);
    for (const QString& dir : {old, recent}) {
        SCOPED_TRACE(dir == old ? "folder untouched for an hour" : "folder changed a moment ago");
        ClickFolder(dir);
        Click(Form->crbFileNameUpper);

        // Nothing changed: the listing stays as it is.
        QSignalSpy resets(Form->FileList(), &QAbstractItemModel::modelReset);
        uitest::TBoxSeen seen;
        uitest::AnswerBox(QMessageBox::Cancel, &seen);
        Click(Form->btnApp);
        EXPECT_EQ(seen.Text, QStringLiteral("将重命名 2 个文件\n确定应用新文件名吗？"));
        EXPECT_EQ(resets.count(), 0);

        QFile::remove(dir + "/b.txt");
        MakeFile(dir, "c.txt");
        MakeFile(dir, "d.txt");
        QStringList behind;
        AnswerAfter(QMessageBox::Ok, [&](QMessageBox* box) {
            testutil::ReadBox(*box, &seen);
            behind = Previews();
            // And once more while the question is up.
            QFile::remove(dir + "/d.txt");
            AnswerAfter(QMessageBox::Ok, [&](QMessageBox* again) {
                testutil::ReadBox(*again, &seen);
                behind = Previews();
            });
        });
        Click(Form->btnApp);
        EXPECT_EQ(seen.Text, QStringLiteral("文件夹的内容有变化，已重新读取并预览。\n将重命名 2 个文件\n"
                                            "确定应用新文件名吗？"));
        EXPECT_EQ(behind, QStringList({"A.txt", "C.txt"}));
        EXPECT_EQ(NamesIn(dir), QStringList({"A.txt", "C.txt"}));
    }
}

} // namespace
