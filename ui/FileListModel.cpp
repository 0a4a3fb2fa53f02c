/*
 * Keeps names, previews, an optional plan, optional hand-set statuses and optional notes as
 * parallel lists indexed by row, and derives text, fonts, colours, icons and tooltips from them
 * only when data() is asked. A row's status comes from FStatus once any status was set by hand,
 * else from the plan, else it is RowPlain. Every setter reports its change through RowsChanged,
 * which between BeginUpdate and EndUpdate only widens a pending row range that EndUpdate then
 * emits once.
 */
#include "ui/FileListModel.h"

#include "platform/CodePage.h"
#include "engine/RenameTexts.h"
#include "ui/Skinctrldm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QIcon>
#include <QStyle>

namespace {

// A name as the list shows it: readable where its bytes are of another
// encoding, and with control characters as visible symbols, so that a
// newline cannot hide the rest of the name nor a tab pass for spaces.
// `odd`: whether there were such characters.
QString ShownName(const QString& name, bool* odd)
{
    // Decoding comes first, so the scan below sees the same characters the list would otherwise
    // show.
    QString shown = plat::DisplayFileName(name);
    *odd = false;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t c = shown[i].unicode();
        QString symbol;
        if (c == u'\t')
            symbol = QStringLiteral("\u21E5");                // ⇥
        else if (c < 0x20)
            symbol = QChar(char16_t(0x2400 + c));            // ␀ .. ␟, ␊ for a newline
        else if (c == 0x7F)
            symbol = QStringLiteral("\u2421");                // ␡
        else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F
                 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
            // Other line breaks, and the marks that turn text around (which
            // could make "exe.txt" look like "txt.exe").
            symbol = QStringLiteral("\u27E8U+%1\u27E9").arg(unsigned(c), 4, 16, QChar(u'0')).toUpper();
        if (symbol.isEmpty())
            continue;
        shown.replace(i, 1, symbol);
        // Skips the inserted symbol so it is not scanned again: a newline at i=3 becomes one
        // character and the loop moves to 4; a mark shown as the 8-character ⟨U+202E⟩ moves i by 7
        // before ++i.
        i += symbol.size() - 1;
        *odd = true;
    }
    return shown;
}

// The exact name, for a tooltip, where the list shows it otherwise.
QString ExactNameText(const QString& name)
{
    // The decoded name follows the translated lead-in, with its control characters left in place.
    return QCoreApplication::translate("FileListModel", "文件名含有控制字符，原样为：\n") + plat::DisplayFileName(name);
}

// Joins two tooltip parts with a newline, dropping an empty one so no blank line appears: ("",
// "b") gives "b", ("a", "b") gives "a\nb".
QString Joined(const QString& a, const QString& b)
{
    return a.isEmpty() ? b : b.isEmpty() ? a : a + u'\n' + b;
}

} // namespace

TFileListModel::TFileListModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void TFileListModel::Reset(const QStringList& names)
{
    beginResetModel();
    FNames = names;
    // Keeps the vector's memory from one reload to the next.
    FPreviews.clear();
    // One empty preview per name, so Preview(row) holds for every row.
    FPreviews.resize(names.size());
    // With statuses, notes and plan gone, Status() gives RowPlain for every row; a pending update
    // range is dropped because the reset already tells the view everything.
    FStatus.clear();
    FNotes.clear();
    FPlan = TRenamePlan();
    FFirstChanged = FLastChanged = -1;
    endResetModel();
}

void TFileListModel::SetPreview(int row, const QString& text)
{
    // Row must be a valid row; only the preview cell is reported.
    FPreviews[row] = text;
    RowChanged(row, ColPreview, ColPreview);
}

void TFileListModel::EditPreviews(const std::function<void(QStringList& previews)>& edit)
{
    edit(FPreviews);
    FPreviews.resize(FNames.size());   // a row without a preview shows none
    // An empty list has no range to report, as lastRow would be -1.
    if (!FNames.isEmpty())
        RowsChanged(0, int(FNames.size()) - 1, ColPreview, ColPreview);
}

