#include "ui/StartFolder.h"

#include "platform/CodePage.h"
#include "ui/Mainformfm.h"

#include <QDir>
#include <QSet>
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

// What a path names: a folder, or a file (anything else that is there,
// a dangling link too) in a folder under a name.
struct TNamedEntry {
    bool IsFolder = false;
    QString Folder;   // "" when nothing is there
    QString Name;     // a file's name in Folder
};

TNamedEntry EntryOfPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    // Names are bytes: Qt's file functions would take a name that is not
    // text of the codeset for another one.
    const QString absolute = QDir::cleanPath(path.startsWith(u'/') ? path : WorkingFolder() + u'/' + path);
    const mode_t kind = EntryKind(absolute);
    if (kind == S_IFDIR)
        return {true, absolute, QString()};
    if (kind == 0)
        return {};
    const qsizetype slash = absolute.lastIndexOf(u'/');
    const QString folder = absolute.left(slash);
    return {false, folder.isEmpty() ? QStringLiteral("/") : folder, absolute.mid(slash + 1)};
}

// The path a command-line argument names: itself, or a file:// URL's path
// on this machine; "" for anything else.
QString PathOfArgument(const QString& argument)
{
    if (!argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return argument;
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
    return plat::DecodeFileName(bytes);
}

void LeaveOut(TStartRequest& request, const QString& why, const QString& argument)
{
    for (TStartRequest::TLeftOut& group : request.LeftOut) {
        if (group.Why == why) {
            group.Arguments << argument;
            return;
        }
    }
    request.LeftOut.push_back({why, {argument}});
}

void PrintLeftOut(const QString& why, const QStringList& arguments)
{
    std::fprintf(stderr, "ralvinor: %s, ignored: %s\n", why.toLocal8Bit().constData(),
                 plat::EncodeFileName(arguments.join(u' ')).constData());
}

} // namespace

QString FolderOfPath(const QString& path)
{
    return EntryOfPath(path).Folder;
}

QString FolderOfArgument(const QString& argument)
{
    return FolderOfPath(PathOfArgument(argument));
}

TStartRequest StartRequestOf(const QStringList& arguments)
{
    TStartRequest request;
    QSet<QString> named;   // the files taken, each once: a file manager may pass thousands
    bool decided = false, folderGiven = false;
    for (const QString& argument : arguments) {
        const TNamedEntry entry = EntryOfPath(PathOfArgument(argument));
        if (entry.Folder.isEmpty()) {
            LeaveOut(request, QStringLiteral("not a folder or file"), argument);
        } else if (!decided) {
            decided = true;
            folderGiven = entry.IsFolder;
            request.Folder = entry.Folder;
            if (!entry.IsFolder) {
                request.Files << entry.Name;
                named.insert(entry.Name);
            }
        } else if (folderGiven) {
            LeaveOut(request, QStringLiteral("one folder at a time"), argument);
        } else if (entry.IsFolder || entry.Folder != request.Folder) {
            LeaveOut(request, QStringLiteral("only files of the first file's folder"), argument);
        } else if (!named.contains(entry.Name)) {
            request.Files << entry.Name;
            named.insert(entry.Name);
        }
    }
    return request;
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
    const TStartRequest request = StartRequestOf(arguments);
    for (const TStartRequest::TLeftOut& group : request.LeftOut)
        PrintLeftOut(group.Why, group.Arguments);
    if (request.Folder.isEmpty())
        return;
    if (request.Files.isEmpty()) {
        if (!form.OpenFolder(request.Folder))
            PrintLeftOut(QStringLiteral("not a folder"), {request.Folder});
        return;
    }
    if (!form.OpenFiles(request.Folder, request.Files)) {
        PrintLeftOut(QStringLiteral("not a folder"), {request.Folder});
        return;
    }
    // What the list does not show: a hidden file, a device, a folder's link.
    const QStringList& listed = form.Session().Selection();
    const QSet<QString> shown(listed.begin(), listed.end());
    const QString folder = request.Folder.endsWith(u'/') ? request.Folder : request.Folder + u'/';
    QStringList unlisted;
    for (const QString& name : request.Files) {
        if (!shown.contains(name))
            unlisted << folder + name;
    }
    if (!unlisted.isEmpty())
        PrintLeftOut(QStringLiteral("not a file the list shows"), unlisted);
}
