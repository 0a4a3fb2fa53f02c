#include "engine/ListSorter.h"

#include "engine/NaturalOrder.h"
#include "engine/Renamefile.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <exception>
#include <fcntl.h>
#include <numeric>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder the entries are read relative to, opened once for all of them.
class TFolderHandle {
public:
    TFolderHandle() = default;
    TFolderHandle(const TFolderHandle&) = delete;
    TFolderHandle& operator=(const TFolderHandle&) = delete;
    ~TFolderHandle() { Close(); }
    // An open handle of `dir`, or -1.
    int Of(const QString& dir)
    {
        if (FOpen && dir == FDir)
            return FFd;
        Close();
        FDir = dir;
        FOpen = true;
        bool ok = false;
        const QByteArray path = plat::EncodeFileName(dir, &ok);
        FFd = ok ? ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
        return FFd;
    }

private:
    void Close()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
        FOpen = false;
    }
    QString FDir;
    bool FOpen = false;
    int FFd = -1;
};

// A link listed as a file stands for its target: its size and time count.
TFileFacts ReadFacts(TFolderHandle& folder, const TRenameFile& file)
{
    TFileFacts facts;
    const int fd = folder.Of(file.Dir);
    bool ok = false;
    const QByteArray name = plat::EncodeFileName(file.FileName, &ok);
    struct stat st {};
    if (fd >= 0 && ok && ::fstatat(fd, name.constData(), &st, 0) == 0) {
        facts.Known = true;
        facts.Stamp = StampOf(st);
    }
    return facts;
}

// The date taken as the local wall-clock time it shows, in ms: photos keep
// the time where they were taken, and readers give it in local time, which
// is ordered as it reads without the time-zone look-up a conversion to UTC
// makes per file. A time given in another zone is made local first.
qint64 WallClockKey(const QDateTime& t)
{
    const QDateTime local = t.timeSpec() == Qt::LocalTime ? t : t.toLocalTime();
    return local.date().toJulianDay() * 86'400'000 + local.time().msecsSinceStartOfDay();
}

// One row's sort value; rows with equal values keep the search order.
struct TValued {
    qint64 Value;
    int Row;
};

void SortValued(std::vector<TValued>& rows, bool descending)
{
    std::sort(rows.begin(), rows.end(), [descending](const TValued& a, const TValued& b) {
        if (a.Value != b.Value)
            return descending ? a.Value > b.Value : a.Value < b.Value;
        return a.Row < b.Row;
    });
}

void Append(std::vector<int>& order, const std::vector<TValued>& rows)
{
    for (const TValued& r : rows)
        order.push_back(r.Row);
}

// The natural keys of all rows, back to back in one buffer: one allocation
// for the lot instead of one for most rows (keys longer than a string holds
// in place), which takes over a tenth off the natural sort of a million rows
// (sort_bench: "natural keys").
class TKeys {
public:
    explicit TKeys(int rows) { FRows.reserve(std::size_t(rows)); }
    std::string& Buffer() { return FBuffer; }
    // The key appended to the buffer since the last row is row `row`'s.
    void EndRow(int row)
    {
        const std::size_t start = FRows.empty() ? 0 : FRows.back().Offset + FRows.back().Length;
        FRows.push_back({start, FBuffer.size() - start, row});
    }

    std::vector<int> Sorted(bool descending)
    {
        const char* const base = FBuffer.data();
        std::sort(FRows.begin(), FRows.end(), [base, descending](const TRow& a, const TRow& b) {
            const std::string_view ka(base + a.Offset, a.Length), kb(base + b.Offset, b.Length);
            if (const int c = ka.compare(kb))
                return descending ? c > 0 : c < 0;
            return a.Row < b.Row;
        });
        std::vector<int> order;
        order.reserve(FRows.size());
        for (const TRow& r : FRows)
            order.push_back(r.Row);
        return order;
    }

private:
    struct TRow {
        std::size_t Offset, Length;
        int Row;
    };
    std::string FBuffer;
    std::vector<TRow> FRows;
};

} // namespace

TDateTakenReader MakeDateTakenReader(std::shared_ptr<IMetadataSource> source)
{
    if (!source)
        return {};
    return [source = std::move(source)](const QString& path, const TFileFacts& facts) -> std::optional<QDateTime> {
        // The sort has just looked at the file: a cache need not look again.
        const TFileMetadata meta =
            facts.Known ? source->ReadSeen(path, facts.Stamp)
                        : source->Read(path);
        if (!meta.Taken.isValid())
            return std::nullopt;
        return meta.Taken;
    };
}

