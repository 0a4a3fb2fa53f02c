#include "ui/StartFolder.h"

#include "ui/Mainformfm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

QString FolderOfPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    if (info.isDir())
        return QDir::cleanPath(info.absoluteFilePath());
    if (info.exists() || info.isSymLink())
        return QDir::cleanPath(info.absolutePath());
    return QString();
}

QString FolderOfArgument(const QString& argument)
{
    if (!argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return FolderOfPath(argument);
    const QUrl url(argument, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return QString();
    // Another machine's share is not a folder here.
    if (!url.host().isEmpty() && url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return QString();
    // A name is bytes: decode the percent escapes to bytes, then the bytes
    // the way the folder search decodes names.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return FolderOfPath(QFile::decodeName(bytes));
}

void OpenStartFolder(TMainForm& form, const QStringList& arguments)
{
    if (arguments.isEmpty())
        return;
    const QString argument = arguments.first();
    const QString folder = FolderOfArgument(argument);
    if (folder.isEmpty() || !form.OpenFolder(folder)) {
        std::fprintf(stderr, "ralvinor: not a folder, ignored: %s\n", argument.toLocal8Bit().constData());
    }
    if (arguments.size() > 1) {
        std::fprintf(stderr, "ralvinor: one folder at a time, ignored: %s\n",
                     arguments.mid(1).join(u' ').toLocal8Bit().constData());
    }
}
