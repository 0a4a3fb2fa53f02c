#pragma once

#include <QDateTime>
#include <QString>

// Small photos and songs written by real encoders (QImage, exiftool,
// ffmpeg), for tests that name files from what they hold.
namespace testutil {

// Why photos and songs cannot be made here (a tool is missing); "" when they can.
QString MissingMediaTools();

// A 16x16 JPEG `dir`/`name`; with `taken` ("yyyy:MM:dd HH:mm:ss") its EXIF
// DateTimeOriginal, with `model` the camera model. "" or what went wrong.
QString MakePhoto(const QString& dir, const QString& name, const QString& taken = QString(),
                  const QString& model = QString());

// A short MP3 `dir`/`name` with ID3v2.4 tags where given. "" or what went wrong.
QString MakeSong(const QString& dir, const QString& name, const QString& artist, const QString& title,
                 int track = 0);

// Sets the file's modification time; whether it could.
bool SetModified(const QString& path, const QDateTime& time);

} // namespace testutil
