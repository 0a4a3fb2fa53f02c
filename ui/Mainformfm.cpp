/*
 * Builds the main window and routes every user action to the rename session FSession. Listing a
 * folder runs it into the session, sorts it by FSortOrder and fills FFileList; it then previews
 * through pgcOpChange. A changed operation or choice previews at once through btnPriClick, while
 * typing schedules TLivePreview. Either way ShowPreview puts the counts in lblPlan and the plan in
 * the rows. FPlanCounts and FListedStamp are what the Apply code checks later. FRemembers, set by
 * RestoreSettings, decides whether closing saves the settings.
 */
#include "ui/Mainformfm.h"

#include "engine/RenameTexts.h"
#include "platform/Heap.h"
#include "services/QelAdImage.h"
#include "services/QelSiteFeatures.h"
#include "support/QelDialogs.h"
#include "support/QelFile.h"
#include "ui/Aboutformfm.h"
#include "ui/Application.h"
#include "ui/DirTree.h"
#include "ui/ElidedLabel.h"
#include "ui/FileListModel.h"
#include "ui/FileListView.h"
#include "ui/OperationPages.h"
#include "ui/Placement.h"
#include "ui/ProductInfo.h"
#include "ui/SkinForm.h"
#include "ui/Skinctrldm.h"
#include "ui/StartFolder.h"
#include "ui/WindowSettings.h"

#include <QCoreApplication>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* owner)
    : QWidget(owner, Qt::Window), FFileList(new TFileListModel(this))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Ralvinor"));
    setWindowIcon(TSkinCtrlModule::AppIcon());
    setFont(TSkinCtrlModule::FormFont());
    // The first window made is the main window: the one boxes belong to.
    if (!qel::MainForm())
        qel::SetMainForm(this);

    setAcceptDrops(true);
    BuildControls();
    // Needs tmrPreview from BuildControls. TLivePreview keeps PreviewTiming by reference, which
    // stays valid because it is a member of this window.
    FLivePreview = new TLivePreview(FSession, FFileList, tmrPreview, PreviewTiming, this);
    FResult = std::make_unique<TPassResult>(lblResult, btnReport, this);
    // The sort menu's actions, the header and the model, kept together for OrderOfSortAction and
    // the sort controls' updates.
    FSortControls = {actSortKeys, actSortAscending, actSortDescending, lvFiles->horizontalHeader(), FFileList};
    SiteFeatures = new TQelSiteFeatures(
        QelAdImage1, {SiteRoot, AdConfigUrl, UpdateId, UpdateVersion, UpdateUrl, UpdateGoto}, this);
    SiteFeatures->setObjectName(QStringLiteral("SiteFeatures"));
    tmrAdTimer = SiteFeatures->tmrAdTimer;
    // Both are taken before ConnectHandlers, which connects tmrAdTimer's timeout.
    QelCheckUpdate1 = SiteFeatures->QelCheckUpdate1;
    ConnectHandlers();

    // 826 is the width the splitter's starting sizes in BuildControls add up to.
    bsBusinessSkinForm1->SetClientSize(QSize(826, 523));
    PlaceOnScreen(this, pgcOp);
    UpdateSortControls();

    // Started last, after its timer is connected, so no tick is missed.
    SiteFeatures->Start();
}

TMainForm::~TMainForm() = default;

