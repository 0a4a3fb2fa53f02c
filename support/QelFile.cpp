/*
 * Helpers for files and the shell. GetFileList and GetFileSize both split a pattern into a folder
 * and a name mask and ask plat::FindEntries for the entries that match. GetFileList appends full
 * paths to a TStrings list and, on request, inode numbers in the same order. LoadFileToBuf reads a
 * file into a newly allocated buffer. The rest pick a folder through a dialog, take the first
 * local file of a drop, and open files or addresses; ShellOpen goes through a replaceable handler
 * first when one is set.
 */
#include "support/QelFile.h"

#include "platform/DirSearch.h"
#include "platform/TestSeam.h"
#include "support/QelDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace {

struct TPatternParts {
    // Empty when the pattern has no "/", so Dir + name always gives the entry's path as the
    // pattern spelled it.
    QString Dir;    // up to and including the last "/"
    QString Mask;
};

TPatternParts SplitPattern(const QString& pattern)
{
    const qsizetype slash = pattern.lastIndexOf(u'/');
    return {pattern.left(slash + 1), pattern.mid(slash + 1)};
}

plat::TTestSeam<TShellOpenHandler>& ShellOpenHandler()
{
    static plat::TTestSeam<TShellOpenHandler> seam;
    return seam;
}

} // namespace

void GetFileList(TStrings* list, const QString& pattern, int attr, const plat::TReadProgress& progress,
                 QStringList* others, std::vector<std::uint64_t>* inodes)
{
    const TPatternParts parts = SplitPattern(pattern);
    // The hidden, system and folder attributes that attr does not ask for; an entry carrying any
    // of them is skipped. For example, attr with faDirectory set still skips hidden entries but
    // keeps folders.
    const unsigned skipMask = (plat::faHidden | plat::faSysFile | plat::faDirectory) & ~unsigned(attr);
    const plat::TDirListing found = plat::FindEntries(parts.Dir, parts.Mask, false, progress, others, inodes != nullptr);
    QStringList& out = list->List();
    out.reserve(out.size() + qsizetype(found.Count()));
    if (inodes)
        inodes->reserve(inodes->size() + found.Count());
    for (std::size_t i = 0; i < found.Count(); ++i) {
        const QStringView name = found.Name(i);
        if (found.Items[i].Attr & skipMask) {
            // Skipped entries go to others, except the dot entries.
            if (others && !plat::IsDotEntry(name))
                others->append(name.toString());
            continue;
        }
        // Builds Dir + name in one allocation, without a temporary string.
        QString path(parts.Dir.size() + name.size(), Qt::Uninitialized);
        QChar* to = path.data();
        std::copy_n(parts.Dir.constData(), parts.Dir.size(), to);
        std::copy_n(name.data(), name.size(), to + parts.Dir.size());
        out.append(std::move(path));
        // Pushed only for kept entries, so inodes[i] belongs to the i-th path appended in this
        // call.
        if (inodes)
            inodes->push_back(found.Items[i].Ino);
    }
}

QString GetAppPath()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return QStringLiteral("./");
    const QString exe = QFile::decodeName(QByteArray(buf, n));
    // Keeps the trailing "/", so a file name can be appended directly; "./" when the link cannot
    // be read.
    return exe.left(exe.lastIndexOf(u'/') + 1);
}

qint64 GetFileSize(const QString& fileName)
{
    const TPatternParts parts = SplitPattern(fileName);
    const plat::TDirListing found = plat::FindEntries(parts.Dir, parts.Mask, true);
    // -1 when nothing matches; otherwise the size of the first entry found.
    if (found.Count() == 0)
        return -1;
    return found.Items.front().Size;
}

int LoadFileToBuf(QString fileName, char*& buf, int size)
{
    const QByteArray path = QFile::encodeName(fileName);
    // A folder is not a file either.
    struct stat st {};
    // 0 when the path is missing or is a folder, before anything is allocated.
    if (::stat(path.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return 0;
    QFile file(fileName);
    const bool opened = file.open(QIODevice::ReadOnly);
    // A negative size means the whole file; -1 when its size is unknown or exceeds INT_MAX.
    if (size < 0) {
        const qint64 whole = GetFileSize(fileName);
        if (whole < 0 || whole > INT_MAX)
            return -1;
        size = static_cast<int>(whole);
    }
    char* data = new (std::nothrow) char[static_cast<std::size_t>(size)];
    if (!data)
        return -1;
    // buf holds the new[] buffer from here on, also when -1 is returned below because the file
    // could not be opened.
    buf = data;
    if (!opened)
        return -1;
    qint64 total = 0;
    while (total < size) {
        const qint64 n = file.read(data + total, size - total);
        if (n < 0)
            return -1;
        // End of file: the count read so far is returned, which can be less than size.
        if (n == 0)
            break;
        total += n;
    }
    return static_cast<int>(total);
}

QString OpenDirDlg(const QString& caption)
{
    // Qt's own dialog rather than the desktop's, so that it speaks the
    // program's language; ReadOnly takes away its new-folder button.
    QFileDialog dlg(MainForm(), caption);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog);
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    dlg.setDirectory(QDir(desktop).exists() ? desktop : QDir::homePath());
    // Cancel yields an empty string.
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    return dlg.selectedFiles().value(0);
}

TMessage::TMessage(const QDropEvent& event) : Data(event.mimeData())
{
}

QString GetDragFileName(const TMessage& msg)
{
    if (!msg.Data || !msg.Data->hasUrls())
        return QString();
    const QUrl first = msg.Data->urls().value(0);
    // Only the first dropped item counts, and only if it is a local file.
    return first.isLocalFile() ? first.toLocalFile() : QString();
}

TShellOpenHandler SetShellOpenHandler(TShellOpenHandler handler)
{
    return ShellOpenHandler().Swap(std::move(handler));
}

void ShellOpen(const QString& file, const QString& params, const QString& dir)
{
    // A handler, when one is set, takes over completely.
    if (const TShellOpenHandler handler = ShellOpenHandler().Get()) {
        handler(file, params, dir);
        return;
    }
    const QFileInfo info(file);
    // A local executable file is started detached in dir with params split into arguments;
    // anything else is handed to the desktop as a URL, resolved against dir.
    if (!file.contains(QLatin1String("://")) && info.isFile() && info.isExecutable()) {
        QProcess::startDetached(file, QProcess::splitCommand(params), dir);
        return;
    }
    const QUrl url = QUrl::fromUserInput(file, dir, QUrl::AssumeLocalFile);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

} // namespace qel
