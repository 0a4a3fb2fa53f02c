/*
 * Turns rename-pass data into translated user text, all under the "RenameTexts" translation
 * context: status counts, operation descriptions, reasons the plan refuses a row, errno values
 * from a rename or undo, and a tooltip for names outside the system encoding. PlanReason
 * dispatches on a plan row's outcome to TakenText, InvalidNameText or RenameErrorReason.
 * RenameErrorText and UndoFailureText each handle EEXIST themselves and otherwise fall back to
 * RenameErrorReason. The functions keep no state of their own; each result comes from its
 * arguments, the translation lookup and the plat helpers.
 */
#include "engine/RenameTexts.h"

#include "platform/CodePage.h"
#include "platform/FileRename.h"
#include "platform/FileSystem.h"

#include <cerrno>

#include <QCoreApplication>

// The counts fill %1 to %3 in order, and Refused rows are the ones the text calls conflicts.
QString PlanStatusText(const TPlanCounts& counts)
{
    return QCoreApplication::translate("RenameTexts", "将重命名 %1 个文件，%2 个未改变，%3 个冲突")
        .arg(counts.Renamed)
        .arg(counts.Unchanged)
        .arg(counts.Refused);
}

QString ApplyStatusText(int renamed, int failed)
{
    return QCoreApplication::translate("RenameTexts", "已重命名 %1 个文件，%2 个失败").arg(renamed).arg(failed);
}

QString UndoStatusText(int restored, int failed)
{
    return QCoreApplication::translate("RenameTexts", "已恢复 %1 个文件，%2 个失败").arg(restored).arg(failed);
}

// Each operation code has one text, and a code not handled here yields an empty string.
QString OperationText(const TRenameOperation& operation)
{
    const TRenameSettings& s = operation.Settings;
    switch (operation.Code) {
    case TRenameOperation::opBaseNameUpper: return QCoreApplication::translate("RenameTexts", "主文件名全部大写");
    case TRenameOperation::opBaseNameFirstUpper: return QCoreApplication::translate("RenameTexts", "主文件名首字母大写");
    case TRenameOperation::opBaseNameLower: return QCoreApplication::translate("RenameTexts", "主文件名全部小写");
    case TRenameOperation::opExtNameUpper: return QCoreApplication::translate("RenameTexts", "扩展名全部大写");
    case TRenameOperation::opExtNameLower: return QCoreApplication::translate("RenameTexts", "扩展名全部小写");
    case TRenameOperation::opNewExtName: return QCoreApplication::translate("RenameTexts", "新扩展名“%1”").arg(s.NewExt);
    // The two-argument arg fills both markers in one pass, so a Find value that itself contains
    // "%2" is not replaced again by Replace.
    case TRenameOperation::opReplace: return QCoreApplication::translate("RenameTexts", "替换“%1”为“%2”").arg(s.Find, s.Replace);
    case TRenameOperation::opRemoveString: return QCoreApplication::translate("RenameTexts", "删除字符串“%1”").arg(s.Remove);
    case TRenameOperation::opRemoveStringExt:
        return QCoreApplication::translate("RenameTexts", "删除第 %1 个字符起的 %2 个字符").arg(s.RemoveFirst).arg(s.RemoveCount);
    case TRenameOperation::opNumber:
        // The fifth marker is empty when both prefix and suffix are empty; otherwise it shows them
        // around "#", e.g. prefix "IMG_" and empty suffix give "，“IMG_#”".
        return QCoreApplication::translate("RenameTexts", "序号（%1，从 %2 起，增量 %3，%4 位%5）")
            .arg(s.NumberTarget == TRenameSettings::NumberExtName ? QCoreApplication::translate("RenameTexts", "扩展名") : QCoreApplication::translate("RenameTexts", "主文件名"))
            .arg(s.NumberStart)
            .arg(s.NumberStep)
            .arg(s.NumberWidth)
            .arg(s.NumberPrefix.isEmpty() && s.NumberSuffix.isEmpty()
                     ? QString()
                     : QCoreApplication::translate("RenameTexts", "，“%1#%2”").arg(s.NumberPrefix, s.NumberSuffix));
    case TRenameOperation::opInsert: return QCoreApplication::translate("RenameTexts", "在第 %1 个字符处添加“%2”").arg(s.InsertPos).arg(s.Insert);
    case TRenameOperation::opConvertNames:
        // The codeset name from AnsiCodeset is read as Latin-1 text.
        return QCoreApplication::translate("RenameTexts", "转换文件名为 %1").arg(QString::fromLatin1(plat::AnsiCodeset()));
    default: return QString();
    }
}