void TMainForm::ConnectHandlers()
{
    // OnClick is a callback, not a signal, hence no connect.
    tvDirTree->OnClick = Guarded([this] { tvDirTreeClick(tvDirTree); });
    connect(cbbExt, &QComboBox::currentTextChanged, this, Guarded([this] { cbbExtChange(cbbExt); }));
    connect(btnRefresh, &QPushButton::clicked, this, Guarded([this] { btnRefreshClick(btnRefresh); }));
    connect(btnPri, &QPushButton::clicked, this, Guarded([this] { btnPriClick(btnPri); }));
    connect(pgcOp, &QTabWidget::currentChanged, this, Guarded([this] { pgcOpChange(pgcOp); }));
    // A radio button reports only becoming selected.
    for (QRadioButton* radio : {crbFileNameLower, crbFileNameUpper, crbFileNameFirstUpper, crbExtNameLower,
                                crbExtNameUpper, crbNewExtName, crbRemoveString, crbRemoveStringExt,
                                crbNumberFileName, crbNumberExtName}) {
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool checked) {
            // Switching between two buttons emits toggled twice; the test keeps it to one
            // pgcOpChange, for the button now checked.
            if (checked)
                TApplication::RunGuarded([this, radio] { pgcOpChange(radio); });
        });
    }
    connect(cbbNewExtName, &QComboBox::currentTextChanged, this,
            Guarded([this] { cbbNewExtNameChange(cbbNewExtName); }));
    connect(cbbNewExtName->lineEdit(), &QLineEdit::returnPressed, this,
            Guarded([this] { edtOpValueReturn(cbbNewExtName); }));
    connect(tmrAdTimer, &QTimer::timeout, this, Guarded([this] { tmrAdTimerTimer(tmrAdTimer); }));
    connect(btnAbout, &QPushButton::clicked, this, Guarded([this] { btnAboutClick(btnAbout); }));
    connect(btnApp, &QPushButton::clicked, this, Guarded([this] { btnAppClick(btnApp); }));
    connect(btnReport, &QPushButton::clicked, this, Guarded([this] { btnReportClick(btnReport); }));
    connect(actUndoRename, &QAction::triggered, this, Guarded([this] { actUndoRenameExecute(actUndoRename); }));
    connect(actConvertNames, &QAction::triggered, this, Guarded([this] { actConvertNamesExecute(actConvertNames); }));
    connect(actConvertNamesAll, &QAction::triggered, this,
            Guarded([this] { actConvertNamesAllExecute(actConvertNamesAll); }));
    connect(actRenameHistory, &QAction::triggered, this, Guarded([this] { actRenameHistoryExecute(actRenameHistory); }));
    connect(btnHistory, &QPushButton::clicked, this, Guarded([this] { actRenameHistoryExecute(btnHistory); }));
    connect(lvFiles, &QWidget::customContextMenuRequested, this, &TMainForm::lvFilesContextPopup);
    ConnectMetaPages();
    for (QLineEdit* edit : {edtFindString, edtReplaceString, edtRemoveString, edtNumberPrefix, edtNumberSuffix,
                            edtInsertString}) {
        // textChanged also fires when the program sets a text, not only when the user types.
        connect(edit, &QLineEdit::textChanged, this, Guarded([this, edit] { edtOpValueChange(edit); }));
        connect(edit, &QLineEdit::returnPressed, this, Guarded([this, edit] { edtOpValueReturn(edit); }));
    }
    for (QSpinBox* spin : {edtRemoveStringExtFirst, edtRemoveStringExtNum, edtNumberStart, edtNumberPlue, edtNumberBit,
                           edtInsertPos}) {
        connect(spin, &QSpinBox::valueChanged, this, Guarded([this, spin] { edtOpValueChange(spin); }));
        // A spin box passes Enter on as its text field's.
        if (auto* edit = spin->findChild<QLineEdit*>())
            connect(edit, &QLineEdit::returnPressed, this, Guarded([this, spin] { edtOpValueReturn(spin); }));
    }
    // Runs when the pause ends: reads the page into the operation, then reads metadata if needed.
    // Returning false drops the pass.
    FLivePreview->OnPrepare = [this] {
        ReadSettings();
        return MetaPassReady(false);
    };
    FLivePreview->OnFinished = [this](TRenameSession::TPreview preview) {
        // Apply is enabled only once a live pass has finished.
        btnApp->setEnabled(true);
        ShowPreview(std::move(preview));
    };
    connect(lvFiles->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { TApplication::RunGuarded([this, section] { lvFilesHeaderClick(section); }); });
    for (QAction* action : actSortKeys)
        connect(action, &QAction::triggered, this, Guarded([this, action] { actSortExecute(action); }));
    for (QAction* action : {actSortAscending, actSortDescending})
        connect(action, &QAction::triggered, this, Guarded([this, action] { actSortExecute(action); }));
    connect(actRefresh, &QAction::triggered, this, Guarded([this] { btnRefreshClick(actRefresh); }));
}

void TMainForm::tvDirTreeClick(QObject* sender)
{
    // Clicking the folder already listed does not reload it; btnRefresh or F5 does.
    if (tvDirTree->GetPath() != FSession.Folder())
        btnRefreshClick(sender);
}

