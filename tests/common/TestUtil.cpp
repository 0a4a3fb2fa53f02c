#include "common/TestUtil.h"

#include <QTest>

#include <QDir>
#include <QFile>

#include <ftw.h>

#include <cstdio>

namespace testutil {

void RemoveTree(const QString& dir)
{
    // Deepest first, links as themselves; a file that will not go leaves
    // its folder behind, which is all a test can do about it.
    nftw(
        QFile::encodeName(dir).constData(),
        [](const char* path, const struct stat*, int, FTW*) {
            std::remove(path);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

QString MakeFile(const QString& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir + u'/' + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
    for (int waited = 0; waited < ms && !done(); waited += 10)
        QTest::qWait(10);
    return done();
}

QStringList NamesIn(const QString& dir)
{
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

} // namespace testutil
