/*
 * Tests the main rename window by driving its widgets through the TMainFormFixture helpers. Folder
 * builds a folder of files, ClickFolder lists it, and Click, Type, ClickTab and SetFilter change
 * the controls. Rows and Previews then read the list's name and preview columns. Each preview is
 * compared either with literal names or with what TRenameFile computes for the same folder. Each
 * test gets its own Form from the fixture, so no state carries between tests. Because the
 * confirmation box is modal, AnswerBox must be armed before Apply is clicked.
 */
#include "MainFormFixture.h"
#include "WindowTestUtil.h"
#include "common/TestUtil.h"

#include "engine/Renamefile.h"
#include "services/QelAdImage.h"
#include "ui/DirTree.h"
#include "ui/FileListModel.h"
#include "ui/Mainformfm.h"
#include "ui/Skinctrldm.h"

#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTableView>
#include <QTreeView>

#include <climits>
#include <functional>
#include <memory>

namespace {

using testutil::MakeFile;
using testutil::NamesIn;

using MainFormTest = uitest::TMainFormFixture;

// ---- The window as it opens ----------------------------------------------

struct TPlace {
    // The widget's objectName, resolved with the fixture's Find.
    const char* Name;
    int Left, Top, Width, Height;   // -1: not fixed by the layout
};

// Checks each named control's position and, where fixed, its size, then the main panels' sizes
// before and after the window grows.
TEST_F(MainFormTest, ControlsSitWhereTheLayoutPutsThem)
{
    // pos() is relative to each widget's own parent, so controls on different tab pages can share
    // coordinates, such as 19,18 for crbFileNameLower and crbExtNameLower.
    const TPlace places[] = {
        {"QelAdImage1", 176, 3, 220, 60},
        {"btnPri", 6, 3, 75, 25},
        {"btnApp", 6, 38, 75, 25},
        {"btnRefresh", 95, 3, 75, 25},
        {"lbl1", 18, 72, -1, -1},
        {"cbbExt", 96, 69, 74, -1},
        {"crbFileNameLower", 19, 18, 94, 25},
        {"crbFileNameUpper", 119, 18, 94, 25},
        {"crbFileNameFirstUpper", 219, 18, 94, 25},
        {"crbExtNameLower", 19, 18, 94, 25},
        {"crbExtNameUpper", 119, 18, 94, 25},
        {"crbNewExtName", 219, 18, 94, 25},
        {"cbbNewExtName", 311, 18, 98, -1},
        {"lbl2", 16, 15, -1, -1},
        {"edtFindString", 16, 34, 185, 18},
        {"lbl3", 228, 15, -1, -1},
        {"edtReplaceString", 228, 34, 185, 18},
        {"crbNumberFileName", 16, 3, 81, 25},
        {"crbNumberExtName", 103, 3, 66, 25},
        {"lbl6", 16, 27, -1, -1},
        {"edtNumberStart", 16, 46, 57, -1},
        {"lbl7", 87, 27, -1, -1},
        {"edtNumberPlue", 87, 46, 66, -1},
        {"lbl8", 169, 27, -1, -1},
        {"edtNumberBit", 169, 46, 59, -1},
        {"lbl9", 258, 9, -1, -1},
        {"edtNumberPrefix", 296, 6, 121, 18},
        {"lbl10", 258, 50, -1, -1},
        {"edtNumberSuffix", 296, 47, 121, 18},
        {"crbRemoveString", 16, 3, 104, 25},
        {"edtRemoveString", 126, 6, 158, 18},
        {"crbRemoveStringExt", 16, 43, 104, 25},
        {"lbl4", 126, 30, -1, -1},
        {"edtRemoveStringExtFirst", 126, 46, 70, -1},
        {"lbl5", 212, 30, -1, -1},
        {"edtRemoveStringExtNum", 212, 46, 70, -1},
        {"lbl11", 16, 18, -1, -1},
        {"edtInsertString", 99, 15, 129, 18},
        {"lbl12", 259, 18, -1, -1},
        {"edtInsertPos", 321, 13, 64, -1},
        {"btnAbout", 24, 18, 75, 25},
    };
    // Each mismatch is reported for its own control, so one misplaced widget does not hide the
    // others.
    for (const TPlace& p : places) {
        QWidget* w = Find<QWidget>(p.Name);
        // A name that Find cannot resolve is skipped here; the caption test below reports a
        // missing widget as an empty caption.
        if (!w)
            continue;
        // The name is streamed into the failure message so a mismatch says which control moved.
        EXPECT_EQ(w->pos(), QPoint(p.Left, p.Top)) << p.Name;
        if (p.Width >= 0) {
            EXPECT_EQ(w->width(), p.Width) << p.Name;
        }
        if (p.Height >= 0) {
            EXPECT_EQ(w->height(), p.Height) << p.Name;
        }
    }

    // The client size is the baseline from which the resize check at the end derives its widths.
    EXPECT_EQ(Find<QWidget>("SkinClient")->size(), QSize(826, 523));
    EXPECT_EQ(Form->bsSkinPanel1->height(), 92);
    EXPECT_EQ(Form->bsSkinPanel5->width(), 402);
    EXPECT_EQ(Form->pgcOp->width(), 424);
    EXPECT_EQ(Form->bsSkinPanel3->width(), 249);
    EXPECT_EQ(Form->bsSkinSplitter1->handleWidth(), 10);
    // geometry().right() is x + width - 1, so the gap must equal the 10-pixel handle: if panel 3's
    // last pixel column is 258, panel 4 must start at 269.
    EXPECT_EQ(Form->bsSkinPanel4->x() - Form->bsSkinPanel3->geometry().right() - 1, 10);

    // Resizing keeps the top strip's height and the tree's width; the list takes the rest.
    Form->resize(Form->width() + 200, Form->height() + 100);
    // Lets the layout handle the pending resize before any size is read.
    QApplication::processEvents();
    EXPECT_EQ(Form->bsSkinPanel1->height(), 92);
    EXPECT_EQ(Form->bsSkinPanel5->width(), 402);
    EXPECT_EQ(Form->bsSkinPanel3->width(), 249);
    // 424 + 200 = 624: all of the added width goes to pgcOp, while the widths checked just above
    // stay fixed.
    EXPECT_EQ(Form->pgcOp->width(), 624);
}

TEST_F(MainFormTest, OpensWithItsCaptionsItemsAndInitialValues)
{
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Ralvinor"));
    // The requested family is checked apart from what QFontInfo resolves, because the system may
    // substitute a font when the requested one is not installed.
    EXPECT_EQ(Form->font().families().value(0), QStringLiteral("SimSun"));
    EXPECT_EQ(Form->font().pixelSize(), 14);
    // The resolved family may be either of two accepted families; on failure the actual family is
    // printed.
    EXPECT_TRUE(QFontInfo(Form->font()).family().contains(QLatin1String("WenQuanYi"))
                || QFontInfo(Form->font()).family().contains(QLatin1String("SimSun")))
        << QFontInfo(Form->font()).family().toStdString();

    // Captions are UTF-8 literals and are converted with fromUtf8 before comparing.
    const std::pair<const char*, const char*> captions[] = {
        {"btnPri", "预览"}, {"btnApp", "应用"}, {"btnRefresh", "刷新"}, {"lbl1", "文件过滤"},
        {"crbFileNameLower", "全部小写"}, {"crbFileNameUpper", "全部大写"}, {"crbFileNameFirstUpper", "首字母大写"},
        {"crbExtNameLower", "全部小写"}, {"crbExtNameUpper", "全部大写"}, {"crbNewExtName", "新扩展名"},
        {"lbl2", "查找字符串"}, {"lbl3", "替换字符串"}, {"crbNumberFileName", "主文件名"},
        {"crbNumberExtName", "扩展名"}, {"lbl6", "开始"}, {"lbl7", "增量"}, {"lbl8", "位数"}, {"lbl9", "前缀"},
        {"lbl10", "后缀"}, {"crbRemoveString", "删除字符串"}, {"crbRemoveStringExt", "扩展删除"},
        {"lbl4", "开始位置"}, {"lbl5", "删除字符数量"}, {"lbl11", "添加的字符"}, {"lbl12", "开始位置"},
        {"btnAbout", "关于"},
    };
    for (const auto& [name, text] : captions) {
        QWidget* w = Find<QWidget>(name);
        // Reading the "text" property compares buttons, labels and radio buttons through one path;
        // a widget that is not found yields an empty string, and the failure names it.
        const QString shown = w ? w->property("text").toString() : QString();
        EXPECT_EQ(shown, QString::fromUtf8(text)) << name;
    }

    // The specified pages first, in their places; then the pages of names from what the files hold.
    const QStringList tabs = {"主文件名", "扩展名", "替换", "序号", "删除", "添加", "帮助", "日期", "标签"};
    const char* pages[] = {"tabFileName", "tabExtName", "tabReplace", "tabNum", "tabRemove",
                           "tabAdd",      "tabHelp",    "tabDate",    "tabTags"};
    // ASSERT rather than EXPECT, so the loop below never indexes past the real page count.
    ASSERT_EQ(Form->pgcOp->count(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(Form->pgcOp->tabText(i), tabs[i]);
        // Both the caption and the page's objectName are checked at each index, so a page moved to
        // another position fails even when the captions still line up.
        EXPECT_EQ(Form->pgcOp->widget(i)->objectName(), QLatin1String(pages[i]));
    }
    EXPECT_EQ(Form->pgcOp->currentIndex(), 0);

    // Collects item texts in order, so a whole list can be compared in one expectation.
    auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    EXPECT_EQ(items(Form->cbbExt), QStringList({"*.*", "*.txt", "*.bmp", "*.jpg", "*.jpeg", "*.png", "*.gif", "*.htm",
                                                "*.html", "*.mp3", "*.mp4", "*.rmvb", "*.avi", "*.ico"}));
    EXPECT_EQ(Form->cbbExt->currentText(), QStringLiteral("*.*"));
    EXPECT_TRUE(Form->cbbExt->isEditable());
    // Eight of the fourteen filter items are visible at once; the popup scrolls for the rest.
    EXPECT_EQ(Form->cbbExt->maxVisibleItems(), 8);
    EXPECT_EQ(items(Form->cbbNewExtName), QStringList({".txt", ".bmp", ".jpg", ".jpeg", ".png", ".gif", ".htm",
                                                       ".html", ".mp3", ".mp4", ".rmvb", ".avi", ".ico"}));
    EXPECT_EQ(Form->cbbNewExtName->currentText(), QStringLiteral(".txt"));
    EXPECT_TRUE(Form->cbbNewExtName->isEditable());

    // These four boxes take the whole int range, which the numbering cases at INT_MAX and with a
    // negative start depend on.
    for (QSpinBox* spin : {Form->edtNumberStart, Form->edtNumberPlue, Form->edtNumberBit, Form->edtInsertPos}) {
        EXPECT_EQ(spin->value(), 1) << spin->objectName().toStdString();
        EXPECT_EQ(spin->minimum(), INT_MIN) << spin->objectName().toStdString();
        EXPECT_EQ(spin->maximum(), INT_MAX) << spin->objectName().toStdString();
    }
    // The two delete-range boxes are bounded to 1..1000, which keeps a zero or negative position
    // out of RemoveStringExt.
    for (QSpinBox* spin : {Form->edtRemoveStringExtFirst, Form->edtRemoveStringExtNum}) {
        EXPECT_EQ(spin->value(), 1);
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), 1000);
    }
    for (QLineEdit* edit : Form->findChildren<QLineEdit*>()) {
        // Line edits owned by combo boxes and spin boxes are skipped, since they show the current
        // item or number rather than empty text.
        if (!qobject_cast<QComboBox*>(edit->parentWidget()) && !qobject_cast<QSpinBox*>(edit->parentWidget())) {
            EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
        }
    }
    // No radio button is checked at start, which is why OpCode reads 0 on the next line.
    for (QRadioButton* radio : Form->findChildren<QRadioButton*>())
        EXPECT_FALSE(radio->isChecked()) << radio->objectName().toStdString();
    EXPECT_EQ(Form->OpCode(), 0u);