void TMainForm::btnRefreshClick(QObject* sender, TListing listing)
{
    // The rows let go of the old names first, so the reload can reuse their
    // memory instead of growing the heap around them.
    FLivePreview->Stop();
    FFileList->Reset(QStringList());
    // Kept to tell afterwards whether the listing moved to another folder.
    const QString previous = FSession.Folder();
    const QString folder = tvDirTree->GetPath();
    const TFolderLoad load = TFolderLoad::Run(
        folder, [&](const TPassProgress& progress) { LoadListing(folder, progress, listing); }, this,
        ProgressTiming);
    // The stamp taken before the reading; Apply compares it with the disk through
    // FolderChangedOnDisk.
    FListedStamp = load.Stamp;
    FSorter.Reset();
    // The chosen order outlives the listing; a cancelled sort shows the
    // folder's own order, and the menu says so.
    const bool sorted = SortSessionRows(FSession, FSorter, FSortOrder, this, ProgressTiming);
    // A cancelled sort resets the order to the default TSortOrder, so the menu no longer claims
    // the old one.
    if (!sorted) {
        FSortOrder = TSortOrder();
        UpdateSortControls();
    }
    FillFileList();
    if (FSession.Folder() != previous) {
        // The session forgot what was done in the other folder.
        UpdateUndo();
        FResult->Clear();
    }
    // Previews the new rows; its plan text is in lblPlan before StatusText below prefixes what a
    // stopped reading or cancelled sort left out.
    pgcOpChange(sender);
    if (const QString status = load.StatusText(FSession.Count(), sorted, lblPlan->text()); status != lblPlan->text())
        lblPlan->setText(status);
    // The old listing's memory that the new one did not take up goes back
    // to the system: a folder of a million files leaves hundreds of MB.
    plat::ReturnFreedHeap();
}

void TMainForm::FillFileList()
{
    FFileList->Reset(FSession.FileNames());
    // Clears the plan of the old rows; the next preview writes a new one.
    lblPlan->clear();
    // The hint is for a window that lists no folder yet.
    if (!FSession.Folder().isEmpty())
        static_cast<TFileListView*>(lvFiles)->SetHint(QString());
}

void TMainForm::pgcOpChange(QObject* sender)
{
    SelectOp();
    btnPriClick(sender);
}

void TMainForm::SelectOp()
{
    // A page without a choice returns no code, and the operation stays as it was.
    if (const std::optional<TRenameOperation::TCode> code = PageOperation(*this))
        SetOpCode(*code);
}

void TMainForm::SetOpCode(TRenameOperation::TCode code)
{
    // An unchanged code leaves Apply enabled. A new one disables it until the next preview
    // re-enables it.
    if (code == FSession.Operation.Code)
        return;
    btnApp->setEnabled(false);
    FSession.Operation.Code = code;
}

void TMainForm::ReadSettings()
{
    ReadPageSettings(*this, FSession.Operation.Code, FSession.Operation.Settings);
}

bool TMainForm::OpReads(const QObject* control) const
{
    return OperationReads(*this, FSession.Operation.Code, control);
}

void TMainForm::btnPriClick(QObject*)
{
    // An immediate pass replaces a scheduled one, so the pause and any pass in slices are dropped
    // first.
    FLivePreview->Stop();
    if (FFileList->rowCount() == 0)
        return;
    btnApp->setEnabled(true);
    ReadSettings();
    if (!MetaPassReady(false))
        return;
    TRenameSession::TPreview preview;
    // Runs the whole pass at once, writing the new names into the rows' preview column.
    FFileList->EditPreviews([&](QStringList& names) { preview = FSession.Preview(names); });
    ShowPreview(std::move(preview));
}

void TMainForm::edtOpValueChange(QObject* sender)
{
    // Only a control the current operation reads schedules a pass; any other leaves the preview as
    // it is.
    if (OpReads(sender))
        FLivePreview->Schedule();
}

void TMainForm::edtOpValueReturn(QObject* sender)
{
    // Enter also flushes a change still waiting for its pause, even from a control the operation
    // does not read.
    if (FLivePreview->Pending() || OpReads(sender))
        btnPriClick(sender);
}

void TMainForm::cbbNewExtNameChange(QObject* sender)
{
    // Typed text is previewed when the typing pauses; a picked item, or a
    // text set by the program, at once.
    if (cbbNewExtName->lineEdit()->isModified()) {
        SelectOp();
        if (OpReads(sender))
            FLivePreview->Schedule();
    } else {
        pgcOpChange(sender);
    }
}


void TMainForm::ShowPreview(TRenameSession::TPreview preview)
{
    QStringList notes = std::move(preview.Reasons);
    if (!preview.Named) {
        // The pass names nothing: Apply will leave every file as it is.
        FFileList->ClearMarks();
        // With nothing named, every row is counted as left unchanged; FPlanCounts.Renamed is what
        // Apply checks.
        FPlanCounts = {0, FFileList->rowCount(), 0};
        lblPlan->setText(PlanStatusText(FPlanCounts));
    } else {
        FPlanCounts = preview.Plan.Counts;
        lblPlan->setText(PlanStatusText(FPlanCounts));
        // The counts are copied before the plan is moved into the rows.
        FFileList->SetPlan(std::move(preview.Plan));
    }
    FFileList->SetNotes(std::move(notes));
}

