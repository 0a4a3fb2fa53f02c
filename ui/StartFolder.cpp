#include "ui/StartFolder.h"

#include "platform/CodePage.h"
#include "ui/Mainformfm.h"

#include <QDir>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kind of entry at `path` (a name held as DecodeFileName holds it):
// S_IFDIR, another S_IF* value, or 0 when nothing is there. A dangling link
// is there.
mode_t EntryKind(const QString& path)
{
    bool ok = false;
    const QByteArray bytes = plat::EncodeFileName(path, &ok);
    struct stat st {};
    if (!ok || (::stat(bytes.constData(), &st) != 0 && ::lstat(bytes.constData(), &st) != 0))
        return 0;
    return st.st_mode & S_IFMT;
}

// The working folder, held as file names are.
QString WorkingFolder()
{
    char* cwd = ::getcwd(nullptr, 0);
    const QString folder = cwd ? plat::DecodeFileName(QByteArray(cwd)) : QDir::currentPath();
    std::free(cwd);
    return folder;
}

} // namespace

QString FolderOfPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // Names are bytes: Qt's file functions would take a name that is not
    // text of the codeset for another one.
    const QString absolute = QDir::cleanPath(path.startsWith(u'/') ? path : WorkingFolder() + u'/' + path);
    const mode_t kind = EntryKind(absolute);
    if (kind == S_IFDIR)
        return absolute;
    if (kind == 0)
        return QString();
    const QString folder = absolute.left(absolute.lastIndexOf(u'/'));
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

QString FolderOfArgument(const QString& argument)
{
    if (!argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return FolderOfPath(argument);
    // A URL is text: bytes of another encoding make none.
    if (plat::HasByteEscapes(argument))
        return QString();
    const QUrl url(argument, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return QString();
    // Another machine's share is not a folder here.
    if (!url.host().isEmpty() && url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return QString();
    // A name is bytes: decode the percent escapes to bytes, then the bytes
    // the way the folder search decodes names.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return FolderOfPath(plat::DecodeFileName(bytes));
}

QStringList ProgramArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << plat::DecodeFileName(QByteArray(argv[i]));
    return arguments;
}

void OpenStartFolder(TMainForm& form, const QStringList& arguments)
{
    if (arguments.isEmpty())
        return;
    const QString argument = arguments.first();
    const QString folder = FolderOfArgument(argument);
    if (folder.isEmpty() || !form.OpenFolder(folder)) {
        std::fprintf(stderr, "ralvinor: not a folder, ignored: %s\n", plat::EncodeFileName(argument).constData());
    }
    if (arguments.size() > 1) {
        std::fprintf(stderr, "ralvinor: one folder at a time, ignored: %s\n",
                     plat::EncodeFileName(arguments.mid(1).join(u' ')).constData());
    }
}
