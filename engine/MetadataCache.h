#pragma once

#include "engine/FileMetadata.h"

#include <QString>

#include <memory>
#include <mutex>
#include <unordered_map>

// What a source read, kept per file and handed out again while the file is
// unchanged: same path, same file (device and inode), same size and same
// modification time. Shared by whoever asks about the listed files (the
// sort by date taken, the name operations) and safe to use from several
// threads at once. A path that cannot be looked at is passed to the source
// each time and not kept.
class TMetadataCache : public IMetadataSource {
public:
    // Reads with the packaged libraries (TMetadataReader).
    TMetadataCache();
    explicit TMetadataCache(std::shared_ptr<IMetadataSource> source);

    TFileMetadata Read(const QString& path) override;
    void Clear();
    int Count() const;

private:
    struct TEntry {
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
        std::int64_t Size = 0;
        std::int64_t ModifiedNs = 0;
        TFileMetadata Metadata;
    };
    std::shared_ptr<IMetadataSource> FSource;
    mutable std::mutex FLock;
    std::unordered_map<QString, TEntry> FEntries;
};