    // Disabled at start: Apply, the new-extension box, the delete fields; everything else is enabled.
    const QSet<QString> disabled = {"btnApp", "cbbNewExtName", "edtRemoveString", "edtRemoveStringExtFirst",
                                    "edtRemoveStringExtNum"};
    for (QWidget* w : Form->findChildren<QWidget*>()) {
        // Skips unnamed widgets, Qt's internal children with the qt_ prefix, and the banner, whose
        // state is driven by the ad timer.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))
            || w->objectName() == QLatin1String("QelAdImage1"))
            continue;
        // isEnabledTo(Form) judges the enabled flags from the widget up to the form, so controls
        // on tab pages that are not shown are still checked.
        EXPECT_EQ(w->isEnabledTo(Form.get()), !disabled.contains(w->objectName())) << w->objectName().toStdString();
    }

    // The banner's slot: hidden until the network says otherwise, with a hand cursor.
    EXPECT_FALSE(Form->QelAdImage1->isVisible());
    // The banner uses a hand cursor, so the slot reads as clickable when it is shown.
    EXPECT_EQ(Form->QelAdImage1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Form->tmrAdTimer->interval(), 2000);
    // The ad timer is already running at construction, with a 2000 ms interval.
    EXPECT_TRUE(Form->tmrAdTimer->isActive());

    // The list: two columns 260 wide, nothing listed, read-only rows, never sorted.
    EXPECT_EQ(Form->lvFiles->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("文件名"));
    EXPECT_EQ(Form->lvFiles->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("预览"));
    // Both columns start at 260 pixels.
    EXPECT_EQ(Form->lvFiles->horizontalHeader()->sectionSize(0), 260);
    EXPECT_EQ(Form->lvFiles->horizontalHeader()->sectionSize(1), 260);
    EXPECT_EQ(Form->lvFiles->model()->rowCount(), 0);
    // Rows cannot be edited in place; names change only through Preview and Apply.
    EXPECT_EQ(Form->lvFiles->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(Form->lvFiles->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(Form->lvFiles->isSortingEnabled());
}

// ---- Folder, filter and refresh ---------------------------------------------

TEST_F(MainFormTest, AClickOnAFolderListsItsFilesInFolderOrder)
{
    // Besides four visible files, the folder holds a dot-file and a subfolder, and neither of them
    // may be listed.
    const QString dir = Folder("a", {"b.txt", "A.txt", "c.TXT", "d.jpg", ".hidden"});
    QDir(dir).mkdir("sub");
    ClickFolder(dir);
    // Only the four visible regular files are listed; .hidden and sub are left out.
    EXPECT_EQ(Rows(), QStringList({"A.txt", "b.txt", "c.TXT", "d.jpg"}));
    // Without an operation chosen, each row's preview cell is an empty string.
    EXPECT_EQ(Previews(), QStringList(4, QString()));
}

TEST_F(MainFormTest, OnlyAFolderChangeOrRefreshReloads)
{
    const QString a = Folder("a", {"1.txt", "2.jpg"});
    const QString b = Folder("b", {"3.txt", "4.jpg"});
    ClickFolder(a);
    ASSERT_EQ(Rows(), QStringList({"1.txt", "2.jpg"}));

    // Clicking the listed folder again does nothing, even when the disk changed.
    MakeFile(a, "5.txt");
    // 5.txt now exists on disk, but a click on the folder already listed does not rescan it.
    ClickFolder(a);
    EXPECT_EQ(Rows(), QStringList({"1.txt", "2.jpg"}));

    // A new filter alone does not reload the listed folder; Refresh applies it.
    SetFilter("*.txt");
    EXPECT_EQ(Rows(), QStringList({"1.txt", "2.jpg"}));
    Click(Form->btnRefresh);
    // Refresh rescans with *.txt, so the new 5.txt appears and 2.jpg drops out.
    EXPECT_EQ(Rows(), QStringList({"1.txt", "5.txt"}));

    // A right click moves the selection without a click; the next filter change lists that folder.
    RightClickFolder(b);
    // GetPath follows the tree's current selection even though the list still shows folder a.
    EXPECT_EQ(Form->tvDirTree->GetPath(), b);
    EXPECT_EQ(Rows(), QStringList({"1.txt", "5.txt"}));
    // Picking an item from the list, unlike typing, reloads the selected folder at once.
    PickFilter("*.jpg");
    // Folder b holds 3.txt and 4.jpg; only 4.jpg matches *.jpg.
    EXPECT_EQ(Rows(), QStringList({"4.jpg"}));

    // Clicking another folder reloads.
    ClickFolder(a);
    // Folder a now holds 1.txt, 2.jpg and 5.txt, and the *.jpg filter is still active.
    EXPECT_EQ(Rows(), QStringList({"2.jpg"}));
}

TEST_F(MainFormTest, FiltersThatMatchNothingGiveAnEmptyList)
{
    const QString dir = Folder("a", {"x.txt", "y.jpg"});
    ClickFolder(dir);
    // ASSERT first, so the empty results below cannot pass on a folder that never listed.
    ASSERT_EQ(Rows().size(), 2);
    // Two patterns with a semicolon are one pattern that no name matches.
    SetFilter("*.txt;*.jpg");
    Click(Form->btnRefresh);
    // The combined pattern is taken as a single wildcard, so neither x.txt nor y.jpg matches it.
    EXPECT_TRUE(Rows().isEmpty());
    SetFilter("*.png");
    Click(Form->btnRefresh);
    // A plain pattern that matches no file also gives an empty list.
    EXPECT_TRUE(Rows().isEmpty());
}

// Never a folder the user did not choose: blank space in the tree keeps the
// selection, and with nothing selected Refresh lists nothing, not "/".
TEST_F(MainFormTest, NothingSelectedListsNothingAndBlankSpaceKeepsTheSelection)
{
    const QString dir = Folder("a", {"x.txt"});
    ClickFolder(dir);
    ASSERT_EQ(Rows(), QStringList({"x.txt"}));
    // Collapsing the tree leaves space below the last item, where the click can land on no item.
    Form->tvDirTree->collapseAll();
    QWidget* viewport = Form->tvDirTree->viewport();
    // A point two pixels above the viewport's bottom edge; the ASSERT below confirms that it hits
    // no item.
    const QPoint blank(viewport->width() / 2, viewport->height() - 2);
    ASSERT_EQ(Form->tvDirTree->itemAt(blank), nullptr);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, blank);
    EXPECT_EQ(Form->tvDirTree->GetPath(), dir);
    EXPECT_EQ(Rows(), QStringList({"x.txt"}));

    // With no selection GetPath is empty, and Refresh must list nothing rather than fall back to
    // some root.
    Form->tvDirTree->clearSelection();
    ASSERT_EQ(Form->tvDirTree->GetPath(), QString());
    Click(Form->btnRefresh);
    EXPECT_TRUE(Rows().isEmpty());
}

