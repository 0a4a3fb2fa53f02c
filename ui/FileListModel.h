#pragma once

#include "engine/RenamePlan.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

// Rows of the file list: the file name and the preview of its new name, one
// row per entry of the listed folder, in the folder's order. Plain vectors,
// no object per row, so that a folder of 100,000 files stays cheap. A row
// also carries a status that marks it in the view: refused rows in the
// warning colour with their reason as the preview cell's tooltip, the preview
// cell of unchanged rows dimmed. The statuses come from the plan of the last preview, kept as
// the planner gave it; colours and reasons are worked out only for the rows
// the view asks about.
class TFileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { ColFileName, ColPreview, ColCount };
    enum TRole { StatusRole = Qt::UserRole + 1 };
    enum TRowStatus { RowPlain, RowRenamed, RowUnchanged, RowRefused };

    explicit TFileListModel(QObject* parent = nullptr);

    // Replaces every row; the previews start empty, the statuses RowPlain.
    void Reset(const QStringList& names);

    QString FileName(int row) const { return FNames.at(row); }
    const QStringList& FileNames() const { return FNames; }
    QString Preview(int row) const { return FPreviews.at(row); }
    const QStringList& Previews() const { return FPreviews; }
    void SetPreview(int row, const QString& text);
    // Lets `edit` change the previews in place, one per row, as a preview
    // pass fills them in; the column is reported changed once.
    void EditPreviews(const std::function<void(QStringList& previews)>& edit);
    int Status(int row) const;
    // Overrides the plan's status of one row.
    void SetStatus(int row, int status);
    // The outcome of each row's preview, one per row.
    void SetPlan(TRenamePlan plan);
    // The plan shown: no rows when the preview named nothing.
    const TRenamePlan& Plan() const { return FPlan; }
    // Why the plan refuses the row ("" when it does not): the preview
    // cell's tooltip.
    QString Reason(int row) const;
    // Every row back to RowPlain.
    void ClearMarks();
    // Why the operation left each row its name (a photo without a date, a
    // song without the tag), one per row, or none: the preview cell's
    // tooltip, and a mark in it. A reset forgets them.
    void SetNotes(QStringList notes);
    QString Note(int row) const { return FNotes.value(row); }

    // Said after the name column's caption, for an order that is not by
    // name ("文件名（修改时间）"); "" for none.
    void SetSortCaption(const QString& caption);

    // Between these, changed rows are reported once, as one range, at the end.
    void BeginUpdate();
    void EndUpdate();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList FNames;
    QStringList FPreviews;
    TRenamePlan FPlan;             // no rows, or one per row
    QList<int> FStatus;            // empty until a status is set by hand
    QString FSortCaption;
    QStringList FNotes;            // none, or one per row
    mutable QIcon FNoteMark;       // made when first shown
    int FUpdating = 0;
    int FFirstChanged = -1;
    int FLastChanged = -1;

    void RowChanged(int row, int firstColumn, int lastColumn);
    void RowsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn);
};
