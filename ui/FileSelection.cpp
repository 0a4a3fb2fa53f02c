// The main window listing a selection of a folder's files, as a file
// manager passes the files its user picked: only they are rows, the filter
// box says so, and a reload, Apply and Undo keep them.
#include "ui/Mainformfm.h"

#include "ui/DirTree.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <utility>

bool TMainForm::OpenFiles(const QString& folder, const QStringList& names)
{
    if (!tvDirTree->RevealPath(folder))
        return false;
    FSelectionToList = names;
    btnRefreshClick(tvDirTree);
    return true;
}

void TMainForm::LoadListing(const QString& folder, const TPassProgress& progress, TListing listing)
{
    // A selection is of one folder: the tree's folder stays the one listed
    // until the user picks another.
    std::optional<QStringList> only = std::exchange(FSelectionToList, std::nullopt);
    if (!only && FSession.Selected() && folder == FSession.Folder())
        only = FSession.Selection();
    if (only) {
        FSession.LoadSelected(folder, *only, progress);
    } else {
        // The filter the selection put aside comes back, unless the user
        // has typed another one since.
        if (cbbExt->currentText().isEmpty() && !FFilterBeforeSelection.isEmpty()) {
            const QSignalBlocker quiet(cbbExt);
            cbbExt->setEditText(FFilterBeforeSelection);
        }
        FFilterBeforeSelection.clear();
        FSession.Load(folder, u'/' + cbbExt->currentText(), progress, listing);
    }
    ShowSelectionInFilter();
}

void TMainForm::ShowSelectionInFilter()
{
    QLineEdit* edit = cbbExt->lineEdit();
    if (!FSession.Selected()) {
        edit->setPlaceholderText(QString());
        cbbExt->setToolTip(QString());
        if (lblSelection)
            lblSelection->hide();
        return;
    }
    // The filter does not choose these rows: its box is empty while they
    // are listed, and says what they are instead.
    if (!cbbExt->currentText().isEmpty()) {
        FFilterBeforeSelection = cbbExt->currentText();
        const QSignalBlocker quiet(cbbExt);
        cbbExt->setEditText(QString());
    }
    const QString text = tr("已选 %1 个文件").arg(FSession.Count());
    edit->setPlaceholderText(text);
    cbbExt->setToolTip(text + tr("。输入或选择过滤条件，或选择其他文件夹，即列出文件夹中的全部文件。"));
    // The box is too narrow for the whole note: it is said again beside it,
    // in the free room under the banner.
    if (!lblSelection) {
        lblSelection = new QLabel(cbbExt->parentWidget());
        lblSelection->setObjectName(QStringLiteral("lblSelection"));
        lblSelection->move(cbbExt->geometry().right() + 8, cbbExt->y() + 3);
    }
    lblSelection->setText(text);
    lblSelection->setToolTip(cbbExt->toolTip());
    lblSelection->adjustSize();
    lblSelection->show();
}

void TMainForm::cbbExtChange(QObject* sender)
{
    if (FSession.Selected()) {
        FSession.ForgetSelection();
        FFilterBeforeSelection.clear();
        btnRefreshClick(sender);
        return;
    }
    tvDirTreeClick(sender);
}