void TListSorter::Reset()
{
    FFacts.clear();
    FTaken.clear();
    FFactsRead = FTakenRead = 0;
}

bool TListSorter::NeedsReading(const TRenameFiles& files, const TSortOrder& order) const
{
    const int n = files.GetCount();
    if (std::size_t(n) != FFacts.size())
        return n > 0 && (order.Key == TSortKey::MTime || order.Key == TSortKey::Size || order.Key == TSortKey::Taken);
    switch (order.Key) {
    case TSortKey::MTime:
    case TSortKey::Size: return FFactsRead < n;
    case TSortKey::Taken: return FTakenRead < n;
    default: return false;
    }
}

std::optional<TFileFacts> TListSorter::Facts(int index) const
{
    if (index < 0 || index >= FFactsRead)
        return std::nullopt;
    return FFacts[std::size_t(index)];
}

bool TListSorter::Read(const TRenameFiles& files, bool dates, const TPassProgress& progress)
{
    const int n = files.GetCount();
    // A set of another size is another load, whoever forgot to say so.
    if (std::size_t(n) != FFacts.size()) {
        Reset();
        FFacts.resize(std::size_t(n));
        FTaken.resize(std::size_t(n));
    }
    const int from = dates ? std::min(FFactsRead, FTakenRead) : FFactsRead;
    if (from >= n)
        return true;
    TFolderHandle folder;
    for (int i = from; i < n; ++i) {
        const TRenameFile& file = *files.GetItem(i);
        if (i >= FFactsRead) {
            FFacts[std::size_t(i)] = ReadFacts(folder, file);
            FFactsRead = i + 1;
        }
        if (dates && i >= FTakenRead) {
            const TFileFacts& facts = FFacts[std::size_t(i)];
            std::optional<qint64> taken;
            if (facts.Known && FReader) {
                // One damaged photo must not cost the user the whole order.
                try {
                    const std::optional<QDateTime> t = FReader(file.FullName(), facts);
                    if (t && t->isValid())
                        taken = WallClockKey(*t);
                } catch (const std::exception&) {
                }
            }
            FTaken[std::size_t(i)] = taken;
            FTakenRead = i + 1;
        }
        // A date costs far more than a stat: told every 64th file, a stop
        // is heard within a few of them.
        if (progress && ((i + 1) % 64 == 0 || i + 1 == n) && !progress(i + 1, n, file.FileName))
            return false;
    }
    return true;
}

std::optional<std::vector<int>> TListSorter::Sort(const TRenameFiles& files, const TSortOrder& order,
                                                  const TPassProgress& progress)
{
    const int n = files.GetCount();
    std::vector<int> rows;
    rows.reserve(std::size_t(n));
    switch (order.Key) {
    case TSortKey::Name:
        rows.resize(std::size_t(n));
        std::iota(rows.begin(), rows.end(), 0);
        if (order.Descending)
            std::reverse(rows.begin(), rows.end());
        return rows;

    case TSortKey::Natural:
    case TSortKey::Ext: {
        TKeys keys(n);
        std::string& buffer = keys.Buffer();
        // Most names make keys about as long as themselves.
        buffer.reserve(std::size_t(n) * 24);
        for (int i = 0; i < n; ++i) {
            const TRenameFile& file = *files.GetItem(i);
            if (order.Key == TSortKey::Ext) {
                AppendNaturalKey(file.ExtName, buffer);
                buffer += '\0';
            }
            AppendNaturalKey(file.FileName, buffer);
            keys.EndRow(i);
        }
        return keys.Sorted(order.Descending);
    }

    case TSortKey::MTime:
    case TSortKey::Size:
    case TSortKey::Taken: break;
    }

    const bool dates = order.Key == TSortKey::Taken;
    if (!Read(files, dates, progress))
        return std::nullopt;
    // Files that could not be read come last, in the search order.
    std::vector<TValued> dated, valued;
    std::vector<int> unknown;
    for (int i = 0; i < n; ++i) {
        const TFileFacts& facts = FFacts[std::size_t(i)];
        if (!facts.Known)
            unknown.push_back(i);
        else if (dates && FTaken[std::size_t(i)])
            dated.push_back({*FTaken[std::size_t(i)], i});
        else
            valued.push_back({order.Key == TSortKey::Size ? facts.Stamp.Size : facts.Stamp.ModifiedNs, i});
    }
    SortValued(dated, order.Descending);
    SortValued(valued, order.Descending);
    Append(rows, dated);
    Append(rows, valued);
    rows.insert(rows.end(), unknown.begin(), unknown.end());
    return rows;
}