namespace {

// Used both for a target the plan found taken and for EEXIST at rename time; callers pass the
// holder already in display form.
QString TakenText(const QString& holder)
{
    return QCoreApplication::translate("RenameTexts", "“%1”已存在，不会覆盖它").arg(holder);
}

// What is wrong with `name` as the new name of `original` on a file
// system with `rules`.
QString InvalidNameText(const QString& name, const QString& original, const plat::TFileSystemRules& rules)
{
    using plat::TNameRefusal;
    // CheckFileName also gets the file's current name, and its verdict alone picks the text; any
    // refusal not listed here gets the generic "invalid name" text.
    switch (plat::CheckFileName(name, rules, original)) {
    case TNameRefusal::Empty:
        return QCoreApplication::translate("RenameTexts", "新文件名为空");
    case TNameRefusal::DotName:
        return QCoreApplication::translate("RenameTexts", "新文件名不能是“%1”").arg(name);
    case TNameRefusal::Slash:
        return QCoreApplication::translate("RenameTexts", "新文件名不能含有“/”");
    case TNameRefusal::Nul:
        return QCoreApplication::translate("RenameTexts", "新文件名不能含有空字符");
    case TNameRefusal::BrokenCharacter:
        return QCoreApplication::translate("RenameTexts", "新文件名含有被截断的半个字符");
    case TNameRefusal::Unencodable:
        return QCoreApplication::translate("RenameTexts", "新文件名含有系统编码无法表示的字符");
    case TNameRefusal::ForbiddenCharacter: {
        // The offending character is looked up again here, and anything below 0x20 is named as a
        // control character because it would not display.
        const QChar c = plat::ForbiddenCharacterIn(name, rules);
        const QString shown = c.unicode() < 0x20 ? QCoreApplication::translate("RenameTexts", "控制字符") : QCoreApplication::translate("RenameTexts", "“%1”").arg(c);
        return QCoreApplication::translate("RenameTexts", "%1 文件系统不允许文件名含有%2").arg(rules.Type, shown);
    }
    case TNameRefusal::TrailingDotOrSpace:
        return QCoreApplication::translate("RenameTexts", "%1 文件系统不允许文件名以点或空格结尾").arg(rules.Type);
    case TNameRefusal::ReservedName:
        return QCoreApplication::translate("RenameTexts", "%1 文件系统不允许使用设备名作文件名").arg(rules.Type);
    case TNameRefusal::NotAscii:
        return QCoreApplication::translate("RenameTexts", "%1 文件系统只接受英文字母、数字和符号组成的文件名").arg(rules.Type);
    case TNameRefusal::TooLong:
        // The file system type gets a trailing space only when it is non-empty. The unit follows
        // LengthInUtf16: with MaxNameLength 255 and LengthInUtf16 true, the limit reads as 255
        // UTF-16 code units, and the name's own length comes from NameLength under the same rules.
        return QCoreApplication::translate("RenameTexts", "新文件名过长（%1最多 %2 %3，此名 %4）")
            .arg(rules.Type.isEmpty() ? QString() : rules.Type + u' ')
            .arg(rules.MaxNameLength)
            .arg(rules.LengthInUtf16 ? QCoreApplication::translate("RenameTexts", "个字符单位") : QCoreApplication::translate("RenameTexts", "字节"))
            .arg(plat::NameLength(name, rules));
    default:
        return QCoreApplication::translate("RenameTexts", "新文件名无效");
    }
}

} // namespace

// A row outside plan.Rows, or an outcome with no refusal text, gives an empty string.
QString PlanReason(const TRenamePlan& plan, int row, const QString& newName, const QStringList& fileNames)
{
    if (row < 0 || std::size_t(row) >= plan.Rows.size())
        return QString();
    const TPlanRow& r = plan.Rows[std::size_t(row)];
    switch (r.Outcome) {
    case TPlanOutcome::TargetTaken:
        return TakenText(plat::DisplayFileName(plan.HolderName(r)));
    case TPlanOutcome::Duplicate:
        return QCoreApplication::translate("RenameTexts", "与第 %1 行“%2”的新文件名重复")
            .arg(r.Holder + 1)
            .arg(plat::DisplayFileName(fileNames.value(r.Holder)));
    case TPlanOutcome::InvalidName:
        return InvalidNameText(newName, fileNames.value(row), plan.Rules);
    case TPlanOutcome::ReadOnly:
        // ReadOnly and NoPermission reuse the errno texts, so a refusal foreseen by the plan reads
        // the same as one the disk returns.
        return RenameErrorReason(EROFS);
    case TPlanOutcome::NoPermission:
        return RenameErrorReason(EACCES);
    case TPlanOutcome::NoRoom:
        // A FixedFolderEntries of zero or less means the folder has no fixed entry limit, so the
        // text blames free clusters; otherwise it quotes the root folder's entry limit.
        if (plan.Rules.FixedFolderEntries <= 0)
            return QCoreApplication::translate("RenameTexts", "文件夹已满：%1 的卷上没有足够的空闲簇，文件夹无法再变大，长文件名每 13 个字符占一项")
                .arg(plan.Rules.Type);
        return QCoreApplication::translate("RenameTexts", "文件夹已满：%1 的根文件夹最多 %2 个目录项，长文件名每 13 个字符占一项")
            .arg(plan.Rules.Type)
            .arg(plan.Rules.FixedFolderEntries);
    default:
        return QString();
    }
}

