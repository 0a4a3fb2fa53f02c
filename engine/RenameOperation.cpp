/*
 * Turns one chosen rename operation and its settings into a new name for each entry, renaming the
 * file when asked. Start resets the numbering counter and the row cursor, and Step then dispatches
 * on Code once per entry, in list order. Date and tag names are worked out for all rows at once by
 * Prepare, which reads metadata and can make clashing bases distinct; PreparedStep then hands them
 * out row by row. Numbering builds its text in a reused buffer and advances a counter that wraps.
 */
#include "engine/RenameOperation.h"

#include "engine/DistinctNames.h"
#include "engine/Renamefile.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <iterator>

void TRenameOperation::Start()
{
    // Needed before each pass: preview and apply walk the same rows and must give them the same
    // numbers and prepared names.
    FNumber = Settings.NumberStart;
    FRow = 0;
}

void TRenameOperation::Prepare(const TRenameFiles& files, const TRowOrder& order)
{
    FPrepared.clear();
    // For other operations, or without a metadata source, FPrepared stays empty, so every later
    // PreparedStep gives an unnamed step.
    if (!NeedsPreparing() || !Metadata)
        return;
    const TRenameSettings& s = Settings;
    const bool tags = Code == opTagName;
    const plat::TFileSystemRules& rules = files.Rules().FileSystem;
    // A pattern that cannot be used leaves every name as it is, and nothing is read.
    const QString patternError = tags ? TagPatternError(s.TagPattern) : DatePatternError(s.DatePattern);
    const int count = files.GetCount();
    FPrepared.reserve(std::size_t(count));
    QStringList oldNames, bases, exts;
    oldNames.reserve(count);
    bases.reserve(count);
    exts.reserve(count);
    for (int row = 0; row < count; ++row) {
        // Rows follow the display order through EntryOfRow, so row + 1 given to MakeDateName is
        // the row's place as shown.
        const TRenameFile* entry = files.GetItem(EntryOfRow(order, row));
        const QStringView oldBase = entry->BaseName();
        TMadeName made{oldBase.toString(), patternError};
        if (patternError.isEmpty()) {
            const TFileMetadata meta = Metadata->Read(entry->FullName());
            if (tags) {
                made = MakeTagName(s.TagPattern, meta, oldBase, entry->ExtName, rules);
            } else if (const TChosenDate date = ChooseDate(meta, s.DateSource); date.Reason.isEmpty()) {
                made = MakeDateName(s.DatePattern, date.Date, oldBase, row + 1, entry->ExtName, rules);
            } else {
                // A date that cannot be chosen keeps the old base, with the chooser's reason.
                made = {oldBase.toString(), date.Reason};
            }
        }
        // The three lists stay parallel by row, as MakeNamesDistinct needs; a row with a reason
        // still takes part under its unchanged base.
        oldNames.append(entry->FileName);
        bases.append(std::move(made.Base));
        exts.append(entry->ExtName);
        // Base is left empty here and filled from the distinct list below.
        FPrepared.push_back({entry, QString(), std::move(made.Reason)});
    }
    // Two photos of the same second would want one name: the plan refuses
    // the second, unless it is given a number here.
    if (s.MakeDistinct)
        bases = MakeNamesDistinct(oldNames, bases, exts, files.OtherNames(), files.Rules().CaseInsensitive, rules);
    for (int row = 0; row < count; ++row)
        FPrepared[std::size_t(row)].Base = std::move(bases[row]);
}

TRenameStep TRenameOperation::PreparedStep(TRenameFile& entry, bool rename)
{
    TRenameStep step;
    // FRow advances on every call, matched or not, so one mismatched entry does not shift the rows
    // after it.
    const std::size_t row = FRow++;
    // A pass over other rows than those prepared names nothing.
    if (row >= FPrepared.size() || FPrepared[row].Entry != &entry)
        return step;
    const TPrepared& p = FPrepared[row];
    step.Named = true;
    // A row with a reason counts as named but keeps its current file name and is not renamed.
    if (!p.Reason.isEmpty()) {
        step.Name = entry.FileName;
        step.Reason = p.Reason;
        return step;
    }
    step.Name = entry.NewBaseName(p.Base, rename, step.Failed);
    return step;
}

TRenameStep TRenameOperation::Step(TRenameFile& entry, bool rename)
{
    const TRenameSettings& s = Settings;
    TRenameStep step;
    step.Named = true;
    bool& failed = step.Failed;
    // A code without a case, opNone and the unused values among them, gives an unnamed step.
    switch (Code) {
    case opBaseNameUpper:
        step.Name = entry.BaseNameUpper(rename, failed);
        break;
    case opBaseNameFirstUpper:
        step.Name = entry.BaseNameFirstUpper(rename, failed);
        break;
    case opBaseNameLower:
        step.Name = entry.BaseNameLower(rename, failed);
        break;
    case opExtNameUpper:
        step.Name = entry.ExtNameUpper(rename, failed);
        break;
    case opExtNameLower:
        step.Name = entry.ExtNameLower(rename, failed);
        break;
    case opNewExtName:
        step.Name = entry.NewExtName(s.NewExt, rename, failed);
        break;
    case opReplace:
        step.Name = entry.ReplaceString(s.Find, s.Replace, rename, failed);
        break;
    case opRemoveString:
        step.Name = entry.RemoveString(s.Remove, rename, failed);
        break;
    case opRemoveStringExt:
        step.Name = entry.RemoveStringExt(s.RemoveFirst, s.RemoveCount, rename, failed);
        break;
    case opNumber:
        return Number(entry, rename);
    case opInsert:
        step.Name = entry.InsertString(s.Insert, s.InsertPos, rename, failed);
        break;
    case opConvertNames:
        step.Name = entry.ConvertLegacyName(rename, failed);
        break;
    case opDateName:
    case opTagName:
        return PreparedStep(entry, rename);
    default:
        step.Named = false;
        break;
    }
    return step;
}

TRenameStep TRenameOperation::Number(TRenameFile& entry, bool rename)
{
    const TRenameSettings& s = Settings;
    // The name's text made in one string whose room serves every row: this
    // runs once per row of every numbering preview.
    char digits[16];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), FNumber).ptr;   // qint32 always fits
    const qsizetype length = end - digits;
    // A width of zero or below adds no padding.
    const qsizetype width = std::min(s.NumberWidth, MaxNumberWidth);
    QString& text = FNumberText;
    // resize(0) keeps the buffer's room for the next row.
    text.resize(0);
    text += s.NumberPrefix;
    if (length < width)
        text.resize(text.size() + width - length, u'0');   // in front of the sign too
    text += QLatin1StringView(digits, length);
    text += s.NumberSuffix;
    TRenameStep step;
    step.Named = true;
    switch (s.NumberTarget) {
    case TRenameSettings::NumberBaseName:
        step.Name = entry.NewBaseName(text, rename, step.Failed);
        break;
    case TRenameSettings::NumberExtName:
        // The extension target gets its dot here.
        step.Name = entry.NewExtName(u'.' + text, rename, step.Failed);
        break;
    default:
        step.Named = false;
        break;
    }
    // Every entry counts, named or not; the counter wraps around at the ends
    // of the 32-bit range instead of overflowing.
    FNumber = static_cast<qint32>(static_cast<quint32>(FNumber) + static_cast<quint32>(s.NumberStep));
    return step;
}