// ---- Every operation through its controls, against the engine ---------------

struct TOpCase {
    // Used as the suffix of the generated test name.
    const char* Name;
    // Sets the controls for one operation, the way a user would.
    std::function<void(MainFormTest&)> Drive;
    // Computes the expected preview of one file with the engine; the numbering case leaves it
    // empty because its expectation needs a running counter.
    std::function<QString(TRenameFile&)> Engine;   // null: numbering, checked by hand
};

// The parameter is an index into OpCases.
class OperationTest : public MainFormTest, public ::testing::WithParamInterface<int> {};

// Zero-pads on the left to the given width: Padded(7, 3) is "007". rightJustified does not
// truncate, so Padded(123, 2) stays "123".
QString Padded(int n, int width)
{
    return QString::number(n).rightJustified(width, u'0');
}

// The static vector is built once, on first use; both the test body and the name generator at the
// instantiation read it by index.
const std::vector<TOpCase>& OpCases()
{
    using M = TMainForm;
    // Each engine lambda passes false and discards the bool out-argument; only the returned name
    // is compared.
    static const std::vector<TOpCase> cases = {
        {"BaseNameUpper", [](MainFormTest& t) { t.Click(t.Form->crbFileNameUpper); },
         [](TRenameFile& e) { bool x = false; return e.BaseNameUpper(false, x); }},
        {"BaseNameLower", [](MainFormTest& t) { t.Click(t.Form->crbFileNameLower); },
         [](TRenameFile& e) { bool x = false; return e.BaseNameLower(false, x); }},
        {"BaseNameFirstUpper", [](MainFormTest& t) { t.Click(t.Form->crbFileNameFirstUpper); },
         [](TRenameFile& e) { bool x = false; return e.BaseNameFirstUpper(false, x); }},
        {"ExtNameUpper",
         [](MainFormTest& t) {
             t.ClickTab(M::pageExtName);
             t.Click(t.Form->crbExtNameUpper);
         },
         [](TRenameFile& e) { bool x = false; return e.ExtNameUpper(false, x); }},
        {"ExtNameLower",
         [](MainFormTest& t) {
             t.ClickTab(M::pageExtName);
             t.Click(t.Form->crbExtNameLower);
         },
         [](TRenameFile& e) { bool x = false; return e.ExtNameLower(false, x); }},
        {"NewExtNamePicked",   // picking an item previews at once
         [](MainFormTest& t) {
             t.ClickTab(M::pageExtName);
             t.Click(t.Form->crbNewExtName);
             // Index 2 of cbbNewExtName is ".jpg" in the item list checked above, which matches
             // the engine call below.
             t.Form->cbbNewExtName->setCurrentIndex(2);
         },
         [](TRenameFile& e) { bool x = false; return e.NewExtName(".jpg", false, x); }},
        {"NewExtNameTypedWithoutDot",   // so does typing, once it pauses
         [](MainFormTest& t) {
             t.ClickTab(M::pageExtName);
             t.Click(t.Form->crbNewExtName);
             // Typed without a leading dot, and handed to the engine the same way, so both must
             // treat "md" alike.
             t.Type(t.Form->cbbNewExtName->lineEdit(), "md");
         },
         [](TRenameFile& e) { bool x = false; return e.NewExtName("md", false, x); }},
        {"ReplaceString",
         [](MainFormTest& t) {
             t.ClickTab(M::pageReplace);
             t.Type(t.Form->edtFindString, "_");
             t.Type(t.Form->edtReplaceString, " ");
             // The text fields do not choose the operation, so Preview is clicked explicitly.
             t.Click(t.Form->btnPri);
         },
         [](TRenameFile& e) { bool x = false; return e.ReplaceString("_", " ", false, x); }},
        {"RemoveString",
         [](MainFormTest& t) {
             t.ClickTab(M::pageRemove);
             t.Click(t.Form->crbRemoveString);
             t.Type(t.Form->edtRemoveString, "a");
             t.Click(t.Form->btnPri);
         },
         [](TRenameFile& e) { bool x = false; return e.RemoveString("a", false, x); }},
        {"RemoveStringExt",
         [](MainFormTest& t) {
             t.ClickTab(M::pageRemove);
             t.Click(t.Form->crbRemoveStringExt);
             // Position 2 and count 3 go to the engine in the same order.
             t.Form->edtRemoveStringExtFirst->setValue(2);
             t.Form->edtRemoveStringExtNum->setValue(3);
             t.Click(t.Form->btnPri);
         },
         [](TRenameFile& e) { bool x = false; return e.RemoveStringExt(2, 3, false, x); }},
        {"NumberOnBaseName",
         [](MainFormTest& t) {
             t.ClickTab(M::pageNumber);
             t.Click(t.Form->crbNumberFileName);
             t.Type(t.Form->edtNumberPrefix, "p");
             t.Form->edtNumberBit->setValue(2);
             // Start and increment keep their default of 1, so the expected names are p01, p02 and
             // so on, built by hand below.
             t.Click(t.Form->btnPri);
         },
         nullptr},
        {"InsertString",
         [](MainFormTest& t) {
             t.ClickTab(M::pageInsert);
             t.Type(t.Form->edtInsertString, "new_");
             t.Form->edtInsertPos->setValue(3);
             t.Click(t.Form->btnPri);
         },
         [](TRenameFile& e) { bool x = false; return e.InsertString("new_", 3, false, x); }},
    };
    return cases;
}