// An error of 0 gives an empty string. Errno values that mean the same thing to the user share one
// text, and any value not listed falls through to the system's text from plat::ErrorText.
QString RenameErrorReason(int err)
{
    switch (err) {
    case 0:
        return QString();
    case EEXIST:
    case ENOTEMPTY:
        return QCoreApplication::translate("RenameTexts", "目标文件名已被占用");
    case ENOENT:
        return QCoreApplication::translate("RenameTexts", "文件已不存在（可能已被移动或删除）");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("RenameTexts", "没有权限");
    case EROFS:
        return QCoreApplication::translate("RenameTexts", "文件系统为只读");
    case ENAMETOOLONG:
        return QCoreApplication::translate("RenameTexts", "文件名过长");
    case EINVAL:
        return QCoreApplication::translate("RenameTexts", "文件名无效或文件系统不接受");
    case EILSEQ:
        return QCoreApplication::translate("RenameTexts", "文件名含有不完整或无法表示的字符");
    case EBUSY:
    case ETXTBSY:
        return QCoreApplication::translate("RenameTexts", "文件正被占用");
    case ENOSPC:
    case EDQUOT:
        return QCoreApplication::translate("RenameTexts", "磁盘或文件夹已满");
    case EIO:
        return QCoreApplication::translate("RenameTexts", "读写错误");
    case EXDEV:
        return QCoreApplication::translate("RenameTexts", "不在同一文件系统上");
    case ENOTDIR:
        return QCoreApplication::translate("RenameTexts", "路径中的某一级不是文件夹");
    case EISDIR:
        return QCoreApplication::translate("RenameTexts", "目标是一个文件夹");
    case ELOOP:
        return QCoreApplication::translate("RenameTexts", "符号链接层数过多");
    case ENOMEM:
        return QCoreApplication::translate("RenameTexts", "内存不足");
    case EMLINK:
        return QCoreApplication::translate("RenameTexts", "链接数过多");
    case ESTALE:
    case ENOTCONN:
    case ECONNABORTED:
    case ENODEV:
        return QCoreApplication::translate("RenameTexts", "文件系统已不可用（可能已被卸载）");
    default:
        return plat::ErrorText(err);
    }
}

QString RenameErrorText(int err, const QString& newName)
{
    // At rename time EEXIST means some file now holds the new name, so that name is quoted in
    // display form.
    if (err == EEXIST)
        return TakenText(plat::DisplayFileName(newName));
    return RenameErrorReason(err);
}

QString UndoFailureText(const TRenameJournal::TFailure& failure)
{
    // During undo, EEXIST means the old name is now held by another file, which is not the same
    // text RenameErrorReason would give.
    if (failure.Error == EEXIST)
        return QCoreApplication::translate("RenameTexts", "原来的文件名已被另一个文件占用，不会覆盖它");
    return RenameErrorReason(failure.Error);
}

QString ForeignNameText(const QString& name)
{
    // Only names with byte escapes get a tooltip. A non-null LegacyFileName result chooses the
    // text about showing the name in the legacy encoding; otherwise the text explains the \xHH
    // escapes.
    if (!plat::HasByteEscapes(name))
        return QString();
    const QString codeset = QString::fromLatin1(plat::AnsiCodeset());
    if (!plat::LegacyFileName(name).isNull())
        return QCoreApplication::translate("RenameTexts", "此文件名不是系统编码（%1），按 GB18030 显示").arg(codeset);
    return QCoreApplication::translate("RenameTexts", "此文件名不是系统编码（%1），无法识别的字节显示为 \\xHH").arg(codeset);
}
