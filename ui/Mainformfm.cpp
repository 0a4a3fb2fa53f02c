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
#include "ui/FileSelection.h"
#include "ui/FileListModel.h"
#include "ui/FileListView.h"
#include "ui/Placement.h"
#include "ui/ProductInfo.h"
#include "ui/RenameHistoryfm.h"
#include "ui/SkinForm.h"
#include "ui/Skinctrldm.h"
#include "ui/StartFolder.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <cstdlib>

TMainForm* MainForm = nullptr;

namespace {

// The confirmation of Apply: what the plan of the names on screen will do,
// in one line, then the question.
QString ApplyQuestion(const TRenamePlan& plan, const TPlanCounts& counts)
{
    int taken = 0, duplicate = 0, invalid = 0, readOnly = 0;
    for (const TPlanRow& row : plan.Rows) {
        switch (row.Outcome) {
        case TPlanOutcome::TargetTaken: ++taken; break;
        case TPlanOutcome::Duplicate: ++duplicate; break;
        case TPlanOutcome::InvalidName: ++invalid; break;
        case TPlanOutcome::ReadOnly: ++readOnly; break;
        default: break;
        }
    }
    QString line = QStringLiteral("将重命名 %1 个文件").arg(counts.Renamed);
    if (counts.Unchanged > 0)
        line += QStringLiteral("，%1 个文件名不变").arg(counts.Unchanged);
    if (taken > 0)
        line += QStringLiteral("；%1 个文件名已存在，不会覆盖").arg(taken);
    if (duplicate > 0)
        line += QStringLiteral("；%1 个新文件名与前面的文件重复，不会重命名").arg(duplicate);
    if (invalid > 0)
        line += QStringLiteral("；%1 个新文件名无效，不会重命名").arg(invalid);
    if (readOnly > 0)
        line += QStringLiteral("；%1 个文件在只读的文件系统上，不会重命名").arg(readOnly);
    return line + QStringLiteral("\n确定应用新文件名吗？");
}

// Where the window is remembered between runs: ~/.config/Ralvinor/ralvinor.conf.
QString SettingsOrganization()
{
    return QStringLiteral("Ralvinor");
}

QString SettingsApplication()
{
    return QStringLiteral("ralvinor");
}

} // namespace

TMainForm::TMainForm(QWidget* owner)
    : QWidget(owner, Qt::Window), FFileList(new TFileListModel(this)), FSliceTimer(new QTimer(this))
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
    SiteFeatures = new TQelSiteFeatures(
        QelAdImage1, {SiteRoot, AdConfigUrl, UpdateId, UpdateVersion, UpdateUrl, UpdateGoto}, this);
    SiteFeatures->setObjectName(QStringLiteral("SiteFeatures"));
    tmrAdTimer = SiteFeatures->tmrAdTimer;
    QelCheckUpdate1 = SiteFeatures->QelCheckUpdate1;
    ConnectHandlers();

    bsBusinessSkinForm1->SetClientSize(QSize(826, 523));
    PlaceOnScreen();
    UpdateSortControls();

    SiteFeatures->Start();
}

TMainForm::~TMainForm() = default;