TEST_P(OperationTest, PreviewShowsWhatTheEngineComputes)
{
    const TOpCase& c = OpCases()[GetParam()];
    const QString dir =
        Folder("ops", {"my photo.JPG", "a_b_c.txt", "IMG_0001.JPG", "README", "2011_report.Txt", "中文abc.txt"});
    // Snapshot of the names on disk, to prove the preview renamed nothing.
    const QStringList before = NamesIn(dir);
    ClickFolder(dir);
    ASSERT_EQ(Rows().size(), 6);
    c.Drive(*this);
    // Gives typed input time to pause and fire its delayed preview, as the
    // NewExtNameTypedWithoutDot case needs.
    WaitForPreview();

    QStringList expected;
    if (c.Engine) {
        // EngineNames runs the lambda once for each file in the folder and collects the results in
        // the same order as Previews.
        expected = EngineNames(dir, c.Engine);
    } else {
        int i = 0;
        // i is captured by reference and counts up once per file, so six files give p01 through
        // p06 in the order EngineNames visits them.
        expected = EngineNames(dir, [&i](TRenameFile& e) {
            bool x = false;
            return e.NewBaseName("p" + Padded(++i, 2), false, x);
        });
    }
    EXPECT_EQ(Previews(), expected);
    // A preview with rows enables Apply.
    EXPECT_TRUE(Form->btnApp->isEnabled());
    EXPECT_EQ(NamesIn(dir), before);   // a preview never touches the disk
}

