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
#include "ui/FileListModel.h"
#include "ui/ProductInfo.h"
#include "ui/RenameHistoryfm.h"
#include "ui/SkinForm.h"
#include "ui/Skinctrldm.h"
#include "ui/StartFolder.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* owner) : QWidget(owner, Qt::Window), FFileList(new TFileListModel(this))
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
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    SiteFeatures->Start();
}

TMainForm::~TMainForm() = default;

void TMainForm::ConnectHandlers()
{
    tvDirTree->OnClick = Guarded([this] { tvDirTreeClick(tvDirTree); });
    connect(cbbExt, &QComboBox::currentTextChanged, this, Guarded([this] { tvDirTreeClick(cbbExt); }));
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
    connect(cbbNewExtName, &QComboBox::currentTextChanged, this, Guarded([this] { pgcOpChange(cbbNewExtName); }));
    connect(tmrAdTimer, &QTimer::timeout, this, Guarded([this] { tmrAdTimerTimer(tmrAdTimer); }));
    connect(btnAbout, &QPushButton::clicked, this, Guarded([this] { btnAboutClick(btnAbout); }));
    connect(btnApp, &QPushButton::clicked, this, Guarded([this] { btnAppClick(btnApp); }));
    connect(btnReport, &QPushButton::clicked, this, Guarded([this] { btnReportClick(btnReport); }));
    connect(actUndoRename, &QAction::triggered, this, Guarded([this] { actUndoRenameExecute(actUndoRename); }));
    connect(actConvertNames, &QAction::triggered, this, Guarded([this] { actConvertNamesExecute(actConvertNames); }));
    connect(actRenameHistory, &QAction::triggered, this, Guarded([this] { actRenameHistoryExecute(actRenameHistory); }));
    connect(btnHistory, &QPushButton::clicked, this, Guarded([this] { actRenameHistoryExecute(btnHistory); }));
    connect(lvFiles, &QWidget::customContextMenuRequested, this, &TMainForm::lvFilesContextPopup);
    for (QLineEdit* edit : {edtFindString, edtReplaceString, edtRemoveString, edtNumberPrefix, edtNumberSuffix,
                            edtInsertString})
        connect(edit, &QLineEdit::textChanged, this, Guarded([this, edit] { edtOpValueChange(edit); }));
    for (QSpinBox* spin : {edtRemoveStringExtFirst, edtRemoveStringExtNum, edtNumberStart, edtNumberPlue, edtNumberBit,
                           edtInsertPos})
        connect(spin, &QSpinBox::valueChanged, this, Guarded([this, spin] { edtOpValueChange(spin); }));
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
    FFileList->Reset(QStringList());
    const QString previous = FSession.Folder();
    TProgressMonitor monitor(this, QStringLiteral("正在读取文件夹…"), ProgressTiming);
    FSession.Load(tvDirTree->GetPath(), u'/' + cbbExt->currentText(), monitor.Progress());
    monitor.Close();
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
    }
    // The old listing's memory that the new one did not take up goes back
    // to the system: a folder of a million files leaves hundreds of MB.
    plat::ReturnFreedHeap();
}

void TMainForm::FillFileList()
{
    FFileList->Reset(FSession.FileNames());
    lblPlan->clear();
}

void TMainForm::pgcOpChange(QObject* sender)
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
    default:
        break;   // the help page keeps the operation chosen before
    }
    btnPriClick(sender);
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
}

void TMainForm::btnPriClick(QObject*)
{
    if (FFileList->rowCount() == 0)
        return;
    btnApp->setEnabled(true);
    ReadSettings();
    TRenameSession::TPreview preview;
    FFileList->EditPreviews([&](QStringList& names) { preview = FSession.Preview(names); });
    ShowPlan(std::move(preview));
}

void TMainForm::edtOpValueChange(QObject* sender)
{
    // The preview column stays as it is until the user asks again.
    if (FFileList->rowCount() > 0 && OpReads(sender))
        lblPlan->setText(QStringLiteral("预览已过期，请按“预览”重新预览"));
}

bool TMainForm::OpReads(const QObject* control) const
{
    switch (FSession.Operation.Code) {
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
        return false;
    }
}

void TMainForm::ShowPlan(TRenameSession::TPreview preview)
{
    if (!preview.Named) {
        // The pass names nothing: Apply will leave every file as it is.
        FFileList->ClearMarks();
        lblPlan->setText(PlanStatusText({0, FFileList->rowCount(), 0}));
        return;
    }
    lblPlan->setText(PlanStatusText(preview.Plan.Counts));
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
    if (!qel::AskBox(QStringLiteral("确定应用新文件名吗？"), QStringLiteral("更改文件名"), this))
        return;
    ReadSettings();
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
    btnRefreshClick(tvDirTree);
    return true;
}