int TFileListModel::Status(int row) const
{
    // Once any hand-set status exists, FStatus holds one per row and outranks the plan.
    if (!FStatus.isEmpty())
        return FStatus.at(row);
    if (FPlan.Rows.empty())
        return RowPlain;
    const TPlanRow& r = FPlan.Rows[std::size_t(row)];
    if (r.Refused())
        return RowRefused;
    // Any outcome other than Unchanged counts as renamed.
    return r.Outcome == TPlanOutcome::Unchanged ? RowUnchanged : RowRenamed;
}

void TFileListModel::SetStatus(int row, int status)
{
    // The first hand-set status copies every row's current status into FStatus, so the other rows
    // keep what they showed: with a plan of 3 rows, SetStatus(1, RowRefused) stores the plan's
    // statuses for rows 0 and 2 and RowRefused at 1.
    if (FStatus.isEmpty()) {
        QList<int> statuses(FNames.size());
        for (int i = 0; i < FNames.size(); ++i)
            statuses[i] = Status(i);
        FStatus = std::move(statuses);
    }
    FStatus[row] = status;
    // A status colours both cells, so every column of the row is reported.
    RowChanged(row, ColFileName, ColCount - 1);
}

void TFileListModel::SetPlan(TRenamePlan plan)
{
    // A plan whose row count differs from the list is dropped, keeping FPlan empty or one row per
    // name.
    if (plan.Rows.size() != std::size_t(FNames.size()))
        plan = TRenamePlan();
    // Nothing was marked and nothing will be, so no change is reported.
    if (plan.Rows.empty() && FPlan.Rows.empty() && FStatus.isEmpty())
        return;
    FPlan = std::move(plan);
    // A new plan discards hand-set statuses, which would otherwise still outrank it.
    FStatus.clear();
    if (!FNames.isEmpty())
        RowsChanged(0, int(FNames.size()) - 1, ColFileName, ColCount - 1);
}

QString TFileListModel::Reason(int row) const
{
    // Status() decides, so only a row it calls refused gets a reason; the rest get an empty string
    // and no tooltip part.
    if (Status(row) != RowRefused)
        return QString();
    return PlanReason(FPlan, row, FPreviews.at(row), FNames);
}

void TFileListModel::ClearMarks()
{
    // An empty plan also clears hand-set statuses, because SetPlan clears FStatus whenever
    // something was marked.
    SetPlan(TRenamePlan());
}

void TFileListModel::SetSortCaption(const QString& caption)
{
    // An unchanged caption emits nothing, so the header is not repainted needlessly.
    if (caption == FSortCaption)
        return;
    FSortCaption = caption;
    emit headerDataChanged(Qt::Horizontal, ColFileName, ColFileName);
}

void TFileListModel::SetNotes(QStringList notes)
{
    // Notes of the wrong count are taken as none, keeping FNotes empty or one per row.
    if (notes.size() != FNames.size())
        notes.clear();
    if (notes.isEmpty() && FNotes.isEmpty())
        return;
    FNotes = std::move(notes);
    // Only the preview column shows notes, as its tooltip and its mark.
    if (!FNames.isEmpty())
        RowsChanged(0, int(FNames.size()) - 1, ColPreview, ColPreview);
}

void TFileListModel::BeginUpdate()
{
    ++FUpdating;
}

void TFileListModel::EndUpdate()
{
    // Nested calls count: only the outermost EndUpdate emits, an unmatched EndUpdate at zero does
    // nothing, and nothing is emitted when no row changed meanwhile.
    if (FUpdating == 0 || --FUpdating > 0 || FFirstChanged < 0)
        return;
    // The pending range spans whole rows in every column, wider than some changes were.
    const QModelIndex first = index(FFirstChanged, ColFileName);
    const QModelIndex last = index(FLastChanged, ColCount - 1);
    FFirstChanged = FLastChanged = -1;
    emit dataChanged(first, last);
}