// One instance per entry in OpCases; the generator uses each case's Name, so a failure names the
// operation instead of an index.
INSTANTIATE_TEST_SUITE_P(EveryCode, OperationTest, ::testing::Range(0, int(OpCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(OpCases()[info.param].Name); });

// ---- Pages and radio buttons -------------------------------------------------

TEST_F(MainFormTest, APageWithoutChoiceKeepsTheOperationAndPagesRememberTheirs)
{
    const QString dir = Folder("p", {"aa.txt", "ba.txt"});
    ClickFolder(dir);
    // Opening the replace page chooses replacing even with both fields empty, so each preview
    // equals its current name.
    ClickTab(TMainForm::pageReplace);          // selects replacing at once, with empty fields
    EXPECT_EQ(Previews(), QStringList({"aa.txt", "ba.txt"}));
    Type(Form->edtFindString, "a");
    Type(Form->edtReplaceString, "x");
    WaitForPreview();                          // editing previews once the typing pauses
    // "a" becomes "x" everywhere: aa.txt gives xx.txt, ba.txt gives bx.txt.
    EXPECT_EQ(Previews(), QStringList({"xx.txt", "bx.txt"}));
    Click(Form->btnPri);
    // Preview on unchanged fields gives the same result.
    EXPECT_EQ(Previews(), QStringList({"xx.txt", "bx.txt"}));

    ClickTab(TMainForm::pageFileName);         // nothing chosen there: still replacing
    // The file-name page has no radio button checked, so the replace operation chosen before is
    // kept.
    EXPECT_EQ(Form->OpCode(), quint32(TMainForm::opReplace));
    Type(Form->edtFindString, "b");           // (on another page, but read fresh)
    ClickTab(TMainForm::pageHelp);             // the help page previews the kept operation again
    // Replacing now reads "b" with the "x" still in the replace field: aa.txt is unchanged and
    // ba.txt becomes xa.txt.
    EXPECT_EQ(Previews(), QStringList({"aa.txt", "xa.txt"}));

    ClickTab(TMainForm::pageFileName);
    Click(Form->crbFileNameUpper);
    EXPECT_EQ(Previews(), QStringList({"AA.txt", "BA.txt"}));
    ClickTab(TMainForm::pageRemove);           // nothing chosen: upper case stays
    // The remove page has no checked button either, so upper case stays the operation.
    EXPECT_EQ(Previews(), QStringList({"AA.txt", "BA.txt"}));
    ClickTab(TMainForm::pageReplace);
    ClickTab(TMainForm::pageFileName);         // the page remembers its radio button
    // Leaving and returning does not clear the page's checked button.
    EXPECT_TRUE(Form->crbFileNameUpper->isChecked());
    EXPECT_EQ(Form->OpCode(), quint32(TMainForm::opBaseNameUpper));
    EXPECT_EQ(Previews(), QStringList({"AA.txt", "BA.txt"}));
}

TEST_F(MainFormTest, RadioButtonsEnableTheirOwnFields)
{
    ClickTab(TMainForm::pageExtName);
    Click(Form->crbNewExtName);
    // Each radio button enables only its own input.
    EXPECT_TRUE(Form->cbbNewExtName->isEnabled());
    Click(Form->crbExtNameLower);
    EXPECT_FALSE(Form->cbbNewExtName->isEnabled());
    // Checking another button on the same page unchecks the new-extension button and disables its
    // box.
    EXPECT_FALSE(Form->crbNewExtName->isChecked());
    Click(Form->crbNewExtName);
    Click(Form->crbExtNameUpper);
    // The box is disabled again when the choice moves to upper case.
    EXPECT_FALSE(Form->cbbNewExtName->isEnabled());

    ClickTab(TMainForm::pageRemove);
    Click(Form->crbRemoveString);
    EXPECT_TRUE(Form->edtRemoveString->isEnabled());
    // With plain string removal chosen, the range boxes stay disabled.
    EXPECT_FALSE(Form->edtRemoveStringExtFirst->isEnabled());
    EXPECT_FALSE(Form->edtRemoveStringExtNum->isEnabled());
    Click(Form->crbRemoveStringExt);
    EXPECT_FALSE(Form->edtRemoveString->isEnabled());
    EXPECT_TRUE(Form->edtRemoveStringExtFirst->isEnabled());
    EXPECT_TRUE(Form->edtRemoveStringExtNum->isEnabled());

    // Each page is its own group: the extension page kept its choice.
    EXPECT_TRUE(Form->crbExtNameUpper->isChecked());
}

// ---- The Apply button --------------------------------------------------------

TEST_F(MainFormTest, ApplyIsEnabledByAPreviewOfRowsAndDisabledByANewOperation)
{
    const QString empty = Folder("empty", {});
    const QString full = Folder("full", {"a.txt"});
    // Disabled before any folder is listed.
    EXPECT_FALSE(Form->btnApp->isEnabled());

    // A folder with no files produces a preview of zero rows, which leaves Apply as it was.
    ClickFolder(empty);                        // preview of no rows: unchanged
    EXPECT_FALSE(Form->btnApp->isEnabled());
    Click(Form->btnPri);
    EXPECT_FALSE(Form->btnApp->isEnabled());

    // Listing a folder with a file previews at once, even with no operation, and enables Apply.
    ClickFolder(full);                         // with rows, even with no operation chosen
    EXPECT_EQ(Form->OpCode(), 0u);
    EXPECT_TRUE(Form->btnApp->isEnabled());
    // One row, and with no operation its preview is an empty string.
    EXPECT_EQ(Previews(), QStringList({QString()}));

    ClickFolder(empty);                        // an empty list keeps it as it was
    EXPECT_TRUE(Form->btnApp->isEnabled());
    // Choosing a new operation disables Apply when there is no row to preview.
    Click(Form->crbFileNameUpper);             // a new operation with nothing to preview
    EXPECT_FALSE(Form->btnApp->isEnabled());
    // Clicking the button that is already checked is not a new operation, so Apply stays disabled.
    Click(Form->crbFileNameUpper);             // already chosen: no change
    EXPECT_FALSE(Form->btnApp->isEnabled());

    ClickFolder(full);
    EXPECT_TRUE(Form->btnApp->isEnabled());
    // With rows listed, the new operation previews at once and keeps Apply enabled.
    Click(Form->crbFileNameLower);             // a new operation, previewed at once
    EXPECT_TRUE(Form->btnApp->isEnabled());
}

// ---- Numbering ----------------------------------------------------------------

struct TNumberCase {
    const char* Name;
    // Start value, step between files, and minimum digit count.
    int Start, Increment, Digits;
    const char* Prefix;
    const char* Suffix;
    // True numbers the extension instead of the base name.
    bool OnExtension;
    // In list order, which is sorted even though the files are created as y, x, z.
    QStringList Expected;   // for x.txt, y.txt, z.txt
};

class NumberingTest : public MainFormTest, public ::testing::WithParamInterface<TNumberCase> {};

TEST_P(NumberingTest, NumbersTheFilesInListOrder)
{
    const TNumberCase& c = GetParam();
    const QString dir = Folder("n", {"y.txt", "x.txt", "z.txt"});
    ClickFolder(dir);
    ClickTab(TMainForm::pageNumber);
    // The fields are set before the radio click, because the click previews at once using their
    // current values.
    Form->edtNumberStart->setValue(c.Start);
    Form->edtNumberPlue->setValue(c.Increment);
    Form->edtNumberBit->setValue(c.Digits);
    Type(Form->edtNumberPrefix, QString::fromUtf8(c.Prefix));
    Type(Form->edtNumberSuffix, QString::fromUtf8(c.Suffix));
    // The click both chooses the target and triggers the preview.
    Click(c.OnExtension ? Form->crbNumberExtName : Form->crbNumberFileName);
    EXPECT_EQ(Previews(), c.Expected);
}

// Worked values: a start of -1 with 4 digits gives "00-1", so the minus sign counts toward the
// width; INT_MAX + 1 wraps to INT_MIN; a digit count of INT_MAX yields 255 zeros before the
// number.
INSTANTIATE_TEST_SUITE_P(
    Examples, NumberingTest,
    ::testing::Values(
        TNumberCase{"BaseNamePadded", 1, 1, 3, "a", "", false, {"a001.txt", "a002.txt", "a003.txt"}},
        TNumberCase{"ExtensionPadded", 1, 1, 3, "a", "", true, {"x.a001", "y.a002", "z.a003"}},
        TNumberCase{"PrefixAndSuffix", 7, 0, 0, "p", "s", false, {"p7s.txt", "p7s.txt", "p7s.txt"}},
        TNumberCase{"OneDigitPadsNothingAndNothingIsCut", 9, 1, 1, "", "", false, {"9.txt", "10.txt", "11.txt"}},
        TNumberCase{"ZerosGoInFrontOfTheSign", -1, 1, 4, "", "", false, {"00-1.txt", "0000.txt", "0001.txt"}},
        TNumberCase{"NegativeIncrement", 3, -2, 2, "", "", false, {"03.txt", "01.txt", "-1.txt"}},
        TNumberCase{"WrapsAroundAt32Bits", INT_MAX, 1, 0, "", "", false,
                    {"2147483647.txt", "-2147483648.txt", "-2147483647.txt"}},
        TNumberCase{"HugeDigitCountStopsAtAFileNameLength", 1, 1, INT_MAX, "", "", false,
                    {QString(255, u'0') + "1.txt", QString(255, u'0') + "2.txt", QString(255, u'0') + "3.txt"}}),
    [](const ::testing::TestParamInfo<TNumberCase>& info) { return std::string(info.param.Name); });

TEST_F(MainFormTest, NumberingWithoutATargetLeavesThePreviewColumn)
{
    const QString dir = Folder("n", {"a.txt", "b.txt"});
    ClickFolder(dir);
    Click(Form->crbFileNameUpper);
    ClickTab(TMainForm::pageNumber);
    // The numbering page chooses opNumber even with no target button checked.
    EXPECT_EQ(Form->OpCode(), quint32(TMainForm::opNumber));
    // With no target, the preview column keeps what the upper-case operation left in it.
    EXPECT_EQ(Previews(), QStringList({"A.txt", "B.txt"}));

    // Apply renames nothing, and says so instead of asking.
    Click(Form->btnApp);
    // No confirmation box is opened.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // lblResult gets the message that there is nothing to rename.
    EXPECT_EQ(Form->lblResult->text(), QStringLiteral("没有要重命名的文件"));
    EXPECT_EQ(NamesIn(dir), QStringList({"a.txt", "b.txt"}));
}

// ---- Apply --------------------------------------------------------------------

TEST_F(MainFormTest, ApplyAsksThenRenamesInListOrderAndReloads)
{
    const QString dir = Folder("apply", {"3.txt", "1.txt", "2.txt"});
    ClickFolder(dir);
    ClickTab(TMainForm::pageNumber);
    Form->edtNumberStart->setValue(2);
    Form->edtNumberBit->setValue(0);
    Click(Form->crbNumberFileName);
    // Start 2, default step 1 and no padding: files 1, 2 and 3 preview as 2, 3 and 4.
    ASSERT_EQ(Previews(), QStringList({"2.txt", "3.txt", "4.txt"}));

    uitest::TBoxSeen seen;
    // Armed before the click, because the box runs its own modal loop inside the click.
    uitest::AnswerBox(QMessageBox::Ok, &seen);
    Click(Form->btnApp);

    EXPECT_EQ(seen.Title, QStringLiteral("更改文件名"));
    // The message gives the counts: one file will be renamed, and two new names already exist and
    // will not be overwritten.
    EXPECT_EQ(seen.Text, QStringLiteral("将重命名 1 个文件；2 个文件名已存在，不会覆盖\n确定应用新文件名吗？"));
    EXPECT_EQ(seen.Buttons, QStringList({"确定", "取消"}));
    // Cancel is the default button, so pressing Enter at once changes nothing.
    EXPECT_EQ(seen.DefaultButton, QStringLiteral("取消"));
    EXPECT_EQ(seen.Parent, Form.get());
    // The box has the form as its parent and is shown on top.
    EXPECT_TRUE(seen.Topmost);
    // One at a time in list order: 1 -> 2 and 2 -> 3 find their targets taken, 3 -> 4 succeeds.
    EXPECT_EQ(NamesIn(dir), QStringList({"1.txt", "2.txt", "4.txt"}));
    EXPECT_EQ(Rows(), QStringList({"1.txt", "2.txt", "4.txt"}));
    // After renaming the list is reloaded, and the same numbering previews again on the new names.
    EXPECT_EQ(Previews(), QStringList({"2.txt", "3.txt", "4.txt"}));   // previewed again on the new names
}

TEST_F(MainFormTest, ApplyUsesTheControlsAsTheyAreNowAndTheFirstEntryWinsANameClash)
{
    const QString dir = Folder("apply", {"x1.txt", "x2.txt", "y.txt"});
    ClickFolder(dir);
    ClickTab(TMainForm::pageRemove);
    Click(Form->crbRemoveStringExt);
    // Base names are at most two characters long, so removing from position 3 changes nothing.
    Form->edtRemoveStringExtFirst->setValue(3);   // previewed: nothing removed
    Click(Form->btnPri);
    ASSERT_EQ(Previews(), QStringList({"x1.txt", "x2.txt", "y.txt"}));
    // From position 2, up to 3 characters: x1 and x2 both become x, and y has no second character.
    Form->edtRemoveStringExtFirst->setValue(2);   // not previewed yet

    uitest::TBoxSeen seen;
    uitest::AnswerBox(QMessageBox::Ok, &seen);
    Click(Form->btnApp);
    // x1.txt comes first and takes x.txt, so x2.txt keeps its name instead of overwriting it.
    EXPECT_EQ(NamesIn(dir), QStringList({"x.txt", "x2.txt", "y.txt"}));
}

TEST_F(MainFormTest, CancelChangesNothingNotEvenThePreview)
{
    const QString dir = Folder("apply", {"a.txt", "b.txt"});
    ClickFolder(dir);
    Click(Form->crbFileNameUpper);
    uitest::TBoxSeen seen;
    uitest::AnswerBox(QMessageBox::Cancel, &seen);
    Click(Form->btnApp);
    // The box was shown and answered with Cancel.
    EXPECT_TRUE(seen.Seen);
    EXPECT_EQ(NamesIn(dir), QStringList({"a.txt", "b.txt"}));
    EXPECT_EQ(Rows(), QStringList({"a.txt", "b.txt"}));
    // The preview keeps its upper-case names after Cancel.
    EXPECT_EQ(Previews(), QStringList({"A.txt", "B.txt"}));
}

TEST_F(MainFormTest, ApplyWithNothingToRenameAsksNothingAndSaysSo)
{
    const QString dir = Folder("apply", {"a.txt"});
    ClickFolder(dir);
    // Created after the folder was listed, so the list does not yet show it.
    MakeFile(dir, "b.txt");
    // No operation is chosen, so no file gets a new name.
    Click(Form->btnApp);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Form->lblResult->text(), QStringLiteral("没有要重命名的文件"));
    EXPECT_EQ(NamesIn(dir), QStringList({"a.txt", "b.txt"}));
    // The folder changed on disk: Apply looked at it as it is now.
    EXPECT_EQ(Rows(), QStringList({"a.txt", "b.txt"}));
}

TEST_F(MainFormTest, ApplyOnAnEmptyListAsksNothing)
{
    const QString dir = Folder("empty", {});
    ClickFolder(dir);
    Click(Form->crbFileNameUpper);
    Click(Form->btnPri);
    // Apply is disabled here, so call its handler the way a stale click would.
    bool asked = false;
    // Runs inside any modal loop the handler opens; if a box appears it is recorded and closed, so
    // the test cannot hang.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            asked = true;
            modal->close();
        }
    });
    // Called directly, because a click on the disabled button would not reach the handler.
    Form->btnAppClick(Form->btnApp);
    // If no modal loop ran, the timer fires here instead, finds no modal widget, and leaves asked
    // false.
    QApplication::processEvents();
    EXPECT_FALSE(asked);
}

} // namespace
