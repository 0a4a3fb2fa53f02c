#pragma once

#include "engine/FileMetadata.h"
#include "engine/PassProgress.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

// Reads the metadata of a list of files on a worker thread of its own, so
// that the thread that asked stays free to show progress and take a Cancel.
// One batch at a time; the object waits for its worker before it goes.
class TMetadataBatch {
public:
    explicit TMetadataBatch(std::shared_ptr<IMetadataSource> source);
    ~TMetadataBatch();
    TMetadataBatch(const TMetadataBatch&) = delete;
    TMetadataBatch& operator=(const TMetadataBatch&) = delete;

    // Reads `paths` in order and returns what was read, in the same order.
    // Meanwhile this thread tells `progress` every `intervalMs` how many
    // files are done (with the last one's name); false from it stops the
    // worker before its next file, and the result holds the files read up
    // to there.
    std::vector<TFileMetadata> Read(const QStringList& paths, const TPassProgress& progress = {},
                                    int intervalMs = 50);
    // As above, with what the caller's own look at each file found where it
    // has one (`seen` empty or as long as `paths`): see IMetadataSource::ReadSeen.
    std::vector<TFileMetadata> Read(const QStringList& paths, std::vector<std::optional<TFileStamp>> seen,
                                    const TPassProgress& progress = {}, int intervalMs = 50);

    // The same in pieces, for a caller with an event loop of its own:
    // Start (a batch still running is stopped and waited for first), then
    // poll Finished or Done, then Take, which waits for the worker.
    void Start(const QStringList& paths, std::vector<std::optional<TFileStamp>> seen = {});
    void Cancel();
    bool Finished() const;
    int Done() const;
    std::vector<TFileMetadata> Take();

private:
    struct TState;
    void Join();

    std::shared_ptr<IMetadataSource> FSource;
    std::shared_ptr<TState> FState;
    std::thread FWorker;
};
