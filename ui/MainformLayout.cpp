// The main window's controls, placed as the layout fixes them: the top strip
// with the operation pages, the buttons and the filter, and below it the
// folder tree beside the file list with its status bar.
#include "ui/Mainformfm.h"

#include "platform/CodePage.h"
#include "services/QelAdImage.h"
#include "ui/DirTree.h"
#include "ui/ElidedLabel.h"
#include "ui/FileListModel.h"
#include "ui/FileListView.h"
#include "ui/Placement.h"
#include "ui/SkinForm.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace {

// Place is called without a size here, so adjustSize fits the label to its text after the text is
// set.
QLabel* PlaceLabel(QWidget* parent, const char* name, int left, int top, const QString& text)
{
    QLabel* label = Place<QLabel>(parent, name, left, top);
    label->setText(text);
    label->adjustSize();
    return label;
}

QPushButton* PlaceButton(QWidget* parent, const char* name, int left, int top, const QString& text)
{
    // Every button placed this way gets 75 by 25, whatever its caption.
    QPushButton* button = Place<QPushButton>(parent, name, left, top, 75, 25);
    button->setText(text);
    return button;
}

QRadioButton* PlaceRadio(QWidget* parent, const char* name, int left, int top, int width, const QString& text)
{
    // The width comes from the caller, sized to the caption; the height is always 25.
    QRadioButton* radio = Place<QRadioButton>(parent, name, left, top, width, 25);
    radio->setText(text);
    return radio;
}

QLineEdit* PlaceEdit(QWidget* parent, const char* name, int left, int top, int width)
{
    // Text fields are all 18 high; only their width varies.
    return Place<QLineEdit>(parent, name, left, top, width, 18);
}

QSpinBox* PlaceSpin(QWidget* parent, const char* name, int left, int top, int width, int min, int max)
{
    // The range is set before the value so that setValue is clamped into it. Every spin box here
    // starts at 1, which lies in both ranges used: INT_MIN to INT_MAX and 1 to 1000.
    QSpinBox* spin = Place<QSpinBox>(parent, name, left, top, width, 20);
    spin->setRange(min, max);
    spin->setSingleStep(1);
    spin->setValue(1);
    return spin;
}

QComboBox* PlaceCombo(QWidget* parent, const char* name, int left, int top, int width, const QStringList& items)
{
    QComboBox* combo = Place<QComboBox>(parent, name, left, top, width, 20);
    // Editable, so the user can type a filter or extension that is not in the list.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);   // typing never adds items
    combo->addItems(items);
    // Shows the first item in the edit, for example "*.*" for cbbExt.
    combo->setCurrentIndex(0);
    return combo;
}

QWidget* AddPage(QTabWidget* pages, const char* name, const QString& caption)
{
    // Made without a parent: addTab reparents the page into the tab widget.
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    pages->addTab(page, caption);
    return page;
}

QFrame* MakePanel(QWidget* parent, const char* name, bool framed)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    // Only the two panels holding the tree and the list are framed.
    panel->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
    return panel;
}
} // namespace

