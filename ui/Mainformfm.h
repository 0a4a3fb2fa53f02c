#pragma once

#include "engine/ListSorter.h"
#include "engine/RenameOperation.h"
#include "engine/RenameSession.h"
#include "engine/SortOrder.h"
#include "ui/ElidedLabel.h"
#include "ui/FolderLoad.h"
#include "ui/LivePreview.h"
#include "ui/MetaPages.h"
#include "ui/PassResult.h"
#include "ui/ProgressMonitor.h"
#include "ui/RenameReportfm.h"
#include "ui/SortControls.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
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
class TMetadataCache;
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
//
// The preview column always shows what Apply will do: every change to what
// the names are made of previews again, a typed one once the typing pauses,
// in slices between which the window goes on answering the keyboard.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    // The operation codes (opNone, opBaseNameUpper, ...); opConvertNames is
    // the file list's menu.
    using enum TRenameOperation::TCode;

    // Tab indexes of pgcOp.
    enum { pageFileName, pageExtName, pageReplace, pageNumber, pageRemove, pageInsert, pageHelp, pageDate, pageTags };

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
    TElidedLabel* lblPlan;         // what Apply will do
    TElidedLabel* lblResult;       // what the last apply or undo did
    QPushButton* btnReport;        // opens the files it could not rename
    QPushButton* btnHistory;       // opens the history of rename passes
    QAction* actUndoRename;
    QAction* actRenameHistory;
    QAction* actConvertNames;      // names out of Windows archives to the system's encoding
    QAction* actConvertNamesAll;   // the same, subfolders and hidden files included
    QAction* actRefresh;           // F5: as the Refresh button
    QMenu* pmSort;                 // the list's "排序方式"
    std::array<QAction*, 6> actSortKeys;   // one per TSortKey, in kSortKeys' order
    QAction* actSortAscending;
    QAction* actSortDescending;
    QTimer* tmrPreview;            // the pause after typing that starts a preview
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
    QLabel* lblSelection = nullptr;   // beside the filter while a selection is listed; made then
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
    TMetaPages MetaPages;                // 日期 and 标签: names from what the files hold
    QTimer* tmrAdTimer;                  // SiteFeatures' start-up timer
    TQelCheckUpdate* QelCheckUpdate1;    // and its update check
    QPushButton* btnAbout;

    // The start-up timer's probe, banner and update check, aimed at the
    // product's own site (its Targets; tests point them at a loopback server).
    TQelSiteFeatures* SiteFeatures;

    // When an apply, an undo, a reload or a sort that takes long shows its
    // progress window (with a Cancel button), and how often it updates it.
    TProgressTiming ProgressTiming;
    TPreviewTiming PreviewTiming;

    void tvDirTreeClick(QObject* sender);
    // `listing`: what the folder is listed with beside its files (the wider
    // legacy-name repair alone asks for subfolders and hidden files).
    void btnRefreshClick(QObject* sender, TListing listing = {});
    void btnPriClick(QObject* sender);
    void pgcOpChange(QObject* sender);
    void tmrAdTimerTimer(QObject* sender);
    void btnAboutClick(QObject* sender);
    void btnAppClick(QObject* sender);
    void btnReportClick(QObject* sender);
    void actUndoRenameExecute(QObject* sender);
    void actRenameHistoryExecute(QObject* sender);
    void actConvertNamesExecute(QObject* sender);
    void actConvertNamesAllExecute(QObject* sender);
    void lvFilesContextPopup(const QPoint& pos);
    // A text field or spin box of the operation pages changed: the preview
    // follows once the typing pauses.
    void edtOpValueChange(QObject* sender);
    // Enter in a field: the preview follows at once.
    void edtOpValueReturn(QObject* sender);
    // The new extension was typed (previewed after a pause) or picked (at once).
    void cbbNewExtNameChange(QObject* sender);
    // A click on a column header: the name column sorts in natural order,
    // a second click reverses it.
    void lvFilesHeaderClick(int section);
    void actSortExecute(QObject* sender);
    // Puts the list in `order`; the numbering, the plan and Apply follow
    // it. False, and the list as it was, when the user cancelled the
    // reading of the files.
    bool SetSortOrder(const TSortOrder& order);
    TSortOrder SortOrder() const { return FSortOrder; }
    // Reads what the sort by date taken needs; without one, photos are
    // ordered as files without a date.
    void SetDateTakenReader(TDateTakenReader reader) { FSorter.SetDateTakenReader(std::move(reader)); }
    // Lists the folder of a dropped path: the folder itself, or a file's folder.
    void FormDropFiles(const qel::TMessage& msg);
    // Selects the folder (absolute path) in the tree, even a hidden one or one
    // made since its parent was read, and lists it as a click on it would.
    // False when there is no such folder.
    bool OpenFolder(const QString& folder);
    // Selects the folder in the tree as OpenFolder does, but lists only its
    // files named in `names` (file names without the folder), as a file
    // manager passes its selection; the filter box says how many are
    // listed. A change of the filter or another folder picked in the tree
    // lists whole folders again. False when there is no such folder.
    bool OpenFiles(const QString& folder, const QStringList& names);

    // The window as the user left it last time (QSettings "Ralvinor",
    // "ralvinor"): the pages, their fields and choices, the order of the
    // list, the window's size and the splitter; with `folder`, also the last
    // folder listed, when it still exists. From then on the window saves
    // them when it closes. Without saved settings nothing changes.
    void RestoreSettings(bool folder);
    void SaveSettings() const;

    // Whether the preview column shows the names of the controls as they
    // are: no typed change waits for its preview.
    bool PreviewCurrent() const { return !FLivePreview->Pending(); }

    // The rows of lvFiles.
    TFileListModel* FileList() const { return FFileList; }
    // The listed folder and the chosen operation.
    const TRenameSession& Session() const { return FSession; }
    quint32 OpCode() const { return FSession.Operation.Code; }
    // The report of the last apply or undo; null until the user opens it.
    TRenameReportForm* ReportForm() const { return FResult->ReportForm(); }
    // What the listed files hold, read once per file for the date and tag
    // names; for the sort by date taken too (MakeDateTakenReader).
    const std::shared_ptr<TMetadataCache>& Metadata() const { return FMetadata; }
    // The history of rename passes; null until the user opens it.
    TRenameHistoryForm* HistoryForm() const { return FHistoryForm; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TRenameSession FSession;
    TFileListModel* FFileList;
    TLivePreview* FLivePreview;
    std::unique_ptr<TPassResult> FResult;   // of the last apply or undo
    TListSorter FSorter;
    TSortOrder FSortOrder;
    TSortControls FSortControls;
    TPlanCounts FPlanCounts;       // of the preview shown
    TFolderStamp FListedStamp;     // the listed folder when it was read
    bool FRemembers = false;       // settings were restored: save them on close
    TRenameHistoryForm* FHistoryForm = nullptr;

    void BuildControls();
    void ConnectHandlers();

    void FillFileList();
    void SetOpCode(TRenameOperation::TCode code);
    // The operation of the active page and its radio buttons.
    void SelectOp();
    // Copies the operation pages' controls into the operation's settings.
    void ReadSettings();
    // Shows a preview's names' plan and its notes.
    void ShowPreview(TRenameSession::TPreview preview);
    void UpdateSortControls() { ShowSortOrder(FSortControls, FSortOrder); }
    // Brings the list and its preview up to date with the disk and the
    // controls; what the confirmation should add about it.
    QString BringPreviewUpToDate(QObject* sender);
    // Whether the chosen operation reads `control`.
    bool OpReads(const QObject* control) const;
    void UpdateUndo();

    // The listing of a selection of files (FileSelection.cpp).
    std::optional<QStringList> FSelectionToList;   // OpenFiles' names, for the next load
    QString FFilterBeforeSelection;                 // the filter text the selection put aside
    // Lists `folder` for a reload: the selection to list, or the one listed
    // while it is still the folder, else every file the filter matches.
    void LoadListing(const QString& folder, const TPassProgress& progress, TListing listing);
    void ShowSelectionInFilter();
    // The filter was typed or picked: a selection gives way to the folder
    // through the filter; otherwise as a click on the tree.
    void cbbExtChange(QObject* sender);

    // The date and tag pages (MainformMeta.cpp).
    std::shared_ptr<TMetadataCache> FMetadata;
    void ConnectMetaPages();
    // Before a pass of the date or tag names (true at once for the other
    // operations): whether the pattern is fit for use, and the metadata of
    // every listed file is read (into FMetadata, off the GUI thread, with
    // the progress window). When not, says why, in a box before an apply,
    // on the status bar before a preview (whose column it empties), and the
    // pass must not run.
    bool MetaPassReady(bool apply);
    void ClearPreview();
};

extern TMainForm* MainForm;
