#pragma once

#include "engine/FileMetadata.h"
#include "engine/PassProgress.h"
#include "engine/SortOrder.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TRenameFiles;

// What the sort read of one file on disk.
struct TFileFacts {
    bool Known = false;   // false: the file could not be read (gone since the load)
    // Which file it is, its size and the last change of its content: what a
    // cache tells another file put in its place, or a changed one, by.
    TFileStamp Stamp;
};

// Reads a photo's date taken from its metadata; nothing where the file has
// none. Told the facts the sort read of the file, so that a cache can know a
// changed file without asking the disk again. A file the reader throws a
// std::exception for has no date; so has every file while there is no reader.
using TDateTakenReader = std::function<std::optional<QDateTime>(const QString& path, const TFileFacts& facts)>;

// The date taken as `source` reads it (EXIF date original or create date, a
// video's recording date); nothing for a file without one, so that it sorts
// after the dated ones. Share the cache the name operations read, and each
// file is read once for both.
TDateTakenReader MakeDateTakenReader(std::shared_ptr<IMetadataSource> source);

// Puts the rows of one loaded folder in the order the user chose. What an
// order needs of the files on disk (size, time, date taken) is read once per
// load, on the first sort that needs it, and kept for the sorts after it.
//
// A sort may run on a worker thread; the sorter and the set it sorts are
// then left alone by every other thread until it returns.
class TListSorter {
public:
    void SetDateTakenReader(TDateTakenReader reader) { FReader = std::move(reader); }

    // Forgets what was read of the files: call after every load.
    void Reset();

    // Whether Sort with `order` would read the disk for `files`.
    bool NeedsReading(const TRenameFiles& files, const TSortOrder& order) const;

    // The entries of `files` in `order`: element k is the index of the entry
    // shown k-th. Reads what the order needs first; `progress` hears of that,
    // every 64th file and the last, and a stop there ends the sort without an
    // order (what was read stays for the next sort).
    std::optional<std::vector<int>> Sort(const TRenameFiles& files, const TSortOrder& order,
                                         const TPassProgress& progress = {});

    // What was read of entry `index`, or nothing yet.
    std::optional<TFileFacts> Facts(int index) const;

private:
    // Reads the facts (and with `dates` the date taken) of every entry not
    // read yet; false when `progress` stopped it.
    bool Read(const TRenameFiles& files, bool dates, const TPassProgress& progress);

    TDateTakenReader FReader;
    std::vector<TFileFacts> FFacts;
    std::vector<std::optional<qint64>> FTaken;   // local wall-clock time in ms
    int FFactsRead = 0;                          // entries 0 .. FFactsRead-1 have their facts
    int FTakenRead = 0;                          // and 0 .. FTakenRead-1 their date taken
};