void TFileListModel::RowChanged(int row, int firstColumn, int lastColumn)
{
    RowsChanged(row, row, firstColumn, lastColumn);
}

void TFileListModel::RowsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    if (FUpdating > 0) {
        // Only rows are tracked: changes to row 5 and then rows 2..3 leave the pending range 2..5.
        FFirstChanged = FFirstChanged < 0 ? firstRow : std::min(FFirstChanged, firstRow);
        FLastChanged = std::max(FLastChanged, lastRow);
        return;
    }
    emit dataChanged(index(firstRow, firstColumn), index(lastRow, lastColumn));
}

int TFileListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(FNames.size());
}

int TFileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes of another model or out of range, so row lies within every list below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole: {
        bool odd = false;
        // Only the shown text is needed here; the flag matters to the tooltip.
        return ShownName(index.column() == ColFileName ? FNames.at(row) : FPreviews.at(row), &odd);
    }
    case Qt::FontRole: {
        // A name shown decoded from another encoding is in italics; a new
        // name that looks like the old one but is other bytes (the repair of
        // a legacy name) in bold, so that the change shows.
        const QString& name = index.column() == ColFileName ? FNames.at(row) : FPreviews.at(row);
        QFont font;
        if (plat::HasByteEscapes(name))
            font.setItalic(true);
        // Status is checked first, so an unchanged or refused row is never bold even when its
        // bytes differ.
        if (index.column() == ColPreview && Status(row) == RowRenamed && name != FNames.at(row)
            && plat::DisplayFileName(name) == plat::DisplayFileName(FNames.at(row)))
            font.setBold(true);
        // A font with nothing set gives no value, so the view keeps its own font rather than a
        // default QFont.
        return font.resolveMask() != 0 ? QVariant(font) : QVariant();
    }
    case StatusRole:
        return Status(row);
    case Qt::ForegroundRole:
        switch (Status(row)) {
        case RowRefused:
            return TSkinCtrlModule::RefusedTextColor();
        case RowUnchanged:
            // Only the new name is dimmed: a list of files kept as they are is no disabled list.
            return index.column() == ColPreview ? QVariant(TSkinCtrlModule::DimTextColor()) : QVariant();
        default:
            return QVariant();
        }
    case Qt::BackgroundRole:
        return Status(row) == RowRefused ? QVariant(TSkinCtrlModule::RefusedBackColor()) : QVariant();
    case Qt::DecorationRole:
        if (index.column() == ColPreview && !Note(row).isEmpty()) {
            // The icon is made once, on first use; FNoteMark is mutable because data() is const.
            if (FNoteMark.isNull())
                FNoteMark = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
            return FNoteMark;
        }
        return QVariant();
    case Qt::ToolTipRole: {
        const QString& name = index.column() == ColFileName ? FNames.at(row) : FPreviews.at(row);
        // The preview cell's tip is the refusal reason followed by the note; the name cell's tip
        // comes from ForeignNameText.
        QString tip = index.column() == ColPreview ? Joined(Reason(row), Note(row)) : ForeignNameText(name);
        bool odd = false;
        // ShownName runs only for its flag: a name it shows otherwise gets its exact form appended
        // to the tip.
        ShownName(name, &odd);
        if (odd)
            tip = Joined(tip, ExactNameText(name));
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default:
        return QVariant();
    }
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case ColFileName:
        // The caption is appended in parentheses only when one is set.
        return FSortCaption.isEmpty() ? QCoreApplication::translate("FileListModel", "文件名") : QCoreApplication::translate("FileListModel", "文件名（%1）").arg(FSortCaption);
    case ColPreview:
        return QCoreApplication::translate("FileListModel", "预览");
    default:
        return QVariant();
    }
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows can be selected but not edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
