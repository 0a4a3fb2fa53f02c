/*
 * Turns the arguments into a request, then prints help, lists the rename history, undoes one
 * recorded pass, recovers interrupted passes, or renames the files of one folder. Parse throws
 * TUsageError on any bad argument, and RunCommandLine turns that into exit status 2. A rename runs
 * in steps: load the listing, sort if asked, read file metadata if the operation needs it, preview
 * the plan, then apply it or only print it. Each long step reports through a progress callback on
 * stderr that also returns false after SIGINT or SIGTERM. Per-file results go to stdout as
 * tab-separated lines with escaped fields; summaries and errors go to stderr.
 */
#include "cli/CommandLine.h"

#include "engine/ListSorter.h"
#include "engine/MetaNames.h"
#include "engine/MetadataBatch.h"
#include "engine/MetadataCache.h"
#include "engine/PassHistory.h"
#include "engine/RenameSession.h"
#include "engine/RenameTexts.h"
#include "engine/SortOrder.h"
#include "platform/CodePage.h"
#include "platform/FileRename.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// The context of the command line's texts in the translations.
struct CommandLine {
    // Gives CommandLine a static tr(), so every message in this file is translated under this one
    // context.
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// Thrown by Parse for any argument error; RunCommandLine prints Message and returns 2.
struct TUsageError {
    QString Message;
};

// What the arguments ask for.
struct TRequest {
    // Rename is the default, and the only command that takes an operation, a folder and pass
    // options.
    enum TCommand { Rename, History, Undo, Recover };
    TCommand Command = Rename;
    // Kept only to name the option in error messages, e.g. when two commands are given.
    QString CommandOption;     // the option that chose a command other than Rename
    // The raw text after --undo; RunUndo checks it with IsPassId before looking it up.
    QString UndoId;
    // Accepted only together with --recover; Parse throws otherwise.
    bool Yes = false;
    // When set, Parse returns before its final checks, but errors thrown inside the loop, such as
    // an unknown option, still win.
    bool Help = false;
    // Code comes from OperationOptions; Settings is filled by the operation's own values and by
    // the modifiers.
    TRenameOperation Operation;
    QString OperationOption;   // the option that chose the operation
    QString Folder;
    // Parse compares Filter against this default to tell whether --filter was given to a history
    // command.
    QString Filter = QStringLiteral("*.*");
    // Left at TSortOrder{}, Run keeps the folder search order and does not sort at all.
    TSortOrder Sort;
    TListing Listing;   // --to-utf8: subfolders and hidden names too
    bool DryRun = false;
};

// One option that chooses an operation, and the operation it chooses.
struct TOperationOption {
    const char* Name;
    TRenameOperation::TCode Code;
};

// Parse compares each argument with every entry; the values an operation takes are read right
// after it by the switch in Parse.
constexpr TOperationOption OperationOptions[] = {
    {"--upper-base", TRenameOperation::opBaseNameUpper},
    {"--lower-base", TRenameOperation::opBaseNameLower},
    {"--first-upper", TRenameOperation::opBaseNameFirstUpper},
    {"--upper-ext", TRenameOperation::opExtNameUpper},
    {"--lower-ext", TRenameOperation::opExtNameLower},
    {"--new-ext", TRenameOperation::opNewExtName},
    {"--replace", TRenameOperation::opReplace},
    {"--number", TRenameOperation::opNumber},
    {"--remove", TRenameOperation::opRemoveString},
    {"--remove-range", TRenameOperation::opRemoveStringExt},
    {"--insert", TRenameOperation::opInsert},
    {"--to-utf8", TRenameOperation::opConvertNames},
    {"--date", TRenameOperation::opDateName},
    {"--tags", TRenameOperation::opTagName},
};

// Options that only mean something with one operation, or two.
struct TModifier {
    // A modifier is accepted when the chosen operation equals Code or Also.
    const char* Name;
    TRenameOperation::TCode Code;
    TRenameOperation::TCode Also = TRenameOperation::opNone;
};

// --no-dedupe is the only entry with a second operation, so it fits both --date and --tags.
constexpr TModifier Modifiers[] = {
    {"--start", TRenameOperation::opNumber},  {"--step", TRenameOperation::opNumber},
    {"--digits", TRenameOperation::opNumber}, {"--prefix", TRenameOperation::opNumber},
    {"--suffix", TRenameOperation::opNumber}, {"--on-ext", TRenameOperation::opNumber},
    {"--at", TRenameOperation::opInsert},     {"--date-source", TRenameOperation::opDateName},
    {"--no-dedupe", TRenameOperation::opDateName, TRenameOperation::opTagName},
    {"--include-folders", TRenameOperation::opConvertNames},
    {"--include-hidden", TRenameOperation::opConvertNames},
};

struct TDateSourceName {
    const char* Name;
    TDateSource Source;
};

// The names --date-source accepts, matched exactly.
constexpr TDateSourceName DateSources[] = {
    {"taken", TDateSource::Taken},
    {"mtime", TDateSource::Modified},
    {"taken-or-mtime", TDateSource::TakenOrModified},
};

// The result words, history states and exit statuses listed here are the ones Run, StateWord,
// RestoreWord and PrintRestore produce, so a change there must change this text too.
QString HelpText()
{
    return CommandLine::tr("用法：\n"
              "  ralvinor [文件夹]                    打开窗口，可带一个文件夹或几个文件\n"
              "  ralvinor 操作 [选项] 文件夹          不开窗口，重命名文件夹中的文件\n"
              "\n"
              "操作（只选一个）：\n"
              "  --upper-base                主文件名全部大写\n"
              "  --lower-base                主文件名全部小写\n"
              "  --first-upper               主文件名首字母大写\n"
              "  --upper-ext                 扩展名全部大写\n"
              "  --lower-ext                 扩展名全部小写\n"
              "  --new-ext EXT               换成新扩展名\n"
              "  --replace FIND REPLACE      把 FIND 替换为 REPLACE\n"
              "  --number                    主文件名换成序号，可加：\n"
              "      --start N  开始（默认 1）   --step N  增量（默认 1）   --digits N  位数（默认 1）\n"
              "      --prefix S  前缀   --suffix S  后缀   --on-ext  序号作扩展名\n"
              "  --remove S                  删除字符串 S\n"
              "  --remove-range FIRST COUNT  从第 FIRST 个字符起删除 COUNT 个字符\n"
              "  --insert S [--at POS]       在第 POS 个字符处（默认 1）添加字符串 S\n"
              "  --to-utf8                   把 GB18030 编码的文件名转换为 UTF-8，可加：\n"
              "      --include-folders  子文件夹的名称也转换（不进入子文件夹）\n"
              "      --include-hidden   以“.”开头的隐藏文件也转换\n"
              "  --date PATTERN              主文件名换成日期，PATTERN 用 Qt 的日期格式，例如 yyyyMMdd_HHmmss；\n"
              "                              可含 {原文件名} 和 {序号}（{序号:3} 补足 3 位），可加：\n"
              "      --date-source SOURCE  taken（拍摄日期）、mtime（修改时间）、\n"
              "                            taken-or-mtime（拍摄日期，没有时用修改时间，默认）\n"
              "  --tags PATTERN              主文件名换成标签，例如 \"{艺术家} - {标题}\"、\"{音轨:2} {标题}\"；\n"
              "                              字段：{艺术家} {标题} {专辑} {音轨} {年份} {相机型号} {镜头} {原文件名}\n"
              "  --no-dedupe                 （--date、--tags）重名时不添加序号 _1、_2……，而是不重命名\n"
              "\n"
              "选项：\n"
              "  --filter MASK               文件过滤（通配符，默认 *.*）\n"
              "  --sort KEY                  列表顺序，序号按此顺序：name（默认，文件夹搜索的顺序）、\n"
              "                              natural（自然顺序）、mtime（修改时间）、size（大小）、\n"
              "                              ext（扩展名）、taken（拍摄日期）\n"
              "  --reverse                   倒序\n"
              "  --dry-run                   只列出计划，不改动任何文件\n"
              "  --help                      显示本帮助\n"
              "\n"
              "重命名历史（每次重命名之前先写入 $XDG_STATE_HOME/ralvinor/，默认 ~/.local/state/ralvinor/）：\n"
              "  --history                   列出以往的重命名，最新的在前，每行以制表符分隔：\n"
              "                              编号、时间、文件夹、操作、文件数、状态（done、undone、\n"
              "                              partly-undone、interrupted、running；无法读取的记录为 unreadable）\n"
              "  --undo ID                   撤销编号为 ID 的重命名：已改名的文件恢复原来的文件名，\n"
              "                              此后被改名、移动或替换的文件不动并报告原因\n"
              "  --recover [--yes]           找到中断的重命名（程序被终止、断电），恢复已改名的文件；\n"
              "                              在终端上先询问，--yes 不询问；不在终端上又没有 --yes 时不做任何改动\n"
              "\n"
              "输出：每个文件一行，以制表符分隔：旧文件名、新文件名、结果、原因。\n"
              "结果为 rename、unchanged、refused（试运行），或 renamed、unchanged、refused、failed、not-tried。\n"
              "文件名中的反斜杠、制表符、换行符和其他控制字符写作 \\\\、\\t、\\n、\\xHH，\n"
              "不是 UTF-8 的字节也写作 \\xHH。\n"
              "\n"
              "撤销和恢复的输出：每个文件一行：现在的文件名、原来的文件名、结果（restored、refused、\n"
              "missing、replaced、not-tried）、原因。\n"
              "\n"
              "退出状态：0 每个计划的重命名都已完成（撤销、恢复：每个文件都已恢复原来的文件名）；\n"
              "1 有文件被拒绝或失败，或没有做（撤销、恢复）；2 用法错误或没有这个编号。\n");
}

// Goes through QString::toInt: e.g. "12" gives 12, while "1.5", "" or a number outside qint32
// gives nullopt.
std::optional<qint32> ParseInt(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// argv holds only the arguments, starting at index 0, as IsCommandLineRequest also reads. Each
// argument is a positional name, an option with its values taken from the arguments right after
// it, or an error.
TRequest Parse(int argc, char** argv)
{
    TRequest r;
    QStringList given;   // the modifiers seen, checked against the operation at the end
    QStringList positional;
    // Cleared by "--", after which every argument is positional even if it starts with '-'.
    bool options = true;
    for (int i = 0; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        // Folders are file names: bytes, decoded losslessly as the listing
        // decodes names, so any folder the system can name works.
        if (!options || !raw.startsWith('-') || raw == "-") {
            positional << plat::DecodeFileName(raw);
            continue;
        }
        // Options and their values are decoded with the local 8-bit codec, unlike folders.
        const QString arg = QString::fromLocal8Bit(raw);
        if (arg == QLatin1String("--")) {
            options = false;
            continue;
        }
        // Consumes the next argument by advancing i, so the loop never sees it as an option.
        // Anything is taken, so "--prefix -x" sets the prefix "-x".
        const auto value = [&]() -> QString {
            if (i + 1 >= argc)
                throw TUsageError{CommandLine::tr("选项 %1 需要一个值").arg(arg)};
            return QString::fromLocal8Bit(argv[++i]);
        };
        // INT_MIN as least means any integer, and then the message leaves out the bound. E.g.
        // "--remove-range 0 5" throws on 0, which is below 1.
        const auto number = [&](int least) -> qint32 {
            const QString text = value();
            const std::optional<qint32> n = ParseInt(text);
            if (!n || *n < least)
                throw TUsageError{least > INT_MIN ? CommandLine::tr("选项 %1 需要一个不小于 %2 的整数，而不是“%3”")
                                                        .arg(arg)
                                                        .arg(least)
                                                        .arg(text)
                                                  : CommandLine::tr("选项 %1 需要一个整数，而不是“%2”").arg(arg, text)};
            return *n;
        };

        // Only sets the flag and keeps parsing, so later arguments are still checked.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            r.Help = true;
            continue;
        }
        // A second command throws naming both, e.g. "--history --undo X".
        const auto command = [&](TRequest::TCommand c) {
            if (r.Command != TRequest::Rename)
                throw TUsageError{CommandLine::tr("一次只能做一件事：%1 和 %2").arg(r.CommandOption, arg)};
            r.Command = c;
            r.CommandOption = arg;
        };
        if (arg == QLatin1String("--history")) {
            command(TRequest::History);
            continue;
        }
        // The id must directly follow --undo.
        if (arg == QLatin1String("--undo")) {
            command(TRequest::Undo);
            r.UndoId = value();
            continue;
        }
        if (arg == QLatin1String("--recover")) {
            command(TRequest::Recover);
            continue;
        }
        if (arg == QLatin1String("--yes")) {
            r.Yes = true;
            continue;
        }
        // Set when arg matched an entry of OperationOptions; a second operation throws naming both
        // options.
        bool operation = false;
        for (const TOperationOption& o : OperationOptions) {
            if (arg != QLatin1String(o.Name))
                continue;
            if (r.Operation.IsChosen())
                throw TUsageError{CommandLine::tr("一次只能做一种操作：%1 和 %2").arg(r.OperationOption, arg)};
            r.Operation.Code = o.Code;
            r.OperationOption = arg;
            operation = true;
        }
        if (operation) {
            TRenameSettings& s = r.Operation.Settings;
            // The operation's values are read right here, so they must follow its option directly.
            switch (r.Operation.Code) {
            case TRenameOperation::opNewExtName:
                s.NewExt = value();
                break;
            case TRenameOperation::opReplace:
                s.Find = value();
                s.Replace = value();
                // Only Find is checked; an empty Replace deletes each match.
                if (s.Find.isEmpty())
                    throw TUsageError{CommandLine::tr("--replace 要查找的字符串不能为空")};
                break;
            case TRenameOperation::opNumber:
                // --number takes no value; --on-ext switches the target to the extension after the
                // loop.
                s.NumberTarget = TRenameSettings::NumberBaseName;
                break;
            case TRenameOperation::opRemoveString:
                s.Remove = value();
                break;
            case TRenameOperation::opRemoveStringExt:
                // The window's spin edits allow 1 to 1000.
                s.RemoveFirst = number(1);
                // Both come through number(1), so both are at least 1 here; the next check caps
                // them at 1000.
                s.RemoveCount = number(1);
                if (s.RemoveFirst > 1000 || s.RemoveCount > 1000)
                    throw TUsageError{CommandLine::tr("--remove-range 的两个数都在 1 到 1000 之间")};
                break;
            case TRenameOperation::opInsert:
                s.Insert = value();
                break;
            case TRenameOperation::opDateName:
                // The pattern is checked now, so a bad one is reported before any file is read.
                s.DatePattern = value();
                if (const QString error = DatePatternError(s.DatePattern); !error.isEmpty())
                    throw TUsageError{CommandLine::tr("--date：") + error};
                break;
            case TRenameOperation::opTagName:
                s.TagPattern = value();
                if (const QString error = TagPatternError(s.TagPattern); !error.isEmpty())
                    throw TUsageError{CommandLine::tr("--tags：") + error};
                break;
            default:
                break;
            }
            continue;
        }

        // Modifiers fill Settings whatever their position, since they may come before their
        // operation. They are checked against the operation after the loop, through `given`.
        TRenameSettings& s = r.Operation.Settings;
        // --start, --step, --digits and --at take any integer, negative ones included; nothing
        // bounds them here.
        if (arg == QLatin1String("--start"))
            s.NumberStart = number(INT_MIN);
        else if (arg == QLatin1String("--step"))
            s.NumberStep = number(INT_MIN);
        else if (arg == QLatin1String("--digits"))
            s.NumberWidth = number(INT_MIN);
        else if (arg == QLatin1String("--prefix"))
            s.NumberPrefix = value();
        else if (arg == QLatin1String("--suffix"))
            s.NumberSuffix = value();
        else if (arg == QLatin1String("--on-ext"))
            ;
        else if (arg == QLatin1String("--include-folders"))
            r.Listing.Folders = true;
        else if (arg == QLatin1String("--include-hidden"))
            r.Listing.Hidden = true;
        else if (arg == QLatin1String("--at"))
            s.InsertPos = number(INT_MIN);
        else if (arg == QLatin1String("--date-source")) {
            const QString name = value();
            bool known = false;
            // Every name is compared, and a match sets the source and marks the value known.
            for (const TDateSourceName& d : DateSources) {
                if (name == QLatin1String(d.Name)) {
                    s.DateSource = d.Source;
                    known = true;
                }
            }
            if (!known)
                throw TUsageError{CommandLine::tr("--date-source 只认 taken、mtime、taken-or-mtime，而不是“%1”").arg(name)};
        } else if (arg == QLatin1String("--no-dedupe"))
            s.MakeDistinct = false;
        else if (arg == QLatin1String("--filter")) {
            r.Filter = value();
            if (r.Filter.isEmpty() || r.Filter.contains(u'/'))
                throw TUsageError{CommandLine::tr("--filter 需要一个不含“/”的通配符，例如 *.jpg")};
            continue;
        } else if (arg == QLatin1String("--sort")) {
            const QString key = value();
            const std::optional<TSortKey> k = SortKeyFromName(key);
            if (!k)
                throw TUsageError{CommandLine::tr("--sort 只认 name、natural、mtime、size、ext、taken，而不是“%1”").arg(key)};
            r.Sort.Key = *k;
            continue;
        } else if (arg == QLatin1String("--reverse")) {
            r.Sort.Descending = true;
            continue;
        } else if (arg == QLatin1String("--dry-run")) {
            r.DryRun = true;
            continue;
        } else {
            throw TUsageError{CommandLine::tr("未知的选项：%1（ralvinor --help 列出所有选项）").arg(arg)};
        }
        // Reached only by the modifiers of the chain above.
        given << arg;
    }
    // Help skips every check below; RunCommandLine prints help and returns 0.
    if (r.Help)
        return r;
    if (r.Yes && r.Command != TRequest::Recover)
        throw TUsageError{CommandLine::tr("--yes 只用于 --recover")};
    if (r.Command != TRequest::Rename) {
        // The history's commands take no operation, no folder and no options of a pass.
        if (r.Operation.IsChosen())
            throw TUsageError{CommandLine::tr("%1 不能与 %2 一起使用").arg(r.CommandOption, r.OperationOption)};
        // Filter and Sort are compared with their defaults, and a folder shows up in positional.
        if (!given.isEmpty() || !positional.isEmpty() || r.DryRun || r.Filter != QStringLiteral("*.*")
            || r.Sort != TSortOrder{})
            throw TUsageError{CommandLine::tr("%1 不带文件夹和其他选项").arg(r.CommandOption)};
        return r;
    }

    if (!r.Operation.IsChosen())
        throw TUsageError{CommandLine::tr("没有指定操作（ralvinor --help 列出所有操作）")};
    // E.g. "--date P --at 3" throws, since --at belongs only to --insert.
    for (const QString& arg : given) {
        for (const TModifier& m : Modifiers) {
            if (arg == QLatin1String(m.Name) && r.Operation.Code != m.Code && r.Operation.Code != m.Also)
                throw TUsageError{CommandLine::tr("选项 %1 不能与 %2 一起使用").arg(arg, r.OperationOption)};
        }
    }
    // Done here so --on-ext wins over the base-name target set by --number, in either order.
    if (given.contains(QStringLiteral("--on-ext")))
        r.Operation.Settings.NumberTarget = TRenameSettings::NumberExtName;
    if (positional.isEmpty())
        throw TUsageError{CommandLine::tr("没有指定文件夹")};
    if (positional.size() > 1)
        throw TUsageError{CommandLine::tr("一次只能处理一个文件夹：%1").arg(positional.join(CommandLine::tr("、")))};
    // May be relative; Run makes it absolute.
    r.Folder = positional.first();
    return r;
}

// Continuation bytes have the form 10xxxxxx, i.e. 0x80 to 0xBF.
bool IsUtf8Continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at` (two to four bytes),
// or 0 when the bytes there are not one.
int Utf8SequenceAt(const QByteArray& bytes, qsizetype at)
{
    // Past the end it yields 0, which fails every check below, so a sequence cut off at the end of
    // a name gives 0 rather than reading out of range.
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
    const unsigned char c = byte(at);
    int length = 0;
    // The second byte's range is narrowed below: for E0 and F0 against overlong forms, for F4
    // against code points above U+10FFFF. Lead bytes C0, C1, F5 to FF and stray continuations
    // return 0.
    unsigned char low = 0x80, high = 0xBF;   // what the second byte may be
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;   // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // E.g. E4 B8 AD gives 3, while ED A0 80 gives 0, because A0 is above 9F.
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    // From the third byte on, any continuation byte is allowed.
    for (int k = 2; k < length; ++k) {
        if (!IsUtf8Continuation(byte(at + k)))
            return 0;
    }
    return length;
}

// Appends one field of an output line to `out`: UTF-8 text as it is; a
// backslash, a tab, a newline, another control character or a byte that is
// not UTF-8 escaped, so that every line splits into its fields and every
// name reads back.
void AppendField(QByteArray& out, const QByteArray& bytes)
{
    static const char hex[] = "0123456789abcdef";
    // i moves one byte after an escape, or past a whole run or sequence through the continue
    // statements.
    for (qsizetype i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // A literal backslash is doubled, so a name holding the text \x41 prints as \\x41 and
        // cannot be mistaken for an escaped byte.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c < 0x80) {
            // A run of plain characters goes in at once.
            qsizetype end = i + 1;
            // Whether char is signed or not, a byte of 0x80 or more fails one of these tests, so
            // the run stops at the first non-ASCII byte.
            while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] < 0x7F && bytes[end] != '\\')
                ++end;
            out.append(bytes.constData() + i, end - i);
            i = end;
            continue;
        } else if (const int length = Utf8SequenceAt(bytes, i)) {
            out.append(bytes.constData() + i, length);
            i += length;
            continue;
        } else {
            // Any other high byte, e.g. 0xC0, which never starts a sequence, is written \xc0.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        ++i;
    }
}

QByteArray EscapedField(const QByteArray& bytes)
{
    QByteArray out;
    // The input size is only a lower bound; escapes make the field grow past it.
    out.reserve(bytes.size());
    AppendField(out, bytes);
    return out;
}

QByteArray NameField(const QString& name)
{
    // The name goes back to its file-name bytes first, so bytes that are not UTF-8 are escaped as
    // they are on disk.
    return EscapedField(plat::EncodeFileName(name));
}

// A report may have a row per file of a large folder: the line is built in
// one buffer, sized for the usual line at once.
void PrintRow(std::FILE* out, const QString& oldName, const QString& newName, const char* outcome,
              const QString& reason)
{
    QByteArray line;
    // About three bytes per character plus the separators; e.g. names of 10 and 12 characters with
    // no reason reserve 3 × 22 + 16 = 82 bytes.
    line.reserve(3 * (oldName.size() + newName.size() + reason.size()) + 16);
    AppendField(line, plat::EncodeFileName(oldName));
    line += '\t';
    AppendField(line, plat::EncodeFileName(newName));
    line += '\t';
    // The outcome is a fixed word from the callers and is not escaped.
    line += outcome;
    line += '\t';
    // An empty reason leaves the last field empty, but the tab before it keeps four fields on each
    // line.
    if (!reason.isEmpty())
        AppendField(line, reason.toUtf8());
    line += '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), out);
}

void PrintMessage(std::FILE* err, const QString& text)
{
    // Messages are local 8-bit text and are not escaped, unlike the rows on stdout.
    const QByteArray line = QByteArrayLiteral("ralvinor: ") + text.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), err);
}

// Atomic so the signal handler may set it; relaxed, since only this flag's own value is read.
std::atomic<bool> Interrupted{false};

// Only stores the flag, leaving the step to stop at its next progress call.
extern "C" void OnInterrupt(int)
{
    Interrupted.store(true, std::memory_order_relaxed);
}

// Ctrl+C during a pass stops it between two renames, never in one.
class TInterruptGuard {
public:
    TInterruptGuard()
    {
        // Cleared first, so an interrupt from an earlier guard does not cancel this step.
        Interrupted.store(false, std::memory_order_relaxed);
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // The previous handlers are saved so the destructor can put them back.
        sigaction(SIGINT, &action, &FOldInt);
        sigaction(SIGTERM, &action, &FOldTerm);
    }
    ~TInterruptGuard()
    {
        // Restoring them limits the handlers to the guard's scope: one rename in Run, or one undo
        // in RunUndo.
        sigaction(SIGINT, &FOldInt, nullptr);
        sigaction(SIGTERM, &FOldTerm, nullptr);
    }
    TInterruptGuard(const TInterruptGuard&) = delete;
    TInterruptGuard& operator=(const TInterruptGuard&) = delete;

private:
    struct sigaction FOldInt {};
    struct sigaction FOldTerm {};
};

// A progress line on stderr while a long step runs, when stderr is a
// terminal; stops the step after Ctrl+C.
TPassProgress Progress(std::FILE* err, const QString& what, QElapsedTimer& clock)
{
    // Decided once per callback; off a terminal nothing is written, but the flag is still checked.
    const bool terminal = ::isatty(fileno(err)) == 1;
    // The clock is shared by reference, so every step of one run spaces its lines with the same
    // timer.
    return [err, what, terminal, &clock](int done, int total, const QString&) {
        // A line is written at most every 100 ms, plus once when a known total is reached; e.g.
        // with total 0 it shows only the count done.
        if (terminal && (clock.elapsed() >= 100 || (total > 0 && done == total))) {
            clock.restart();
            const QString line = total > 0 ? QStringLiteral("\r%1 %2/%3").arg(what).arg(done).arg(total)
                                           : QStringLiteral("\r%1 %2").arg(what).arg(done);
            const QByteArray bytes = line.toLocal8Bit();
            std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), err);
            std::fflush(err);
        }
        // False after SIGINT or SIGTERM, which the step takes as the signal to stop.
        return !Interrupted.load(std::memory_order_relaxed);
    };
}

void EndProgressLine(std::FILE* err)
{
    if (::isatty(fileno(err)) == 1) {
        // Carriage return and erase-to-end-of-line remove the progress text, so the next message
        // starts on a clean line.
        std::fputs("\r\033[K", err);
        std::fflush(err);
    }
}

// Returns 2 when the folder is not a directory, 1 on cancel, refusal or failure, and 0 otherwise.
int Run(const TRequest& r, std::FILE* out, std::FILE* err)
{
    const QFileInfo info(r.Folder);
    if (!info.isDir()) {
        PrintMessage(err, CommandLine::tr("不是文件夹：%1").arg(plat::DisplayFileName(r.Folder)));
        return 2;
    }
    // E.g. a relative "a/../b/" becomes the absolute path of b.
    const QString folder = QDir::cleanPath(info.absoluteFilePath());

    // Lives to the end of Run, so Ctrl+C in any step below is caught.
    TInterruptGuard interrupt;
    QElapsedTimer clock;
    clock.start();
    TRenameSession session;
    session.Operation = r.Operation;
    session.Load(folder, u'/' + r.Filter, Progress(err, CommandLine::tr("正在读取文件夹…"), clock), r.Listing);
    EndProgressLine(err);
    // Load's cancel shows only through the flag, checked here before anything else runs.
    if (Interrupted.load(std::memory_order_relaxed)) {
        PrintMessage(err, CommandLine::tr("已取消，没有改动任何文件"));
        return 1;
    }
    // What the files hold is read once, for the sort and the names alike.
    std::shared_ptr<TMetadataCache> metadata;
    // The cache is made only when something reads metadata, and is shared by the sort's date
    // reader and by the operation.
    if (r.Operation.NeedsPreparing() || r.Sort.Key == TSortKey::Taken) {
        metadata = std::make_shared<TMetadataCache>();
        session.Operation.Metadata = metadata;
    }
    TListSorter sorter;
    if (r.Sort != TSortOrder{}) {
        sorter.SetDateTakenReader(MakeDateTakenReader(metadata));
        const std::optional<std::vector<int>> order =
            sorter.Sort(session.Files(), r.Sort, Progress(err, CommandLine::tr("正在排序…"), clock));
        EndProgressLine(err);
        // No order means the sort was cancelled.
        if (!order) {
            PrintMessage(err, CommandLine::tr("已取消，没有改动任何文件"));
            return 1;
        }
        session.SetOrder(*order);
    }
    if (r.Operation.NeedsPreparing()) {
        // Paths in the current row order, after any sort, so each stamp in `seen` lines up with
        // its path.
        QStringList paths;
        paths.reserve(session.Count());
        // What the sort looked at of a file tells the cache it is unchanged.
        std::vector<std::optional<TFileStamp>> seen(std::size_t(session.Count()));
        for (int row = 0; row < session.Count(); ++row) {
            paths.append(session.Entry(row)->FullName());
            // The sorter's facts are looked up by the entry behind the row, not by the row itself.
            const std::optional<TFileFacts> facts = sorter.Facts(EntryOfRow(session.Order(), row));
            if (facts && facts->Known)
                seen[std::size_t(row)] = facts->Stamp;
        }
        TMetadataBatch batch(metadata);
        batch.Read(paths, std::move(seen), Progress(err, CommandLine::tr("正在读取文件信息…"), clock));
        EndProgressLine(err);
        if (Interrupted.load(std::memory_order_relaxed)) {
            PrintMessage(err, CommandLine::tr("已取消，没有改动任何文件"));
            return 1;
        }
    }

    // The old names are kept before Preview fills `names` with the new ones.
    const QStringList oldNames = session.FileNames();
    QStringList names = oldNames;
    const TRenameSession::TPreview preview = session.Preview(names);
    const TRenamePlan& plan = preview.Plan;
    // Null past the plan's rows; such rows print as unchanged.
    const auto planned = [&](int row) -> const TPlanRow* {
        return std::size_t(row) < plan.Rows.size() ? &plan.Rows[std::size_t(row)] : nullptr;
    };
    // Why the operation left a row its name (no date, a missing tag).
    const auto kept = [&](int row) { return preview.Reasons.value(row); };

    // Nothing is applied on a dry run, when the preview gave no names, or when no rename is
    // planned; the plan is printed instead, and the status is 1 only if some row was refused.
    if (r.DryRun || !preview.Named || plan.Counts.Renamed == 0) {
        int refused = 0;
        for (int row = 0; row < oldNames.size(); ++row) {
            const TPlanRow* p = planned(row);
            if (p && p->Refused()) {
                ++refused;
                PrintRow(out, oldNames[row], names[row], "refused", PlanReason(plan, row, names[row], oldNames));
            } else if (!p || p->Outcome == TPlanOutcome::Unchanged) {
                PrintRow(out, oldNames[row], names[row], "unchanged", kept(row));
            } else {
                PrintRow(out, oldNames[row], names[row], "rename", QString());
            }
        }
        std::fflush(out);
        const TPlanCounts counts = preview.Named ? plan.Counts : TPlanCounts{0, int(oldNames.size()), 0};
        PrintMessage(err, PlanStatusText(counts));
        // Only when no dry run was asked for is the absence of renames mentioned.
        if (!r.DryRun && counts.Renamed == 0)
            PrintMessage(err, CommandLine::tr("没有要重命名的文件，没有改动任何文件"));
        return refused > 0 ? 1 : 0;
    }

    const TRenameWorkflow::TOutcome outcome =
        session.Apply(Progress(err, CommandLine::tr("正在重命名…"), clock), [] {});
    EndProgressLine(err);
    // An error message ends the run with status 1 and no per-file rows.
    if (!outcome.Error.isEmpty()) {
        PrintMessage(err, outcome.Error);
        return 1;
    }

    // Report rows are indexed by row; any row number out of range is ignored.
    std::vector<const TRenameReportRow*> failures(std::size_t(oldNames.size()), nullptr);
    for (const TRenameReportRow& f : outcome.Rows) {
        if (f.Row >= 0 && f.Row < oldNames.size())
            failures[std::size_t(f.Row)] = &f;
    }
    // The last NotTried rows count as not tried; e.g. 10 rows with NotTried 3 print rows 7 to 9 as
    // not-tried.
    const int tried = int(oldNames.size()) - outcome.NotTried;
    for (int row = 0; row < oldNames.size(); ++row) {
        const TPlanRow* p = planned(row);
        if (row >= tried)
            PrintRow(out, oldNames[row], names[row], "not-tried", CommandLine::tr("未尝试"));
        else if (const TRenameReportRow* f = failures[std::size_t(row)])
            PrintRow(out, oldNames[row], names[row], p && p->Refused() ? "refused" : "failed", f->Reason);
        else if (!p || p->Outcome == TPlanOutcome::Unchanged || names[row] == oldNames[row])
            PrintRow(out, oldNames[row], names[row], "unchanged", kept(row));
        else
            PrintRow(out, oldNames[row], names[row], "renamed", QString());
    }
    std::fflush(out);
    PrintMessage(err, outcome.Status);
    // Returns 0 only when the report lists no rows and the pass was not cancelled.
    return outcome.Rows.empty() && !outcome.Cancelled ? 0 : 1;
}

// The history's words for a pass's state: stable for scripts.
const char* StateWord(const TPassEntry& e)
{
    // Unreadable entries get their own word whatever their state.
    if (!e.Readable)
        return "unreadable";
    switch (e.State) {
    case TPassState::Done: return "done";
    case TPassState::Undone: return "undone";
    case TPassState::PartlyUndone: return "partly-undone";
    case TPassState::Interrupted: return "interrupted";
    case TPassState::Running: return "running";
    }
    return "?";
}

// One line per entry, in the order List returns them. An unreadable entry shows its Problem in
// place of the operation. Always returns 0.
int RunHistory(std::FILE* out)
{
    const TPassHistory history;
    for (const TPassEntry& e : history.List()) {
        QByteArray line = e.Id.toLatin1();
        line += '\t';
        // Converted to local time.
        line += QDateTime::fromMSecsSinceEpoch(e.Time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        line += '\t';
        line += NameField(e.Folder);
        line += '\t';
        line += EscapedField((e.Readable ? e.Operation : e.Problem).toUtf8());
        line += '\t';
        line += QByteArray::number(e.Count);
        line += '\t';
        line += StateWord(e);
        line += '\n';
        std::fwrite(line.constData(), 1, std::size_t(line.size()), out);
    }
    std::fflush(out);
    return 0;
}

const char* RestoreWord(TRestoreOutcome outcome)
{
    switch (outcome) {
    case TRestoreOutcome::Restored: return "restored";
    case TRestoreOutcome::Refused: return "refused";
    case TRestoreOutcome::Missing: return "missing";
    case TRestoreOutcome::Replaced: return "replaced";
    case TRestoreOutcome::NotTried: return "not-tried";
    }
    return "?";
}

// Prints a restore's rows and its line; 0 when every file has its old
// name back, else 1.
int PrintRestore(const TRestoreReport& report, std::FILE* out, std::FILE* err)
{
    for (const TRestoreRow& r : report.Rows) {
        const QString reason = r.Outcome == TRestoreOutcome::Refused
                                   ? UndoFailureText({r.Name, plat::ErrorText(r.Error), r.Error})
                                   : RestoreReasonText(r);
        PrintRow(out, r.Name, r.OldName, RestoreWord(r.Outcome), reason);
    }
    std::fflush(out);
    switch (report.Status) {
    case TRestoreStatus::NothingToDo:
        PrintMessage(err, CommandLine::tr("每个文件都已是原来的文件名，没有改动任何文件"));
        return 0;
    case TRestoreStatus::FolderMissing:
    // These statuses print only the report's message and return 1; Done falls through to the
    // summary.
    case TRestoreStatus::Busy:
    case TRestoreStatus::Failed:
        PrintMessage(err, report.Message);
        return 1;
    case TRestoreStatus::Done:
        break;
    }
    const TRenameWorkflow::TOutcome outcome = RestoreOutcome(report);
    PrintMessage(err, outcome.Status);
    // E.g. five files with one skipped returns 1.
    return report.Refused + report.Skipped + report.NotTried == 0 ? 0 : 1;
}

int RunUndo(const QString& id, std::FILE* out, std::FILE* err)
{
    TPassHistory history;
    TPassEntry entry;
    // An id that is malformed or unknown is treated as a usage error and returns 2.
    if (!IsPassId(id) || !history.Find(id, entry)) {
        PrintMessage(err, CommandLine::tr("没有编号为“%1”的重命名记录（ralvinor --history 列出所有记录）").arg(id));
        return 2;
    }
    // An unreadable record returns 1 before any file is touched or the interrupt guard is
    // installed.
    if (!entry.Readable) {
        PrintMessage(err, CommandLine::tr("重命名记录“%1”不能使用，没有改动任何文件：%2").arg(id, entry.Problem));
        return 1;
    }
    TInterruptGuard interrupt;
    QElapsedTimer clock;
    clock.start();
    const TRestoreReport report = history.Undo(id, Progress(err, CommandLine::tr("正在撤销…"), clock));
    EndProgressLine(err);
    return PrintRestore(report, out, err);
}

// Whether the user answers yes on the terminal `in`.
bool AskYes(std::FILE* in, std::FILE* err, const QString& question)
{
    const QByteArray text = (question + CommandLine::tr(" [y/N] ")).toLocal8Bit();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), err);
    std::fflush(err);
    char line[64] = {};
    if (!std::fgets(line, sizeof line, in))
        return false;
    return line[0] == 'y' || line[0] == 'Y';
}

// Returns 0 when nothing is pending, and 1 without changes when input is not a terminal and --yes
// is absent. Each pending pass is handled on its own, and the status is the worst one.
int RunRecover(bool yes, std::FILE* in, std::FILE* out, std::FILE* err)
{
    TPassHistory history;
    const std::vector<TPassEntry> pending = history.Pending();
    if (pending.empty()) {
        PrintMessage(err, CommandLine::tr("没有中断的重命名"));
        return 0;
    }
    const bool terminal = ::isatty(fileno(in)) == 1;
    if (!yes && !terminal) {
        PrintMessage(err, CommandLine::tr("有 %1 次中断的重命名；不在终端上，没有询问，也没有改动任何文件。"
                             "要恢复它们改过名的文件，请运行 ralvinor --recover --yes")
                              .arg(pending.size()));
        return 1;
    }
    int status = 0;
    for (const TPassEntry& e : pending) {
        TPassAnalysis analysis;
        QString problem;
        if (!history.Analyze(e.Id, analysis, &problem)) {
            PrintMessage(err, CommandLine::tr("重命名记录“%1”不能使用，没有改动任何文件：%2").arg(e.Id, problem));
            status = 1;
            continue;
        }
        if (!analysis.FolderPresent) {
            PrintMessage(err, FolderMissingText(e.Folder));
            status = 1;
            continue;
        }
        // A pass cut short before it renamed anything is settled without a question.
        const bool undo = analysis.ToRestore() == 0 || yes || AskYes(in, err, RecoveryQuestion(e, analysis));
        // Echoes the question's first sentence with the chosen answer, so a run with --yes still
        // shows what was undone.
        if (undo)
            PrintMessage(err, RecoveryQuestion(e, analysis).section(CommandLine::tr("。"), 0, 0) + CommandLine::tr("：撤销"));
        // Keep records that the files stay as they are; only its Failed or Busy statuses are
        // reported.
        const TRestoreReport report = undo ? history.Undo(e.Id) : history.Keep(e.Id);
        if (!undo) {
            PrintMessage(err, CommandLine::tr("已保留磁盘上的现状；这次重命名仍在历史中，可以用 ralvinor --undo %1 撤销").arg(e.Id));
            if (report.Status == TRestoreStatus::Failed || report.Status == TRestoreStatus::Busy) {
                PrintMessage(err, report.Message);
                status = 1;
            }
            continue;
        }
        status = std::max(status, PrintRestore(report, out, err));
    }
    return status;
}

} // namespace

bool IsCommandLineRequest(int argc, char** argv)
{
    // Here argv[0] is the first argument: e.g. "--help" gives true, while "photos" or a lone "-"
    // gives false.
    return argc > 0 && argv[0][0] == '-' && argv[0][1] != '\0';
}

int RunCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err, std::FILE* in)
{
    // Only TUsageError is caught; every other path returns the status its Run function chose.
    try {
        const TRequest request = Parse(argc, argv);
        if (request.Help) {
            const QByteArray text = HelpText().toLocal8Bit();
            std::fwrite(text.constData(), 1, std::size_t(text.size()), out);
            std::fflush(out);
            return 0;
        }
        switch (request.Command) {
        case TRequest::History: return RunHistory(out);
        case TRequest::Undo: return RunUndo(request.UndoId, out, err);
        case TRequest::Recover: return RunRecover(request.Yes, in, out, err);
        case TRequest::Rename: break;
        }
        return Run(request, out, err);
    } catch (const TUsageError& e) {
        PrintMessage(err, e.Message);
        return 2;
    }
}
