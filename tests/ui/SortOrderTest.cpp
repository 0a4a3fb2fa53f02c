// The order of the list: chosen from the list's menu or its header, kept over
// reloads, and followed by the numbering, the plan and the apply pass.
#include "MainFormFixture.h"
#include "WindowTestUtil.h"

#include "ui/RenameProgressfm.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

namespace {

using testutil::MakeFile;
using testutil::NamesIn;
using testutil::ReadAll;

// "Scan 1.jpg" .. "Scan 12.jpg", every fourth a .png, each with its own
// size and time, in orders unlike each other and unlike the names'.
constexpr int kScans = 12;

// Since 13 is prime, i*5 % 13 gives distinct ranks 1..12 for i = 1..12; for example, Scan 3 gets
// 15 % 13 = 2, so 20 padding bytes. A rank step adds 10 bytes while names differ by at most one,
// so sizes follow the rank.
int SizeRank(int i)
{
    return i * 5 % 13;
}

// Distinct ranks 1..12 in the same way; Scan 2 gets 14 % 13 = 1 and is the oldest file.
int TimeRank(int i)
{
    return i * 7 % 13;
}

// Scans 4, 8 and 12 are .png; all the others are .jpg.
QString ScanExt(int i)
{
    return i % 4 == 0 ? QStringLiteral(".png") : QStringLiteral(".jpg");
}

QString ScanName(int i)
{
    return QStringLiteral("Scan %1").arg(i) + ScanExt(i);
}

class SortOrderTest : public uitest::TMainFormFixture {
public:
    // Each file starts with its own original name, so after a rename its contents show which scan
    // it was. Both times are set one hour ago plus the rank in minutes, so the modification order
    // equals the TimeRank order.
    QString Scans(const QString& name)
    {
        const QString dir = Folder(name, {});
        for (int i = 1; i <= kScans; ++i) {
            const QString path = MakeFile(dir, ScanName(i), ScanName(i).toUtf8() + QByteArray(SizeRank(i) * 10, 'x'));
            timespec times[2];
            times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - 3600 + TimeRank(i) * 60;
            times[0].tv_nsec = times[1].tv_nsec = 0;
            EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }
        return dir;
    }

    // The scans ordered by a rank, as numbers.
    static std::vector<int> ByRank(int (*rank)(int))
    {
        std::vector<int> out;
        for (int i = 1; i <= kScans; ++i)
            out.push_back(i);
        // std::sort is not stable, but the ranks are distinct, so the result has no ties to
        // reorder.
        std::sort(out.begin(), out.end(), [rank](int a, int b) { return rank(a) < rank(b); });
        return out;
    }

    static QStringList Names(const std::vector<int>& scans)
    {
        QStringList out;
        for (int i : scans)
            out << ScanName(i);
        return out;
    }

    // actSortKeys runs parallel to kSortKeys; the action at the matching index is returned.
    QAction* KeyAction(TSortKey key) const
    {
        for (std::size_t i = 0; i < kSortKeys.size(); ++i) {
            if (kSortKeys[i] == key)
                return Form->actSortKeys[i];
        }
        return nullptr;
    }

    // Numbering "Scan_01" onwards on the base name.
    void Number()
    {
        ClickTab(TMainForm::pageNumber);
        Form->edtNumberBit->setValue(2);
        Type(Form->edtNumberPrefix, "Scan_");
        Click(Form->crbNumberFileName);
    }

    // Clicks 20 px into section 0 at mid-height, in viewport coordinates.
    void ClickNameHeader()
    {
        QHeaderView* header = Form->lvFiles->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2));
    }
};

// One parameterised case; Expected is a function so that it can be computed from the rank helpers
// when the test runs.
struct TOrderCase {
    const char* Name;
    TSortKey Key;
    bool Descending;
    std::function<std::vector<int>()> Expected;   // the scans in the order shown
};

