/*
 * Builds small real media files for tests by running encoders: a private Run helper starts a
 * program and turns how it ended into an error string, which MakePhoto and MakeSong pass back
 * unchanged. Every function reports success as an empty string and failure as a readable reason,
 * so callers check one value. MissingMediaTools lets a test skip before either encoder is tried.
 */
#include "common/MediaFiles.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace testutil {

namespace {

// Waits up to sixty seconds; a crash or a nonzero exit code yields the program name with its
// standard error, and a clean exit yields an empty string.
QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return program + QStringLiteral(" did not run");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString();
}

} // namespace

QString MissingMediaTools()
{
    // Checks exiftool before ffmpeg and reports only the first one not found on the path.
    for (const char* tool : {"exiftool", "ffmpeg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool) + QStringLiteral(" is not installed (make deps)");
    return QString();
}

QString MakePhoto(const QString& dir, const QString& name, const QString& taken, const QString& model)
{
    const QString path = dir + u'/' + name;
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (!image.save(path, "JPG"))
        return QStringLiteral("QImage could not write ") + path;
    QStringList args = {"-q", "-overwrite_original"};
    if (!taken.isEmpty())
        args << QStringLiteral("-EXIF:DateTimeOriginal=") + taken;
    if (!model.isEmpty())
        args << QStringLiteral("-Model=") + model;
    // Only the two fixed flags means no tag was asked for, so the plain QImage output is kept and
    // exiftool is never run.
    if (args.size() == 2)
        return QString();
    return Run(QStringLiteral("exiftool"), args << path);
}

bool SetModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // The file is opened before setFileTime is called on it; false if either step fails.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

QString MakeSong(const QString& dir, const QString& name, const QString& artist, const QString& title, int track)
{
    // A silent 0.3-second mono 48 kHz source from ffmpeg's lavfi input is encoded to MP3, and -y
    // lets an existing file be overwritten.
    QStringList args = {"-v", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono", "-t", "0.3",
                        "-c:a", "libmp3lame", "-id3v2_version", "4"};
    if (!artist.isEmpty())
        args << "-metadata" << QStringLiteral("artist=") + artist;
    if (!title.isEmpty())
        args << "-metadata" << QStringLiteral("title=") + title;
    // The track tag is written only for positive numbers, so the default of 0 leaves it out.
    if (track > 0)
        args << "-metadata" << QStringLiteral("track=%1").arg(track);
    return Run(QStringLiteral("ffmpeg"), args << dir + u'/' + name);
}

} // namespace testutil
