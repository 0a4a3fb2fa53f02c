/*
 * Reads metadata for one batch of files on a worker thread while the calling thread either polls
 * or waits inside Read and reports progress at intervals. Start stops and joins any running batch,
 * then gives a fresh shared TState to the worker. The worker appends one result per path and
 * publishes the count in Done. Cancel sets Stop, which the worker checks before each file, and the
 * worker sets Finished under Lock and signals Wake. Take joins the worker and moves the results
 * out, so it comes last.
 */
#include "engine/MetadataBatch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

struct TMetadataBatch::TState {
    QStringList Paths;
    std::vector<std::optional<TFileStamp>> Seen;   // empty, or one per path
    std::vector<TFileMetadata> Results;   // the worker's until Finished
    std::atomic<int> Done{0};
    std::atomic<bool> Stop{false};
    std::atomic<bool> Finished{false};
    std::mutex Lock;
    std::condition_variable Wake;
};

TMetadataBatch::TMetadataBatch(std::shared_ptr<IMetadataSource> source) : FSource(std::move(source)) {}

TMetadataBatch::~TMetadataBatch()
{
    Cancel();
    Join();
}

void TMetadataBatch::Start(const QStringList& paths, std::vector<std::optional<TFileStamp>> seen)
{
    Cancel();
    Join();
    auto state = std::make_shared<TState>();
    state->Paths = paths;
    // A seen list of any other length is dropped, so every file goes through Read rather than
    // ReadSeen.
    if (seen.size() == std::size_t(paths.size()))
        state->Seen = std::move(seen);
    state->Results.reserve(std::size_t(paths.size()));
    FState = state;
    FWorker = std::thread([state, source = FSource] {
        try {
            for (qsizetype i = 0; i < state->Paths.size(); ++i) {
                if (state->Stop.load(std::memory_order_acquire))
                    break;
                const QString& path = state->Paths.at(i);
                // The pointer is null when no list was given; a list entry holding no stamp also
                // falls back to Read.
                const std::optional<TFileStamp>* seen = state->Seen.empty() ? nullptr : &state->Seen[std::size_t(i)];
                state->Results.push_back(seen && *seen ? source->ReadSeen(path, **seen) : source->Read(path));
                // Done is stored after the push_back with release, so an acquire load of N
                // guarantees N results are written; after the third file Done is 3 and paths[2] is
                // the last read.
                state->Done.store(int(state->Results.size()), std::memory_order_release);
            }
        } catch (...) {
            // Sources do not throw; should memory run out, the batch ends
            // with what it has.
        }
        {
            // Setting Finished under Lock keeps the waiter in Read from checking the predicate and
            // then sleeping through the notify.
            const std::lock_guard<std::mutex> lock(state->Lock);
            state->Finished.store(true, std::memory_order_release);
        }
        state->Wake.notify_all();
    });
}

void TMetadataBatch::Cancel()
{
    if (FState)
        FState->Stop.store(true, std::memory_order_release);
}

bool TMetadataBatch::Finished() const
{
    // With no batch started or after Take, this reports finished, so a poll loop ends at once.
    return !FState || FState->Finished.load(std::memory_order_acquire);
}

int TMetadataBatch::Done() const
{
    return FState ? FState->Done.load(std::memory_order_acquire) : 0;
}

void TMetadataBatch::Join()
{
    if (FWorker.joinable())
        FWorker.join();
}

std::vector<TFileMetadata> TMetadataBatch::Take()
{
    Join();
    if (!FState)
        return {};
    // Results is moved only after Join, because the worker writes it until it ends.
    std::vector<TFileMetadata> results = std::move(FState->Results);
    FState.reset();
    return results;
}

std::vector<TFileMetadata> TMetadataBatch::Read(const QStringList& paths, const TPassProgress& progress,
                                                int intervalMs)
{
    return Read(paths, {}, progress, intervalMs);
}

std::vector<TFileMetadata> TMetadataBatch::Read(const QStringList& paths, std::vector<std::optional<TFileStamp>> seen,
                                                const TPassProgress& progress, int intervalMs)
{
    Start(paths, std::move(seen));
    if (progress) {
        const std::shared_ptr<TState> state = FState;
        const int total = int(paths.size());
        // Told once at the start, so that a progress window that is due at
        // once (and its Cancel) does not depend on how fast the files read.
        bool goOn = progress(0, total, QString());
        if (!goOn)
            Cancel();
        std::unique_lock<std::mutex> lock(state->Lock);
        while (!state->Wake.wait_for(lock, std::chrono::milliseconds(intervalMs),
                                     [&] { return state->Finished.load(std::memory_order_acquire); })) {
            if (!goOn)
                continue;   // stopped: the worker ends after the file in hand
            // The callback runs without the lock, so the worker's final locked step is never held
            // up by it.
            lock.unlock();
            const int done = state->Done.load(std::memory_order_acquire);
            // For "a/b/IMG_1.jpg" only "IMG_1.jpg" is passed, since mid starts after the last
            // slash.
            const QString last = done > 0 ? paths[done - 1] : QString();
            goOn = progress(done, total, last.mid(last.lastIndexOf(u'/') + 1));
            if (!goOn)
                Cancel();
            lock.lock();
        }
    }
    return Take();
}
