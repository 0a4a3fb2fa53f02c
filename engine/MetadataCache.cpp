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
    TEntry key;
    key.Device = st.st_dev;
    key.Inode = st.st_ino;
    key.Size = st.st_size;
    key.ModifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    const auto same = [&key](const TEntry& e) {
        return e.Device == key.Device && e.Inode == key.Inode && e.Size == key.Size
               && e.ModifiedNs == key.ModifiedNs;
    };
    {
        const std::lock_guard<std::mutex> lock(FLock);
        const auto it = FEntries.find(path);
        if (it != FEntries.end() && same(it->second))
            return it->second.Metadata;
    }
    // Read outside the lock: other threads go on with their own files. The
    // status was taken before the read, so a file changed meanwhile is read
    // again next time.
    key.Metadata = FReader ? FReader->Read(path, st) : FSource->Read(path);
    const std::lock_guard<std::mutex> lock(FLock);
    if (FEntries.size() >= kMaxEntries)
        FEntries.clear();
    return FEntries.insert_or_assign(path, std::move(key)).first->second.Metadata;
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