void TMainForm::ConnectHandlers()
{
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
    connect(actRenameHistory, &QAction::triggered, this, Guarded([this] { actRenameHistoryExecute(actRenameHistory); }));
    connect(btnHistory, &QPushButton::clicked, this, Guarded([this] { actRenameHistoryExecute(btnHistory); }));
    connect(lvFiles, &QWidget::customContextMenuRequested, this, &TMainForm::lvFilesContextPopup);
    ConnectMetaPages();
    for (QLineEdit* edit : {edtFindString, edtReplaceString, edtRemoveString, edtNumberPrefix, edtNumberSuffix,
                            edtInsertString}) {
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
    connect(tmrPreview, &QTimer::timeout, this, Guarded([this] { tmrPreviewTimer(); }));
    FSliceTimer->setSingleShot(true);
    connect(FSliceTimer, &QTimer::timeout, this, Guarded([this] { ContinuePreviewPass(); }));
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
    if (tvDirTree->GetPath() != FSession.Folder())
        btnRefreshClick(sender);
}

void TMainForm::btnRefreshClick(QObject* sender)
{
    // The rows let go of the old names first, so the reload can reuse their
    // memory instead of growing the heap around them.
    StopPreviewPass();
    FFileList->Reset(QStringList());
    const QString previous = FSession.Folder();
    const QString folder = tvDirTree->GetPath();
    // Taken before the folder is read: a change during the reading shows.
    FListedStamp = StampOf(folder);
    TProgressMonitor monitor(this, QStringLiteral("正在读取文件夹…"), ProgressTiming);
    LoadListing(folder, monitor.Progress());
    monitor.Close();
    FSorter.Reset();
    // The chosen order outlives the listing; a cancelled sort shows the
    // folder's own order, and the menu says so.
    const bool sorted = SortRows(FSortOrder);
    if (!sorted) {
        FSortOrder = TSortOrder();
        UpdateSortControls();
    }
    FillFileList();
    if (FSession.Folder() != previous) {
        // The session forgot what was done in the other folder.
        UpdateUndo();
        ClearResult();
    }
    pgcOpChange(sender);
    const int listed = FSession.Count();
    if (monitor.Cancelled() && monitor.Total() == 0) {
        // Stopped while the folder was read: a part of it would be in no order.
        lblPlan->setText(QStringLiteral("已取消读取文件夹：未列出任何文件"));
    } else if (monitor.Cancelled() && listed < monitor.Total()) {
        const QString plan = lblPlan->text();
        lblPlan->setText(QStringLiteral("已取消读取文件夹：只列出了 %1 个文件，其余 %2 个未列出")
                             .arg(listed)
                             .arg(monitor.Total() - listed)
                         + (plan.isEmpty() ? QString() : QStringLiteral("；") + plan));
    } else if (!sorted) {
        lblPlan->setText(QStringLiteral("已取消排序，按文件夹的顺序列出；") + lblPlan->text());
    }
    // The old listing's memory that the new one did not take up goes back
    // to the system: a folder of a million files leaves hundreds of MB.
    plat::ReturnFreedHeap();
}

void TMainForm::FillFileList()
{
    FFileList->Reset(FSession.FileNames());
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
    switch (pgcOp->currentIndex()) {
    case pageFileName:
        SelectFileNameOp();
        break;
    case pageExtName:
        SelectExtNameOp();
        break;
    case pageReplace:
        SetOpCode(opReplace);
        break;
    case pageNumber:
        SetOpCode(opNumber);
        break;
    case pageRemove:
        SelectRemoveOp();
        break;
    case pageInsert:
        SetOpCode(opInsert);
        break;
    case pageDate:
        SetOpCode(opDateName);
        break;
    case pageTags:
        SetOpCode(opTagName);
        break;
    default:
        break;   // the help page keeps the operation chosen before
    }
}

// With no radio button selected a page keeps the previous operation.
void TMainForm::SelectFileNameOp()
{
    if (crbFileNameLower->isChecked())
        SetOpCode(opBaseNameLower);
    else if (crbFileNameUpper->isChecked())
        SetOpCode(opBaseNameUpper);
    else if (crbFileNameFirstUpper->isChecked())
        SetOpCode(opBaseNameFirstUpper);
}

void TMainForm::SelectExtNameOp()
{
    cbbNewExtName->setEnabled(crbNewExtName->isChecked());
    if (crbExtNameLower->isChecked())
        SetOpCode(opExtNameLower);
    else if (crbExtNameUpper->isChecked())
        SetOpCode(opExtNameUpper);
    else if (crbNewExtName->isChecked())
        SetOpCode(opNewExtName);
}

void TMainForm::SelectRemoveOp()
{
    edtRemoveString->setEnabled(crbRemoveString->isChecked());
    edtRemoveStringExtFirst->setEnabled(crbRemoveStringExt->isChecked());
    edtRemoveStringExtNum->setEnabled(crbRemoveStringExt->isChecked());
    if (crbRemoveString->isChecked())
        SetOpCode(opRemoveString);
    else if (crbRemoveStringExt->isChecked())
        SetOpCode(opRemoveStringExt);
}

void TMainForm::SetOpCode(TRenameOperation::TCode code)
{
    if (code == FSession.Operation.Code)
        return;
    btnApp->setEnabled(false);
    FSession.Operation.Code = code;
}

void TMainForm::ReadSettings()
{
    TRenameSettings& s = FSession.Operation.Settings;
    s.NewExt = cbbNewExtName->currentText();
    s.Find = edtFindString->text();
    s.Replace = edtReplaceString->text();
    s.Remove = edtRemoveString->text();
    s.RemoveFirst = edtRemoveStringExtFirst->value();
    s.RemoveCount = edtRemoveStringExtNum->value();
    s.Insert = edtInsertString->text();
    s.InsertPos = edtInsertPos->value();
    s.NumberStart = edtNumberStart->value();
    s.NumberStep = edtNumberPlue->value();
    s.NumberWidth = edtNumberBit->value();
    s.NumberPrefix = edtNumberPrefix->text();
    s.NumberSuffix = edtNumberSuffix->text();
    s.NumberTarget = crbNumberFileName->isChecked()  ? TRenameSettings::NumberBaseName
                     : crbNumberExtName->isChecked() ? TRenameSettings::NumberExtName
                                                     : TRenameSettings::NumberNone;
    MetaPages.ReadSettings(s, FSession.Operation.Code);
}

void TMainForm::btnPriClick(QObject*)
{
    StopPreviewPass();
    if (FFileList->rowCount() == 0)
        return;
    btnApp->setEnabled(true);
    ReadSettings();
    if (!MetaPassReady(false))
        return;
    TRenameSession::TPreview preview;
    FFileList->EditPreviews([&](QStringList& names) { preview = FSession.Preview(names); });
    QStringList notes = std::move(preview.Reasons);
    ShowPlan(std::move(preview));
    FFileList->SetNotes(std::move(notes));
}

void TMainForm::edtOpValueChange(QObject* sender)
{
    if (OpReads(sender))
        SchedulePreview();
}

void TMainForm::edtOpValueReturn(QObject* sender)
{
    if (FPreviewPending || OpReads(sender))
        btnPriClick(sender);
}

void TMainForm::cbbNewExtNameChange(QObject* sender)
{
    // Typed text is previewed when the typing pauses; a picked item, or a
    // text set by the program, at once.
    if (cbbNewExtName->lineEdit()->isModified()) {
        SelectOp();
        if (OpReads(sender))
            SchedulePreview();
    } else {
        pgcOpChange(sender);
    }
}

void TMainForm::SchedulePreview()
{
    if (FFileList->rowCount() == 0)
        return;
    // A pass under way is for a text that is no longer there.
    FSession.AbandonPreview();
    FSliceTimer->stop();
    FPreviewPending = true;
    tmrPreview->start(std::max(PreviewTiming.DelayMs, 0));
}

void TMainForm::StopPreviewPass()
{
    tmrPreview->stop();
    FSliceTimer->stop();
    FSession.AbandonPreview();
    FPreviewPending = false;
}

void TMainForm::tmrPreviewTimer()
{
    if (FFileList->rowCount() == 0) {
        FPreviewPending = false;
        return;
    }
    ReadSettings();
    if (!MetaPassReady(false)) {
        FPreviewPending = false;
        return;
    }
    FSession.BeginPreview(FFileList->Previews());
    ContinuePreviewPass();
}

void TMainForm::ContinuePreviewPass()
{
    if (!FSession.PreviewRunning())
        return;
    // Slices of a few milliseconds: a key pressed meanwhile waits for one
    // slice at most, never for the whole pass.
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    do {
        done = FSession.ContinuePreview(std::max(PreviewTiming.SliceRows, 1));
    } while (!done && clock.elapsed() < PreviewTiming.SliceMs);
    if (!done) {
        FSliceTimer->start(0);
        return;
    }
    TRenameSession::TPreview preview;
    FFileList->EditPreviews([&](QStringList& names) { preview = FSession.FinishPreview(names); });
    FPreviewPending = false;
    btnApp->setEnabled(true);
    QStringList notes = std::move(preview.Reasons);
    ShowPlan(std::move(preview));
    FFileList->SetNotes(std::move(notes));
}

bool TMainForm::OpReads(const QObject* control) const
{
    switch (FSession.Operation.Code) {
    case opNewExtName:
        return control == cbbNewExtName;
    case opReplace:
        return control == edtFindString || control == edtReplaceString;
    case opRemoveString:
        return control == edtRemoveString;
    case opRemoveStringExt:
        return control == edtRemoveStringExtFirst || control == edtRemoveStringExtNum;
    case opNumber:
        return control == edtNumberStart || control == edtNumberPlue || control == edtNumberBit
               || control == edtNumberPrefix || control == edtNumberSuffix;
    case opInsert:
        return control == edtInsertString || control == edtInsertPos;
    default:
        return MetaPages.Reads(FSession.Operation.Code, control);
    }
}

void TMainForm::ShowPlan(TRenameSession::TPreview preview)
{
    if (!preview.Named) {
        // The pass names nothing: Apply will leave every file as it is.
        FFileList->ClearMarks();
        FPlanCounts = {0, FFileList->rowCount(), 0};
        lblPlan->setText(PlanStatusText(FPlanCounts));
        return;
    }
    FPlanCounts = preview.Plan.Counts;
    lblPlan->setText(PlanStatusText(FPlanCounts));
    FFileList->SetPlan(std::move(preview.Plan));
}

void TMainForm::tmrAdTimerTimer(QObject*)
{
    SiteFeatures->Tick();
}

void TMainForm::btnAboutClick(QObject*)
{
    qel::FormShowModal(new TAboutForm(this));
}

void TMainForm::btnAppClick(QObject* sender)
{
    if (FFileList->rowCount() == 0)
        return;
    // The files' metadata is read first (with its progress window): without
    // it the date and tag pages name nothing.
    if (!MetaPassReady(true))
        return;
    // The question is about the names on the screen behind it, so the
    // screen is brought up to date first, and again if the folder changed
    // while the question was up.
    QString note = BringPreviewUpToDate(sender);
    for (;;) {
        if (FFileList->rowCount() == 0 || FPlanCounts.Renamed == 0) {
            TRenameWorkflow::TOutcome nothing;
            nothing.Status = QStringLiteral("没有要重命名的文件");
            ShowResult(std::move(nothing));
            return;
        }
        if (!qel::AskBox(note + ApplyQuestion(FFileList->Plan(), FPlanCounts), QStringLiteral("更改文件名"), this))
            return;
        if (!FPreviewPending && !FolderChangedOnDisk())
            break;
        note = BringPreviewUpToDate(sender);
        if (note.isEmpty())
            note = QStringLiteral("新文件名在确认期间有变化，已重新预览。\n");
    }
    TProgressMonitor monitor(this, QStringLiteral("正在重命名…"), ProgressTiming);
    TRenameWorkflow::TOutcome outcome = FSession.Apply(monitor.Progress(), [this, sender, &monitor] {
        monitor.Close();
        btnRefreshClick(sender);
    });
    UpdateUndo();
    const QString error = outcome.Error;
    ShowResult(std::move(outcome));
    if (!error.isEmpty())
        qel::ErrorBox(error, QStringLiteral("更改文件名"), this);
}

QString TMainForm::BringPreviewUpToDate(QObject* sender)
{
    if (FolderChangedOnDisk()) {
        btnRefreshClick(sender);
        return QStringLiteral("文件夹的内容有变化，已重新读取并预览。\n");
    }
    if (FPreviewPending)
        btnPriClick(sender);
    return QString();
}

TMainForm::TFolderStamp TMainForm::StampOf(const QString& folder)
{
    TFolderStamp stamp;
    if (folder.isEmpty())
        return stamp;
    const QFileInfo info(folder);
    stamp.Exists = info.exists();
    stamp.MTime = info.fileTime(QFileDevice::FileModificationTime);
    stamp.CTime = info.fileTime(QFileDevice::FileMetadataChangeTime);
    // A folder's time has a grain (two seconds on FAT): a change within the
    // grain of the reading may leave the time as the reading saw it.
    const qint64 age = std::llabs(stamp.MTime.msecsTo(QDateTime::currentDateTime()));
    stamp.Racy = age < 2500;
    return stamp;
}

bool TMainForm::FolderChangedOnDisk() const
{
    const QString folder = FSession.Folder();
    if (folder.isEmpty())
        return false;
    const TFolderStamp now = StampOf(folder);
    if (!(now == FListedStamp))
        return true;
    if (!FListedStamp.Racy)
        return false;
    if (FSession.Selected())
        return SelectionChangedOnDisk(FSession);
    // The times cannot tell: the names can.
    TStringList paths;
    QStringList others;
    qel::GetFileList(&paths, folder + FSession.Mask(), 128, {}, &others);
    const TRenameFiles& files = FSession.Files();
    if (paths.Count() != files.GetCount() || others != files.OtherNames())
        return true;
    for (int i = 0; i < paths.Count(); ++i) {
        if (paths.Strings(i) != files.GetItem(i)->FullName())
            return true;
    }
    return false;
}

void TMainForm::actConvertNamesExecute(QObject* sender)
{
    SetOpCode(opConvertNames);
    btnPriClick(sender);
}

void TMainForm::actUndoRenameExecute(QObject* sender)
{
    if (!FSession.Workflow().CanUndo())
        return;
    if (!qel::AskBox(FSession.Workflow().UndoQuestion(FSession.Folder()), QStringLiteral("撤销重命名"), this))
        return;
    TProgressMonitor monitor(this, QStringLiteral("正在撤销…"), ProgressTiming);
    TRenameWorkflow::TOutcome outcome = FSession.Undo(monitor.Progress(), [this, sender, &monitor] {
        monitor.Close();
        UpdateUndo();
        btnRefreshClick(sender);
    });
    const bool failed = !outcome.Rows.empty();
    const QString error = outcome.Error;
    ShowResult(std::move(outcome));
    // Files left under the new names need the user's eye at once.
    if (failed)
        btnReportClick(sender);
    if (!error.isEmpty())
        qel::ErrorBox(error, QStringLiteral("撤销重命名"), this);
}

void TMainForm::actRenameHistoryExecute(QObject*)
{
    if (!FHistoryForm) {
        FHistoryForm = new TRenameHistoryForm(FSession.Workflow().History().Folder(), this);
        FHistoryForm->ProgressTiming = ProgressTiming;
        // An undo there may have renamed the listed files.
        FHistoryForm->OnPassesChanged = [this] {
            if (!FSession.Folder().isEmpty())
                btnRefreshClick(FHistoryForm);
            UpdateUndo();
        };
    }
    FHistoryForm->show();
    FHistoryForm->raise();
    FHistoryForm->activateWindow();
}

void TMainForm::ShowResult(TRenameWorkflow::TOutcome outcome)
{
    lblResult->setText(outcome.Status);
    // A stopped pass has its report too: what was done, and what was not tried.
    btnReport->setVisible(!outcome.Rows.empty() || outcome.Cancelled);
    FReportSummary = std::move(outcome.Summary);
    FReportRows = std::move(outcome.Rows);
    if (FReportForm)
        FReportForm->SetReport(FReportSummary, FReportRows);
}

void TMainForm::ClearResult()
{
    ShowResult({});
}

void TMainForm::UpdateUndo()
{
    actUndoRename->setEnabled(FSession.Workflow().CanUndo());
}

void TMainForm::btnReportClick(QObject*)
{
    if (!FReportForm)
        FReportForm = new TRenameReportForm(this);
    FReportForm->SetReport(FReportSummary, FReportRows);
    FReportForm->show();
    FReportForm->raise();
    FReportForm->activateWindow();
}

void TMainForm::lvFilesContextPopup(const QPoint& pos)
{
    pmFiles->popup(lvFiles->viewport()->mapToGlobal(pos));
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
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

void TMainForm::PlaceOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    ensurePolished();   // the skin's fonts decide the minimum size
    // Every tab shows at the layout's size; on a screen too narrow for all
    // of them (a large scale factor) they scroll instead.
    const auto scrollTabs = [this](bool scroll) {
        pgcOp->setUsesScrollButtons(scroll);
        // Each layout on the way up keeps the sizes it last saw until told.
        for (QWidget* w = pgcOp; w && w != this; w = w->parentWidget())
            w->updateGeometry();
        layout()->activate();
    };
    scrollTabs(false);
    if (minimumSizeHint().width() > available.width())
        scrollTabs(true);
    const QRect place = WindowPlacement(size(), minimumSizeHint(), available);
    resize(place.size());
    move(place.topLeft());
}

// ---- The order of the list ----------------------------------------------------

bool TMainForm::SortRows(const TSortOrder& order)
{
    if (order == TSortOrder() || FSession.Count() == 0)
        return FSession.Order().empty() || FSession.SetOrder({});
    TProgressMonitor monitor(this, QStringLiteral("正在读取文件信息…"), ProgressTiming);
    std::optional<std::vector<int>> rows =
        FSorter.Sort(FSession.Files(), order,
                     FSorter.NeedsReading(FSession.Files(), order) ? monitor.Progress() : TPassProgress());
    monitor.Close();
    return rows && FSession.SetOrder(std::move(*rows));
}

bool TMainForm::SetSortOrder(const TSortOrder& order)
{
    StopPreviewPass();
    if (!SortRows(order)) {
        // The rows stay in the order they were.
        UpdateSortControls();
        lblResult->setText(QStringLiteral("已取消排序"));
        return false;
    }
    FSortOrder = order;
    UpdateSortControls();
    if (FSession.Count() == 0)
        return true;
    FillFileList();
    btnPriClick(lvFiles);
    return true;
}

void TMainForm::lvFilesHeaderClick(int section)
{
    if (section != TFileListModel::ColFileName) {
        UpdateSortControls();   // the header moved its arrow by itself
        return;
    }
    TSortOrder order{TSortKey::Natural, false};
    if (FSortOrder.Key == TSortKey::Natural)
        order.Descending = !FSortOrder.Descending;
    SetSortOrder(order);
}

void TMainForm::actSortExecute(QObject* sender)
{
    TSortOrder order = FSortOrder;
    if (sender == actSortAscending || sender == actSortDescending) {
        order.Descending = sender == actSortDescending;
    } else {
        for (std::size_t i = 0; i < kSortKeys.size(); ++i) {
            if (sender == actSortKeys[i])
                order.Key = kSortKeys[i];
        }
    }
    SetSortOrder(order);
}

void TMainForm::UpdateSortControls()
{
    for (std::size_t i = 0; i < kSortKeys.size(); ++i)
        actSortKeys[i]->setChecked(kSortKeys[i] == FSortOrder.Key);
    actSortAscending->setChecked(!FSortOrder.Descending);
    actSortDescending->setChecked(FSortOrder.Descending);
    // The layout's list shows no arrow; an order the user chose does.
    QHeaderView* header = lvFiles->horizontalHeader();
    header->setSortIndicatorShown(FSortOrder != TSortOrder());
    header->setSortIndicator(TFileListModel::ColFileName,
                             FSortOrder.Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    FFileList->SetSortCaption(FSortOrder.Key == TSortKey::Name || FSortOrder.Key == TSortKey::Natural
                                  ? QString()
                                  : SortKeyCaption(FSortOrder.Key));
    header->setToolTip(QStringLiteral("排序方式：%1，%2")
                           .arg(SortKeyCaption(FSortOrder.Key),
                                FSortOrder.Descending ? QStringLiteral("降序") : QStringLiteral("升序")));
}

// ---- Settings -------------------------------------------------------------------

namespace {

// The controls of the operation pages that are remembered, by their names.
template <typename T>
QList<T*> PageControls(const QTabWidget* pages)
{
    QList<T*> out;
    for (int i = 0; i < pages->count(); ++i)
        out += pages->widget(i)->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly);
    return out;
}

} // namespace

void TMainForm::SaveSettings() const
{
    QSettings settings(SettingsOrganization(), SettingsApplication());
    settings.setValue(QStringLiteral("folder"), FSession.Folder());
    settings.setValue(QStringLiteral("page"), pgcOp->currentIndex());
    settings.setValue(QStringLiteral("operation"), uint(FSession.Operation.Code));
    settings.beginGroup(QStringLiteral("fields"));
    for (const QLineEdit* edit : PageControls<QLineEdit>(pgcOp))
        settings.setValue(edit->objectName(), edit->text());
    for (const QSpinBox* spin : PageControls<QSpinBox>(pgcOp))
        settings.setValue(spin->objectName(), spin->value());
    for (const QRadioButton* radio : PageControls<QRadioButton>(pgcOp))
        settings.setValue(radio->objectName(), radio->isChecked());
    settings.setValue(cbbNewExtName->objectName(), cbbNewExtName->currentText());
    settings.endGroup();
    settings.setValue(QStringLiteral("sort/key"), SortKeyName(FSortOrder.Key));
    settings.setValue(QStringLiteral("sort/descending"), FSortOrder.Descending);
    settings.setValue(QStringLiteral("window/size"), isMaximized() ? normalGeometry().size() : size());
    settings.setValue(QStringLiteral("window/maximized"), isMaximized());
    settings.setValue(QStringLiteral("window/splitter"), bsSkinSplitter1->saveState());
}

void TMainForm::RestoreSettings(bool folder)
{
    FRemembers = true;
    QSettings settings(SettingsOrganization(), SettingsApplication());
    // Fields first, then the choices: each choice previews what the fields say.
    settings.beginGroup(QStringLiteral("fields"));
    for (QLineEdit* edit : PageControls<QLineEdit>(pgcOp)) {
        if (settings.contains(edit->objectName()))
            edit->setText(settings.value(edit->objectName()).toString());
    }
    for (QSpinBox* spin : PageControls<QSpinBox>(pgcOp)) {
        if (settings.contains(spin->objectName()))
            spin->setValue(settings.value(spin->objectName()).toInt());
    }
    if (settings.contains(cbbNewExtName->objectName()))
        cbbNewExtName->setEditText(settings.value(cbbNewExtName->objectName()).toString());
    for (QRadioButton* radio : PageControls<QRadioButton>(pgcOp)) {
        if (settings.value(radio->objectName()).toBool())
            radio->setChecked(true);
    }
    settings.endGroup();
    const int page = settings.value(QStringLiteral("page"), -1).toInt();
    if (page >= 0 && page < pgcOp->count())
        pgcOp->setCurrentIndex(page);
    // A page without a choice keeps the operation chosen before it.
    const uint code = settings.value(QStringLiteral("operation"), 0u).toUInt();
    if (code >= opBaseNameUpper && code <= opInsert && code != 4 && code != 5)
        SetOpCode(TRenameOperation::TCode(code));

    const std::optional<TSortKey> key = SortKeyFromName(settings.value(QStringLiteral("sort/key")).toString());
    if (key) {
        FSortOrder = {*key, settings.value(QStringLiteral("sort/descending")).toBool()};
        UpdateSortControls();
    }

    const QSize size = settings.value(QStringLiteral("window/size")).toSize();
    if (size.isValid()) {
        resize(size);
        PlaceOnScreen();
    }
    bsSkinSplitter1->restoreState(settings.value(QStringLiteral("window/splitter")).toByteArray());
    if (settings.value(QStringLiteral("window/maximized")).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);

    // A folder that is gone since is no error: the window starts empty.
    const QString last = settings.value(QStringLiteral("folder")).toString();
    if (folder && !last.isEmpty() && QFileInfo(last).isDir())
        OpenFolder(last);
}
