#pragma once

#include "engine/FileMetadata.h"

#include <QStringView>

#include <cstdint>

struct stat;

// Reads metadata with the maintained libraries: exiv2 for photos (JPEG,
// TIFF, PNG, WebP, HEIF/AVIF, camera raw files), TagLib for music (MP3,
// FLAC, Ogg Vorbis, Opus, M4A, WMA, ...), libavformat for the recording date
// of videos (MP4, MOV, 3GP, Matroska, ...). The file's extension picks the
// library; a file of any other kind reads as NoData without being opened.
// Nothing is written to stderr, and a corrupt file reads as Unreadable.
// Safe to use from several threads at once.
class TMetadataReader : public IMetadataSource {
public:
    enum class TKind : std::uint8_t { Other, Photo, Audio, Video };

    TMetadataReader();
    TFileMetadata Read(const QString& path) override;
    // As Read, for a file whose status the caller has just taken.
    TFileMetadata Read(const QString& path, const struct stat& status);

    static TKind KindOf(QStringView fileName);
};
