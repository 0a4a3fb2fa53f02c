#include "engine/RenameOperation.h"

#include "engine/Renamefile.h"

#include <algorithm>

void TRenameOperation::Start()
{
    FNumber = Settings.NumberStart;
}

TRenameStep TRenameOperation::Step(TRenameFile& entry, bool rename)
{
    const TRenameSettings& s = Settings;
    TRenameStep step;
    step.Named = true;
    bool& failed = step.Failed;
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
    default:
        step.Named = false;
        break;
    }
    return step;
}

TRenameStep TRenameOperation::Number(TRenameFile& entry, bool rename)
{
    const TRenameSettings& s = Settings;
    QString number = QString::number(FNumber);
    const int width = std::min(s.NumberWidth, MaxNumberWidth);
    if (number.size() < width)
        number.prepend(QString(width - number.size(), u'0'));   // in front of the sign too

    const QString text = s.NumberPrefix + number + s.NumberSuffix;
    TRenameStep step;
    step.Named = true;
    switch (s.NumberTarget) {
    case TRenameSettings::NumberBaseName:
        step.Name = entry.NewBaseName(text, rename, step.Failed);
        break;
    case TRenameSettings::NumberExtName:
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
