#pragma once

#include "engine/RenameOperation.h"
#include "engine/RenameSession.h"
#include "ui/ProgressMonitor.h"
#include "ui/RenameReportfm.h"

#include <QString>
#include <QWidget>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTimer;
class QTableView;
class TDirTree;
class TFileListModel;
class TQelAdImage;
class TQelCheckUpdate;
class TQelSiteFeatures;
class TRenameHistoryForm;
namespace qel {
struct TMessage;
}
class TSkinForm;

// The main window: folder tree, file list with the preview column and what
// Apply will do to each file, the operation pages, Preview, Apply and the
// undo of the last apply. A folder or file dropped on it lists its folder.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    // The operation codes (opNone, opBaseNameUpper, ...); opConvertNames is
    // the file list's menu.
    using enum TRenameOperation::TCode;

    // Tab indexes of pgcOp.
    enum { pageFileName, pageExtName, pageReplace, pageNumber, pageRemove, pageInsert, pageHelp };

    explicit TMainForm(QWidget* owner = nullptr);
    ~TMainForm() override;

    TSkinForm* bsBusinessSkinForm1;
    QFrame* bsSkinPanel1;
    QFrame* bsSkinPanel2;
    QFrame* bsSkinPanel3;
    QFrame* bsSkinPanel4;
    QSplitter* bsSkinSplitter1;
    QScrollBar* bsSkinScrollBar1;
    QScrollBar* bsSkinScrollBar2;
    TDirTree* tvDirTree;
    QScrollBar* bsSkinScrollBar3;
    QScrollBar* bsSkinScrollBar4;
    QTableView* lvFiles;
    QMenu* pmFiles;                // the file list's context menu
    QFrame* bsSkinStatusBar1;      // under the file list
    QLabel* lblPlan;               // what Apply will do
    QLabel* lblResult;             // what the last apply or undo did
    QPushButton* btnReport;        // opens the files it could not rename
    QPushButton* btnHistory;       // opens the history of rename passes
    QAction* actUndoRename;
    QAction* actRenameHistory;
    QAction* actConvertNames;      // names out of Windows archives to the system's encoding
    QFrame* bsSkinPanel5;
    TQelAdImage* QelAdImage1;
    QTabWidget* pgcOp;
    QWidget* tabFileName;
    QWidget* tabReplace;
    QWidget* tabRemove;
    QWidget* tabNum;
    QWidget* tabAdd;
    QWidget* tabHelp;
    QPushButton* btnPri;
    QPushButton* btnApp;
    QLabel* lbl1;
    QComboBox* cbbExt;
    QPushButton* btnRefresh;
    QWidget* tabExtName;
    QRadioButton* crbFileNameLower;
    QRadioButton* crbFileNameUpper;
    QRadioButton* crbFileNameFirstUpper;
    QRadioButton* crbExtNameLower;
    QRadioButton* crbExtNameUpper;
    QComboBox* cbbNewExtName;
    QRadioButton* crbNewExtName;
    QLabel* lbl2;
    QLineEdit* edtFindString;
    QLineEdit* edtReplaceString;
    QLabel* lbl3;
    QRadioButton* crbRemoveString;
    QLineEdit* edtRemoveString;
    QRadioButton* crbRemoveStringExt;
    QSpinBox* edtRemoveStringExtFirst;
    QSpinBox* edtRemoveStringExtNum;
    QLabel* lbl4;
    QLabel* lbl5;
    QRadioButton* crbNumberFileName;
    QRadioButton* crbNumberExtName;
    QLabel* lbl6;
    QSpinBox* edtNumberStart;
    QLabel* lbl7;
    QSpinBox* edtNumberPlue;
    QLabel* lbl8;
    QSpinBox* edtNumberBit;
    QLabel* lbl9;
    QLabel* lbl10;
    QLineEdit* edtNumberPrefix;
    QLineEdit* edtNumberSuffix;
    QLabel* lbl11;
    QLineEdit* edtInsertString;
    QLabel* lbl12;
    QSpinBox* edtInsertPos;
    QTimer* tmrAdTimer;                  // SiteFeatures' start-up timer
    TQelCheckUpdate* QelCheckUpdate1;    // and its update check
    QPushButton* btnAbout;

    // The start-up timer's probe, banner and update check, aimed at the
    // product's own site (its Targets; tests point them at a loopback server).
    TQelSiteFeatures* SiteFeatures;

    // When an apply, an undo or a reload that takes long shows its progress
    // window (with a Cancel button), and how often it updates it.
    TProgressTiming ProgressTiming;

    void tvDirTreeClick(QObject* sender);
    void btnRefreshClick(QObject* sender);
    void btnPriClick(QObject* sender);
    void pgcOpChange(QObject* sender);
    void tmrAdTimerTimer(QObject* sender);
    void btnAboutClick(QObject* sender);
    void btnAppClick(QObject* sender);
    void btnReportClick(QObject* sender);
    void actUndoRenameExecute(QObject* sender);
    void actRenameHistoryExecute(QObject* sender);
    void actConvertNamesExecute(QObject* sender);
    void lvFilesContextPopup(const QPoint& pos);
    // A text field or spin box of the operation pages changed: the preview
    // no longer shows what Apply would do with it.
    void edtOpValueChange(QObject* sender);
    // Lists the folder of a dropped path: the folder itself, or a file's folder.
    void FormDropFiles(const qel::TMessage& msg);
    // Selects the folder (absolute path) in the tree, even a hidden one or one
    // made since its parent was read, and lists it as a click on it would.
    // False when there is no such folder.
    bool OpenFolder(const QString& folder);

    // The rows of lvFiles.
    TFileListModel* FileList() const { return FFileList; }
    // The listed folder and the chosen operation.
    const TRenameSession& Session() const { return FSession; }
    quint32 OpCode() const { return FSession.Operation.Code; }
    // The report of the last apply or undo; null until the user opens it.
    TRenameReportForm* ReportForm() const { return FReportForm; }
    // The history of rename passes; null until the user opens it.
    TRenameHistoryForm* HistoryForm() const { return FHistoryForm; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TRenameSession FSession;
    TFileListModel* FFileList;
    QString FReportSummary;
    std::vector<TRenameReportRow> FReportRows;
    TRenameReportForm* FReportForm = nullptr;
    TRenameHistoryForm* FHistoryForm = nullptr;

    void BuildControls();
    void ConnectHandlers();

    void FillFileList();
    void SetOpCode(TRenameOperation::TCode code);
    void SelectFileNameOp();
    void SelectExtNameOp();
    void SelectRemoveOp();
    // Copies the operation pages' controls into the operation's settings.
    void ReadSettings();
    void ShowPlan(TRenameSession::TPreview preview);
    void ShowResult(TRenameWorkflow::TOutcome outcome);
    void ClearResult();
    // Whether the chosen operation reads `control`.
    bool OpReads(const QObject* control) const;
    void UpdateUndo();
};

extern TMainForm* MainForm;
