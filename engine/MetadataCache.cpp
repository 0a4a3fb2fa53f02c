#include "engine/MetadataCache.h"

#include "engine/MetadataReader.h"
#include "platform/CodePage.h"

#include <sys/stat.h>

namespace {

// Past this many files the cache starts afresh rather than grow without end
// while the user walks through folder after folder.
constexpr std::size_t kMaxEntries = 1'000'000;

} // namespace

TMetadataCache::TMetadataCache()
{
    auto reader = std::make_shared<TMetadataReader>();
    FReader = reader.get();
    FSource = std::move(reader);
}

TMetadataCache::TMetadataCache(std::shared_ptr<IMetadataSource> source) : FSource(std::move(source)) {}

TFileMetadata TMetadataCache::Read(const QString& path)
{
    bool ok = false;
    const QByteArray file = plat::EncodeFileName(path, &ok);
    struct stat st {};
    if (!ok || ::stat(file.constData(), &st) != 0)
        return FSource->Read(path);
    TEntry entry;
    entry.Stamp = StampOf(st);
    {
        const std::lock_guard<std::mutex> lock(FLock);
        const auto it = FEntries.find(path);
        if (it != FEntries.end() && it->second.Stamp == entry.Stamp)
            return it->second.Metadata;
    }
    // Read outside the lock: other threads go on with their own files. The
    // status was taken before the read, so a file changed meanwhile is read
    // again next time.
    entry.Metadata = FReader ? FReader->Read(path, st) : FSource->Read(path);
    const std::lock_guard<std::mutex> lock(FLock);
    if (FEntries.size() >= kMaxEntries)
        FEntries.clear();
    return FEntries.insert_or_assign(path, std::move(entry)).first->second.Metadata;
}

TFileMetadata TMetadataCache::ReadSeen(const QString& path, const TFileStamp& seen)
{
    {
        const std::lock_guard<std::mutex> lock(FLock);
        const auto it = FEntries.find(path);
        if (it != FEntries.end() && it->second.Stamp == seen)
            return it->second.Metadata;
    }
    // Kept under another stamp or not at all: the disk decides, and the
    // entry is keyed by what the read's own look found.
    return Read(path);
}

void TMetadataCache::Renamed(const QString& from, const QString& to)
{
    const std::lock_guard<std::mutex> lock(FLock);
    const auto it = FEntries.find(from);
    if (it == FEntries.end()) {
        FEntries.erase(to);   // whatever was kept there is another file now
        return;
    }
    TEntry entry = std::move(it->second);
    FEntries.erase(it);
    FEntries.insert_or_assign(to, std::move(entry));
}

void TMetadataCache::Clear()
{
    const std::lock_guard<std::mutex> lock(FLock);
    FEntries.clear();
}

int TMetadataCache::Count() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return int(FEntries.size());
}