std::vector<int> Reversed(std::vector<int> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

std::vector<int> NaturalScans()
{
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
}

// The folder search's order: "SCAN 1.JPG" < "SCAN 10.JPG" ("." before "0").
std::vector<int> SearchScans()
{
    return {1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9};
}

// The .jpg files come first in natural order, then the .png files 4, 8 and 12, so ties within an
// extension follow the natural order.
std::vector<int> ExtScans()
{
    return {1, 2, 3, 5, 6, 7, 9, 10, 11, 4, 8, 12};
}

const std::vector<TOrderCase>& OrderCases()
{
    static const std::vector<TOrderCase> cases = {
        {"NameAscending", TSortKey::Name, false, SearchScans},
        {"NameDescending", TSortKey::Name, true, [] { return Reversed(SearchScans()); }},
        {"NaturalAscending", TSortKey::Natural, false, NaturalScans},
        {"NaturalDescending", TSortKey::Natural, true, [] { return Reversed(NaturalScans()); }},
        {"MTimeAscending", TSortKey::MTime, false, [] { return SortOrderTest::ByRank(TimeRank); }},
        {"MTimeDescending", TSortKey::MTime, true, [] { return Reversed(SortOrderTest::ByRank(TimeRank)); }},
        {"SizeAscending", TSortKey::Size, false, [] { return SortOrderTest::ByRank(SizeRank); }},
        {"SizeDescending", TSortKey::Size, true, [] { return Reversed(SortOrderTest::ByRank(SizeRank)); }},
        {"ExtAscending", TSortKey::Ext, false, ExtScans},
        {"ExtDescending", TSortKey::Ext, true, [] { return Reversed(ExtScans()); }},
        // Without a date reader every photo counts as one without a date.
        {"TakenAscending", TSortKey::Taken, false, [] { return SortOrderTest::ByRank(TimeRank); }},
        {"TakenDescending", TSortKey::Taken, true, [] { return Reversed(SortOrderTest::ByRank(TimeRank)); }},
    };
    return cases;
}

class OrderTest : public SortOrderTest, public ::testing::WithParamInterface<int> {};

TEST_P(OrderTest, NumberingAndApplyFollowTheOrderShown)
{
    const TOrderCase& c = OrderCases()[GetParam()];
    const QString dir = Scans("scans");
    ClickFolder(dir);
    // Before any choice, the list shows the folder search's order.
    ASSERT_EQ(Rows(), Names(SearchScans()));
    KeyAction(c.Key)->trigger();
    (c.Descending ? Form->actSortDescending : Form->actSortAscending)->trigger();
    EXPECT_EQ(Form->SortOrder(), (TSortOrder{c.Key, c.Descending}));
    EXPECT_TRUE(KeyAction(c.Key)->isChecked());
    EXPECT_EQ(Form->actSortDescending->isChecked(), c.Descending);
    const std::vector<int> expected = c.Expected();
    ASSERT_EQ(Rows(), Names(expected));

    Number();
    EXPECT_EQ(Previews().value(0), QStringLiteral("Scan_01") + ScanExt(expected[0]));
    uitest::TBoxSeen seen;
    // The confirmation box is answered with Ok, and seen records that it appeared at all.
    uitest::AnswerBox(QMessageBox::Ok, &seen);
    Click(Form->btnApp);
    ASSERT_TRUE(seen.Seen);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // The k-th file shown must become Scan_(k+1) in two digits; for NaturalDescending, "Scan
        // 12.png" becomes "Scan_01.png" and its contents still start with "Scan 12.png".
        const QString renamed = QStringLiteral("Scan_%1").arg(k + 1, 2, 10, QChar(u'0')) + ScanExt(expected[k]);
        EXPECT_TRUE(ReadAll(dir + u'/' + renamed).startsWith(ScanName(expected[k]).toUtf8())) << renamed.toStdString();
    }
    // The reload after Apply keeps the order.
    EXPECT_EQ(Form->SortOrder(), (TSortOrder{c.Key, c.Descending}));
}