void TMainForm::tmrAdTimerTimer(QObject*)
{
    SiteFeatures->Tick();
}

void TMainForm::btnAboutClick(QObject*)
{
    qel::FormShowModal(new TAboutForm(this));
}

void TMainForm::actConvertNamesExecute(QObject* sender)
{
    SetOpCode(opConvertNames);
    btnPriClick(sender);
}

void TMainForm::lvFilesContextPopup(const QPoint& pos)
{
    pmFiles->popup(lvFiles->viewport()->mapToGlobal(pos));
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a drag that resolves to a folder is accepted; anything else shows the no-drop cursor.
    if (!FolderOfPath(qel::GetDragFileName(qel::TMessage(event->mimeData()))).isEmpty())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    TApplication::RunGuarded([this, event] { FormDropFiles(qel::TMessage(*event)); });
}

void TMainForm::FormDropFiles(const qel::TMessage& msg)
{
    const QString folder = FolderOfPath(qel::GetDragFileName(msg));
    if (!folder.isEmpty())
        OpenFolder(folder);
}

bool TMainForm::OpenFolder(const QString& folder)
{
    // The folder must be selected in the tree first, because btnRefreshClick lists
    // tvDirTree->GetPath().
    if (!tvDirTree->RevealPath(folder))
        return false;
    FSession.ForgetSelection();   // the whole folder, even the one listed
    btnRefreshClick(tvDirTree);
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (FRemembers)
        SaveSettings();
    QWidget::closeEvent(event);
}

// ---- The order of the list ----------------------------------------------------

bool TMainForm::SetSortOrder(const TSortOrder& order)
{
    // Stopped before sorting so no pass runs over rows being reordered.
    FLivePreview->Stop();
    if (!SortSessionRows(FSession, FSorter, order, this, ProgressTiming)) {
        // The rows stay in the order they were.
        UpdateSortControls();
        // The cancel is reported in lblResult, leaving the plan text in lblPlan.
        lblResult->setText(tr("已取消排序"));
        return false;
    }
    FSortOrder = order;
    UpdateSortControls();
    // An empty session has nothing to refill or preview.
    if (FSession.Count() == 0)
        return true;
    FillFileList();
    // Previews again, since a pass such as numbering depends on the new row order.
    btnPriClick(lvFiles);
    return true;
}

void TMainForm::lvFilesHeaderClick(int section)
{
    if (const std::optional<TSortOrder> order = OrderOfHeaderClick(section, FSortOrder))
        SetSortOrder(*order);
    else
        UpdateSortControls();   // the header moved its arrow by itself
}

void TMainForm::actSortExecute(QObject* sender)
{
    SetSortOrder(OrderOfSortAction(FSortControls, sender, FSortOrder));
}

// ---- Settings -------------------------------------------------------------------

void TMainForm::SaveSettings() const
{
    QSettings settings(SettingsOrganization(), SettingsApplication());
    WritePageFields(settings, pgcOp, cbbNewExtName);
    const TRememberedWindow window{FSession.Folder(),
                                   pgcOp->currentIndex(),
                                   FSession.Operation.Code,
                                   FSortOrder,
                                   isMaximized() ? normalGeometry().size() : size(),
                                   isMaximized(),
                                   bsSkinSplitter1->saveState()};
    window.Write(settings);
}

void TMainForm::RestoreSettings(bool folder)
{
    FRemembers = true;
    QSettings settings(SettingsOrganization(), SettingsApplication());
    ReadPageFields(settings, pgcOp, cbbNewExtName);
    const TRememberedWindow saved = TRememberedWindow::Read(settings);
    // A page index outside the pages now built is ignored.
    if (saved.Page >= 0 && saved.Page < pgcOp->count())
        pgcOp->setCurrentIndex(saved.Page);
    // A page without a choice keeps the operation chosen before it.
    if (saved.Operation)
        SetOpCode(*saved.Operation);
    if (saved.Order) {
        FSortOrder = *saved.Order;
        UpdateSortControls();
    }
    if (saved.Size.isValid()) {
        resize(saved.Size);
        // Placed again after the resize so the saved size still fits the screen.
        PlaceOnScreen(this, pgcOp);
    }
    bsSkinSplitter1->restoreState(saved.Splitter);
    if (saved.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // A folder that is gone since is no error: the window starts empty.
    if (folder && !saved.Folder.isEmpty() && QFileInfo(saved.Folder).isDir())
        OpenFolder(saved.Folder);
}
