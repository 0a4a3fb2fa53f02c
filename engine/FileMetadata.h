#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

#include <sys/stat.h>

// Whether a file's metadata could be read.
enum class TMetaStatus : std::uint8_t {
    Ok,           // read; each field is filled where the file holds it
    NoData,       // a kind of file no reader knows, or one holding none of the fields
    Unreadable,   // a kind of file a reader knows, which it could not open or parse
};

// Where the date a photo or video was taken comes from.
enum class TTakenSource : std::uint8_t {
    None,
    DateTimeOriginal,   // EXIF (or XMP) date and time original
    CreateDate,         // EXIF date and time digitized, or XMP create date
    MediaCreated,       // a video's recording date, kept in UTC by its container
};

// What the files hold that names can be made from. Text fields are trimmed
// and empty where the file holds nothing; numbers are 0 then.
struct TFileMetadata {
    TMetaStatus Status = TMetaStatus::NoData;
    QDateTime Taken;                          // local time; invalid when not known
    TTakenSource TakenFrom = TTakenSource::None;
    // The file's modification time, in UTC: a local time costs a look-up
    // of the time zone per file, and most rows never need it (ChooseDate
    // gives it in local time).
    QDateTime Modified;
    QString Artist;
    QString Title;
    QString Album;
    int Track = 0;
    int Year = 0;
    QString CameraModel;
    QString Lens;
};

// What a look at a file on disk (a stat) tells of it: the same file, with
// the same size and modification time, holds the same metadata.
struct TFileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;   // nanoseconds since the epoch

    bool operator==(const TFileStamp&) const = default;
};

// The stamp of what a stat found.
inline TFileStamp StampOf(const struct stat& st)
{
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
            std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Reads the metadata of one file. `path` is a full path as the folder
// search gives it (see plat::DecodeFileName). Implementations never throw
// and may be called from any thread.
class IMetadataSource {
public:
    virtual ~IMetadataSource() = default;
    virtual TFileMetadata Read(const QString& path) = 0;
    // As Read, for a file the caller has just looked at (the sort took its
    // status): a cache hands out what it kept of the file while `seen`
    // matches, without looking at the disk again.
    virtual TFileMetadata ReadSeen(const QString& path, const TFileStamp& /*seen*/) { return Read(path); }
    // The file at `from` was renamed to `to`: a source that keeps what it
    // read lets it follow the file.
    virtual void Renamed(const QString& /*from*/, const QString& /*to*/) {}
};