void TMainForm::BuildControls()
{
    // Every control hangs off the skin form's Client widget rather than off the window itself.
    bsBusinessSkinForm1 = new TSkinForm(this, {{.Icon = true, .MinButton = true, .MaxButton = true}, true});
    QWidget* client = bsBusinessSkinForm1->Client;
    auto* clientLayout = new QVBoxLayout(client);
    // No margins or spacing, so the top strip and the lower panel meet each other and the client's
    // edges.
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    // Top strip: the operation pages, and on the right the buttons and filter.
    bsSkinPanel1 = MakePanel(client, "bsSkinPanel1", false);
    // The strip's height is fixed at 92. All the rest of the height goes to bsSkinPanel2, which is
    // added with stretch 1.
    bsSkinPanel1->setFixedHeight(92);
    clientLayout->addWidget(bsSkinPanel1);
    auto* topLayout = new QHBoxLayout(bsSkinPanel1);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);

    bsSkinPanel5 = MakePanel(bsSkinPanel1, "bsSkinPanel5", false);
    // At a fixed 402 wide, the buttons' panel never grows. pgcOp is added with stretch 1, so only
    // the pages widen with the window.
    bsSkinPanel5->setFixedWidth(402);

    QelAdImage1 = Place<TQelAdImage>(bsSkinPanel5, "QelAdImage1", 176, 3, 220, 60);
    QelAdImage1->setCursor(Qt::PointingHandCursor);
    QelAdImage1->SetAdInterval(6000);
    // Hidden here; nothing in this function shows it.
    QelAdImage1->hide();
    btnPri = PlaceButton(bsSkinPanel5, "btnPri", 6, 3, tr("预览"));
    btnApp = PlaceButton(bsSkinPanel5, "btnApp", 6, 38, tr("应用"));
    // Apply starts disabled. btnPriClick and OnFinished enable it after a preview, and SetOpCode
    // disables it again when the operation changes.
    btnApp->setEnabled(false);
    btnRefresh = PlaceButton(bsSkinPanel5, "btnRefresh", 95, 3, tr("刷新"));
    lbl1 = PlaceLabel(bsSkinPanel5, "lbl1", 18, 72, tr("文件过滤"));
    cbbExt = PlaceCombo(bsSkinPanel5, "cbbExt", 96, 69, 74,
                        {"*.*", "*.txt", "*.bmp", "*.jpg", "*.jpeg", "*.png", "*.gif", "*.htm", "*.html", "*.mp3",
                         "*.mp4", "*.rmvb", "*.avi", "*.ico"});
    // The 14 filters scroll after the first 8.
    cbbExt->setMaxVisibleItems(8);

    pgcOp = new QTabWidget(bsSkinPanel1);
    pgcOp->setObjectName(QStringLiteral("pgcOp"));
    // With scroll buttons off, Qt lays every tab out in full instead of scrolling them, which can
    // raise the strip's minimum width.
    pgcOp->setUsesScrollButtons(false);
    // Added before bsSkinPanel5, so the pages sit on the left and the buttons on the right.
    topLayout->addWidget(pgcOp, 1);
    topLayout->addWidget(bsSkinPanel5);

    tabFileName = AddPage(pgcOp, "tabFileName", tr("主文件名"));
    crbFileNameLower = PlaceRadio(tabFileName, "crbFileNameLower", 19, 18, 94, tr("全部小写"));
    crbFileNameUpper = PlaceRadio(tabFileName, "crbFileNameUpper", 119, 18, 94, tr("全部大写"));
    crbFileNameFirstUpper = PlaceRadio(tabFileName, "crbFileNameFirstUpper", 219, 18, 94, tr("首字母大写"));

    tabExtName = AddPage(pgcOp, "tabExtName", tr("扩展名"));
    crbExtNameLower = PlaceRadio(tabExtName, "crbExtNameLower", 19, 18, 94, tr("全部小写"));
    crbExtNameUpper = PlaceRadio(tabExtName, "crbExtNameUpper", 119, 18, 94, tr("全部大写"));
    crbNewExtName = PlaceRadio(tabExtName, "crbNewExtName", 219, 18, 94, tr("新扩展名"));
    cbbNewExtName = PlaceCombo(tabExtName, "cbbNewExtName", 311, 18, 98,
                               {".txt", ".bmp", ".jpg", ".jpeg", ".png", ".gif", ".htm", ".html", ".mp3", ".mp4",
                                ".rmvb", ".avi", ".ico"});
    // Starts disabled, like edtRemoveString and the two removal spin boxes on the 删除 page.
    cbbNewExtName->setEnabled(false);

    tabReplace = AddPage(pgcOp, "tabReplace", tr("替换"));
    lbl2 = PlaceLabel(tabReplace, "lbl2", 16, 15, tr("查找字符串"));
    edtFindString = PlaceEdit(tabReplace, "edtFindString", 16, 34, 185);
    lbl3 = PlaceLabel(tabReplace, "lbl3", 228, 15, tr("替换字符串"));
    edtReplaceString = PlaceEdit(tabReplace, "edtReplaceString", 228, 34, 185);

    tabNum = AddPage(pgcOp, "tabNum", tr("序号"));
    crbNumberFileName = PlaceRadio(tabNum, "crbNumberFileName", 16, 3, 81, tr("主文件名"));
    // The disambiguation lets this 扩展名 be translated apart from the 扩展名 page caption, which has
    // none.
    crbNumberExtName = PlaceRadio(tabNum, "crbNumberExtName", 103, 3, 66, tr("扩展名", "numbering target"));
    lbl6 = PlaceLabel(tabNum, "lbl6", 16, 27, tr("开始"));
    // The full int range means the spin box itself limits nothing here, nor for the increment,
    // digits and insert position.
    edtNumberStart = PlaceSpin(tabNum, "edtNumberStart", 16, 46, 57, INT_MIN, INT_MAX);
    lbl7 = PlaceLabel(tabNum, "lbl7", 87, 27, tr("增量"));
    edtNumberPlue = PlaceSpin(tabNum, "edtNumberPlue", 87, 46, 66, INT_MIN, INT_MAX);
    lbl8 = PlaceLabel(tabNum, "lbl8", 169, 27, tr("位数"));
    edtNumberBit = PlaceSpin(tabNum, "edtNumberBit", 169, 46, 59, INT_MIN, INT_MAX);
    lbl9 = PlaceLabel(tabNum, "lbl9", 258, 9, tr("前缀"));
    edtNumberPrefix = PlaceEdit(tabNum, "edtNumberPrefix", 296, 6, 121);
    lbl10 = PlaceLabel(tabNum, "lbl10", 258, 50, tr("后缀"));
    edtNumberSuffix = PlaceEdit(tabNum, "edtNumberSuffix", 296, 47, 121);

    tabRemove = AddPage(pgcOp, "tabRemove", tr("删除"));
    crbRemoveString = PlaceRadio(tabRemove, "crbRemoveString", 16, 3, 104, tr("删除字符串"));
    edtRemoveString = PlaceEdit(tabRemove, "edtRemoveString", 126, 6, 158);
    edtRemoveString->setEnabled(false);
    crbRemoveStringExt = PlaceRadio(tabRemove, "crbRemoveStringExt", 16, 43, 104, tr("扩展删除"));
    lbl4 = PlaceLabel(tabRemove, "lbl4", 126, 30, tr("开始位置"));
    // Start position and count both run from 1 to 1000.
    edtRemoveStringExtFirst = PlaceSpin(tabRemove, "edtRemoveStringExtFirst", 126, 46, 70, 1, 1000);
    edtRemoveStringExtFirst->setEnabled(false);
    lbl5 = PlaceLabel(tabRemove, "lbl5", 212, 30, tr("删除字符数量"));
    edtRemoveStringExtNum = PlaceSpin(tabRemove, "edtRemoveStringExtNum", 212, 46, 70, 1, 1000);
    edtRemoveStringExtNum->setEnabled(false);

    tabAdd = AddPage(pgcOp, "tabAdd", tr("添加"));
    lbl11 = PlaceLabel(tabAdd, "lbl11", 16, 18, tr("添加的字符"));
    edtInsertString = PlaceEdit(tabAdd, "edtInsertString", 99, 15, 129);
    lbl12 = PlaceLabel(tabAdd, "lbl12", 259, 18, tr("开始位置"));
    edtInsertPos = PlaceSpin(tabAdd, "edtInsertPos", 321, 13, 64, INT_MIN, INT_MAX);

    tabHelp = AddPage(pgcOp, "tabHelp", tr("帮助"));
    btnAbout = PlaceButton(tabHelp, "btnAbout", 24, 18, tr("关于"));
    // MetaPages builds onto pgcOp only after all the fixed pages above have been added.
    MetaPages.Build(pgcOp);
    // Signals from this and from the addTab calls reach no handler: ConnectHandlers runs only
    // after BuildControls returns in the constructor.
    pgcOp->setCurrentIndex(pageFileName);

    // Below: the folder tree and the file list, side by side.
    bsSkinPanel2 = MakePanel(client, "bsSkinPanel2", false);
    // Stretch 1 gives this panel every pixel of height beyond the strip's 92.
    clientLayout->addWidget(bsSkinPanel2, 1);
    auto* bottomLayout = new QHBoxLayout(bsSkinPanel2);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bsSkinSplitter1 = new QSplitter(Qt::Horizontal, bsSkinPanel2);
    bsSkinSplitter1->setObjectName(QStringLiteral("bsSkinSplitter1"));
    // The 10-pixel handle is counted again in the setSizes call at the end.
    bsSkinSplitter1->setHandleWidth(10);
    // A drag on the handle cannot shrink the tree or the list away entirely.
    bsSkinSplitter1->setChildrenCollapsible(false);
    bottomLayout->addWidget(bsSkinSplitter1);

    bsSkinPanel3 = MakePanel(bsSkinSplitter1, "bsSkinPanel3", true);
    auto* treeLayout = new QVBoxLayout(bsSkinPanel3);
    treeLayout->setContentsMargins(1, 1, 1, 1);
    tvDirTree = new TDirTree(bsSkinPanel3);
    tvDirTree->setObjectName(QStringLiteral("tvDirTree"));
    treeLayout->addWidget(tvDirTree);
    // These are the tree's own scroll bars, only given names.
    bsSkinScrollBar1 = tvDirTree->horizontalScrollBar();
    bsSkinScrollBar1->setObjectName(QStringLiteral("bsSkinScrollBar1"));
    bsSkinScrollBar2 = tvDirTree->verticalScrollBar();
    bsSkinScrollBar2->setObjectName(QStringLiteral("bsSkinScrollBar2"));

    bsSkinPanel4 = MakePanel(bsSkinSplitter1, "bsSkinPanel4", true);
    auto* listLayout = new QVBoxLayout(bsSkinPanel4);
    listLayout->setContentsMargins(1, 1, 1, 1);
    // A table, not a tree: its rows need no layout of their own, so 100,000
    // of them cost nothing until they are on screen.
    auto* fileView = new TFileListView(bsSkinPanel4);
    fileView->SetHint(tr("在左侧选择一个文件夹"));
    lvFiles = fileView;
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    // One stop for Tab: the arrow keys move inside the list.
    lvFiles->setTabKeyNavigation(false);
    // The model is set before the header calls below: resizeSection only reaches sections that
    // exist, and the model supplies the columns.
    lvFiles->setModel(FFileList);
    lvFiles->verticalHeader()->hide();
    lvFiles->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height, the font's height plus 4 (for example 20 for a 16-pixel font), lets the
    // view place rows without measuring each one.
    lvFiles->verticalHeader()->setDefaultSectionSize(lvFiles->fontMetrics().height() + 4);
    lvFiles->setShowGrid(false);
    lvFiles->setWordWrap(false);
    // The view never sorts by itself. Header clicks still arrive as sectionClicked, since sections
    // stay clickable; ConnectHandlers sends them to lvFilesHeaderClick, where the session's rows
    // are reordered.
    lvFiles->setSortingEnabled(false);
    // Names are only ever changed by a pass, never edited in the list.
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lvFiles->horizontalHeader()->setHighlightSections(false);
    lvFiles->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The last column keeps its ColumnWidth instead of filling the rest of the width.
    lvFiles->horizontalHeader()->setStretchLastSection(false);
    lvFiles->horizontalHeader()->setSectionsMovable(false);
    lvFiles->horizontalHeader()->setSectionsClickable(true);
    lvFiles->horizontalHeader()->setSortIndicatorShown(false);
    lvFiles->horizontalHeader()->resizeSection(TFileListModel::ColFileName, TFileListView::ColumnWidth);
    lvFiles->horizontalHeader()->resizeSection(TFileListModel::ColPreview, TFileListView::ColumnWidth);
    listLayout->addWidget(lvFiles, 1);
    // Right clicks emit customContextMenuRequested, which ConnectHandlers routes to
    // lvFilesContextPopup.
    lvFiles->setContextMenuPolicy(Qt::CustomContextMenu);

    bsSkinStatusBar1 = MakePanel(bsSkinPanel4, "bsSkinStatusBar1", false);
    bsSkinStatusBar1->setFixedHeight(22);
    auto* statusLayout = new QHBoxLayout(bsSkinStatusBar1);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    statusLayout->setSpacing(8);
    // Long texts are cut rather than widening the list's side of the splitter.
    lblPlan = new TElidedLabel(bsSkinStatusBar1);
    lblPlan->setObjectName(QStringLiteral("lblPlan"));
    lblResult = new TElidedLabel(bsSkinStatusBar1);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    btnReport = new QPushButton(tr("查看报告"), bsSkinStatusBar1);
    btnReport->setObjectName(QStringLiteral("btnReport"));
    btnReport->setCursor(Qt::PointingHandCursor);
    btnReport->setFlat(true);
    // Clicking the flat buttons leaves the keyboard focus where it was, in the list or a text
    // field.
    btnReport->setFocusPolicy(Qt::NoFocus);
    // Hidden here; the constructor hands it, with lblResult, to TPassResult.
    btnReport->hide();
    btnHistory = new QPushButton(tr("历史"), bsSkinStatusBar1);
    btnHistory->setObjectName(QStringLiteral("btnHistory"));
    btnHistory->setToolTip(tr("重命名历史…"));
    btnHistory->setCursor(Qt::PointingHandCursor);
    btnHistory->setFlat(true);
    btnHistory->setFocusPolicy(Qt::NoFocus);
    lblResult->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // lblPlan takes all the width left over; lblResult, the report button and the history button
    // take only what they need.
    statusLayout->addWidget(lblPlan, 1);
    statusLayout->addWidget(lblResult);
    statusLayout->addWidget(btnReport);
    statusLayout->addWidget(btnHistory);
    listLayout->addWidget(bsSkinStatusBar1);

    // One action serves both the window shortcut and the context menu. It stays disabled until
    // UpdateUndo finds something to undo.
    actUndoRename = new QAction(tr("撤销重命名"), this);
    actUndoRename->setObjectName(QStringLiteral("actUndoRename"));
    actUndoRename->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    actUndoRename->setEnabled(false);
    addAction(actUndoRename);   // Ctrl+Z anywhere in the window but a text field
    pmFiles = new QMenu(this);
    pmFiles->setObjectName(QStringLiteral("pmFiles"));
    pmFiles->addAction(actUndoRename);
    // The code set's name is filled in through arg, so translators see a single string with its
    // %1.
    actConvertNames = new QAction(tr("转换文件名为 %1").arg(QString::fromLatin1(plat::AnsiCodeset())), this);
    actConvertNames->setObjectName(QStringLiteral("actConvertNames"));
    pmFiles->addAction(actConvertNames);
    actConvertNamesAll = new QAction(
        tr("转换文件名为 %1（包括文件夹和隐藏文件）").arg(QString::fromLatin1(plat::AnsiCodeset())), this);
    actConvertNamesAll->setObjectName(QStringLiteral("actConvertNamesAll"));
    pmFiles->addAction(actConvertNamesAll);
    actRenameHistory = new QAction(tr("重命名历史…"), this);
    actRenameHistory->setObjectName(QStringLiteral("actRenameHistory"));
    pmFiles->addAction(actRenameHistory);
    pmFiles->addSeparator();
    pmSort = pmFiles->addMenu(tr("排序方式"));
    pmSort->setObjectName(QStringLiteral("pmSort"));
    // A QActionGroup is exclusive by default, so checking one sort key unchecks the others.
    auto* keys = new QActionGroup(this);
    // keyNames is read at the same index as kSortKeys, so kSortKeys must hold no more than these
    // six keys.
    static const char* const keyNames[] = {"actSortName", "actSortNatural", "actSortMTime",
                                           "actSortSize", "actSortExt",     "actSortTaken"};
    for (std::size_t i = 0; i < kSortKeys.size(); ++i) {
        QAction* action = pmSort->addAction(SortKeyCaption(kSortKeys[i]));
        action->setObjectName(QLatin1String(keyNames[i]));
        action->setCheckable(true);
        action->setActionGroup(keys);
        // Kept in actSortKeys so that ConnectHandlers can connect each key and FSortControls can
        // check the one in force.
        actSortKeys[i] = action;
    }
    pmSort->addSeparator();
    // A second group, so that one key and one direction can be checked at the same time.
    auto* directions = new QActionGroup(this);
    actSortAscending = pmSort->addAction(tr("升序"));
    actSortAscending->setObjectName(QStringLiteral("actSortAscending"));
    actSortDescending = pmSort->addAction(tr("降序"));
    actSortDescending->setObjectName(QStringLiteral("actSortDescending"));
    for (QAction* action : {actSortAscending, actSortDescending}) {
        action->setCheckable(true);
        action->setActionGroup(directions);
    }

    actRefresh = new QAction(tr("刷新"), this);
    actRefresh->setObjectName(QStringLiteral("actRefresh"));
    actRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    // Added to the window, so F5 refreshes wherever the focus is.
    addAction(actRefresh);

    tmrPreview = new QTimer(this);
    tmrPreview->setObjectName(QStringLiteral("tmrPreview"));
    // This is the pause after typing; the constructor hands it to TLivePreview, which restarts it
    // on each change.
    tmrPreview->setSingleShot(true);
    bsSkinScrollBar3 = lvFiles->verticalScrollBar();
    bsSkinScrollBar3->setObjectName(QStringLiteral("bsSkinScrollBar3"));
    // The list's own scroll bars, only given names.
    bsSkinScrollBar4 = lvFiles->horizontalScrollBar();
    bsSkinScrollBar4->setObjectName(QStringLiteral("bsSkinScrollBar4"));

    bsSkinSplitter1->setStretchFactor(0, 0);
    // The tree keeps its width on resize and the list takes every change.
    bsSkinSplitter1->setStretchFactor(1, 1);
    // 826 is the client width the constructor sets: 826 − 249 for the tree − 10 for the handle
    // leaves 567 for the list.
    bsSkinSplitter1->setSizes({249, 826 - 249 - 10});
}
