#pragma once

#include "engine/FileMetadata.h"

#include <QString>

#include <boost/unordered/unordered_flat_map.hpp>

#include <memory>
#include <mutex>

// What a source read, kept per file and handed out again while the file is
// unchanged: same path, same file (device and inode), same size and same
// modification time (its TFileStamp). Shared by whoever asks about the
// listed files (the sort by date taken, the name operations) and safe to
// use from several
// threads at once. A path that cannot be looked at is passed to the source
// each time and not kept.
class TMetadataReader;

class TMetadataCache : public IMetadataSource {
public:
    // Reads with the packaged libraries (TMetadataReader).
    TMetadataCache();
    explicit TMetadataCache(std::shared_ptr<IMetadataSource> source);

    TFileMetadata Read(const QString& path) override;
    // A file kept under `path` with the stamp `seen` is handed out as kept;
    // any other is looked at and read as by Read.
    TFileMetadata ReadSeen(const QString& path, const TFileStamp& seen) override;
    // The file kept under `from` was renamed to `to` in the same folder: its
    // entry follows it (a rename keeps the file's stamp), so naming photos
    // by their date does not cost a second read of each. Call in the order
    // the renames were made.
    void Renamed(const QString& from, const QString& to) override;
    void Clear();
    int Count() const;

private:
    struct TEntry {
        TFileStamp Stamp;   // as a stat taken before the read gave it
        TFileMetadata Metadata;
    };
    std::shared_ptr<IMetadataSource> FSource;
    // FSource when it is the packaged libraries' reader, which is handed
    // the file's status taken here instead of taking it again.
    TMetadataReader* FReader = nullptr;
    mutable std::mutex FLock;
    struct THash {
        std::size_t operator()(const QString& s) const { return qHash(s); }
    };
    // Flat: the entries of a folder lie together rather than in a node
    // each, which took a third off what the cache adds to a first read.
    boost::unordered_flat_map<QString, TEntry, THash> FEntries;
};