// Each index 0..11 becomes its own test, named after the case's Name field.
INSTANTIATE_TEST_SUITE_P(EveryKey, OrderTest, ::testing::Range(0, int(OrderCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(OrderCases()[info.param].Name);
                         });

TEST_F(SortOrderTest, TheNameHeaderSortsInNaturalOrderAndASecondClickReverses)
{
    ClickFolder(Scans("scans"));
    QHeaderView* header = Form->lvFiles->horizontalHeader();
    EXPECT_FALSE(header->isSortIndicatorShown());   // the folder's own order, as the layout shows it

    ClickNameHeader();
    EXPECT_EQ(Rows(), Names(NaturalScans()));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // A click on the name header picks the natural key (index 1), not plain Name.
    EXPECT_TRUE(Form->actSortKeys[1]->isChecked());

    ClickNameHeader();
    EXPECT_EQ(Rows(), Names(Reversed(NaturalScans())));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_TRUE(Form->actSortDescending->isChecked());

    // The preview column's header sorts nothing.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 20, header->height() / 2));
    EXPECT_EQ(Rows(), Names(Reversed(NaturalScans())));
    EXPECT_EQ(header->sortIndicatorSection(), 0);

    // An order of no name column names itself in the header.
    KeyAction(TSortKey::Size)->trigger();
    EXPECT_EQ(Form->FileList()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("文件名（大小）"));
    KeyAction(TSortKey::Name)->trigger();
    Form->actSortAscending->trigger();
    EXPECT_EQ(Form->FileList()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("文件名"));
    EXPECT_FALSE(header->isSortIndicatorShown());
    EXPECT_EQ(Rows(), Names(SearchScans()));
}

TEST_F(SortOrderTest, TheListsMenuOffersEveryOrderAndAReloadKeepsTheChosenOne)
{
    const QString dir = Scans("scans");
    ClickFolder(dir);
    // Emitting the signal directly opens the list's menu at (10, 10); the captions mark checked
    // items with "*", so the defaults Name and ascending show as checked.
    emit Form->lvFiles->customContextMenuRequested(QPoint(10, 10));
    ASSERT_TRUE(Form->pmFiles->isVisible());
    QAction* sortItem = Form->pmSort->menuAction();
    ASSERT_TRUE(Form->pmFiles->actions().contains(sortItem));
    EXPECT_EQ(sortItem->text(), QStringLiteral("排序方式"));
    QStringList captions;
    for (QAction* a : Form->pmSort->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? "*" : ""));
    EXPECT_EQ(captions, QStringList({"名称*", "自然顺序", "修改时间", "大小", "扩展名", "拍摄日期", "-", "升序*", "降序"}));
    // A user's click in the submenu.
    Form->pmFiles->setActiveAction(sortItem);
    ASSERT_TRUE(testutil::WaitFor([this] { return Form->pmSort->isVisible(); }));
    QTest::mouseClick(Form->pmSort, Qt::LeftButton, {}, Form->pmSort->actionGeometry(Form->actSortKeys[1]).center());
    EXPECT_EQ(Rows(), Names(NaturalScans()));
    Form->pmFiles->close();

    // After the refresh the new "Scan 0.jpg" sorts first, which shows the natural order survived
    // the reload.
    MakeFile(dir, "Scan 0.jpg");
    Click(Form->btnRefresh);
    EXPECT_EQ(Rows(), QStringList({"Scan 0.jpg"}) + Names(NaturalScans()));
}

// Cancels every progress window as it shows, and keeps its title.
class TCancelProgress : public QObject {
public:
    QStringList Titles;
    TCancelProgress() { qApp->installEventFilter(this); }
    ~TCancelProgress() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* form = qobject_cast<TRenameProgressForm*>(watched);
        if (form && event->type() == QEvent::Show) {
            Titles << form->windowTitle();
            form->btnCancel->click();
        }
        return false;
    }
};

// Reading the files' sizes shows the progress window when it takes long;
// its Cancel leaves the list in the order it had.
TEST_F(SortOrderTest, ASortThatReadsTheDiskCanBeCancelled)
{
    // With 200 names, natural order puts "f2.txt" at index 2, whereas the search order would put
    // "f10.txt" there ("f0", "f1", "f10", …).
    QStringList files;
    for (int i = 0; i < 200; ++i)
        files << QStringLiteral("f%1.txt").arg(i);
    ClickFolder(Folder("many", files));
    Form->actSortKeys[1]->trigger();
    const QStringList natural = Rows();
    ASSERT_EQ(natural.value(2), QStringLiteral("f2.txt"));

    // With the timing zeroed, the window appears even though reading 200 sizes is quick; the
    // single title expected below shows it appeared exactly once.
    Form->ProgressTiming = {0, 0};
    TCancelProgress cancel;
    KeyAction(TSortKey::Size)->trigger();
    EXPECT_EQ(cancel.Titles, QStringList({"正在读取文件信息…"}));
    // Cancelling keeps the previous natural order, its checked key and a result message saying the
    // sort was cancelled.
    EXPECT_EQ(Rows(), natural);
    EXPECT_EQ(Form->SortOrder(), (TSortOrder{TSortKey::Natural, false}));
    EXPECT_TRUE(Form->actSortKeys[1]->isChecked());
    EXPECT_EQ(Form->lblResult->text(), QStringLiteral("已取消排序"));
}

TEST_F(SortOrderTest, TheDateTakenComesFromTheReaderTheProgramIsGiven)
{
    // Only Scan 3 and Scan 7 get a date, and Scan 7's is earlier, so ascending puts 7 and 3 first;
    // the undated scans follow in modification-time order.
    Form->SetDateTakenReader([](const QString& path, const TFileFacts&) -> std::optional<QDateTime> {
        if (path.endsWith(QLatin1String("/Scan 3.jpg")))
            return QDateTime(QDate(2023, 5, 2), QTime(10, 0));
        if (path.endsWith(QLatin1String("/Scan 7.jpg")))
            return QDateTime(QDate(2023, 5, 1), QTime(10, 0));
        return std::nullopt;
    });
    ClickFolder(Scans("scans"));
    KeyAction(TSortKey::Taken)->trigger();
    std::vector<int> expected = {7, 3};
    for (int i : ByRank(TimeRank)) {
        if (i != 3 && i != 7)
            expected.push_back(i);
    }
    EXPECT_EQ(Rows(), Names(expected));
}

} // namespace
