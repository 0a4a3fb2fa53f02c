/*
 * Keeps renames in memory and takes them back newest first, each through a rename that never
 * replaces an existing file.
 */
#include "engine/RenameJournal.h"

#include "platform/FileRename.h"

namespace {

QString NameOf(const QString& path)
{
    // lastIndexOf gives -1 for a path without a slash, so the whole path is returned.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

void TRenameJournal::Add(const QString& from, const QString& to)
{
    if (from != to)
        FRecords.push_back({from, to});
}

std::vector<TRenameJournal::TFailure> TRenameJournal::Undo(const TPassProgress& progress)
{
    std::vector<TFailure> failures;
    const int total = Count();
    int done = 0;
    while (!FRecords.empty()) {
        const TRecord r = std::move(FRecords.back());
        // Popped before its rename is tried, so a failed record is dropped too; after a stop only
        // untried records remain.
        FRecords.pop_back();
        const int err = plat::RenameNoReplace(r.To, r.From);
        if (err != 0)
            failures.push_back({NameOf(r.To), plat::ErrorText(err), err});
        // `done` counts every record tried, failures included, against the count taken at the
        // start.
        if (progress && !progress(++done, total, NameOf(r.To)))
            break;
    }
    return failures;
}
