/*
 * Writes and reads a pass's journal, a binary file made of an 8-byte magic followed by records.
 * Each record is a type byte, a 4-byte little-endian payload length, the payload, and a zlib
 * CRC-32 over the type, length and payload. The header record comes first, then the rows in
 * chunked records and a plan-complete mark. Progress records are appended during the pass, and end
 * and settled marks may follow. TPassJournalWriter::Begin writes and syncs everything up to the
 * plan mark, Mark and Flush batch progress, and End closes with the end mark. TJournalReader reads
 * it back and stops quietly at the first torn or corrupt record, so a journal cut off mid-write
 * stays readable up to that point.
 */
#include "engine/PassJournal.h"

#include "platform/CaseFold.h"
#include "platform/CaseRename.h"
#include "platform/CodePage.h"
#include "platform/FileRename.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <functional>
#include <zlib.h>

namespace {

// Read compares all eight bytes before it looks at any record.
constexpr char kMagic[8] = {'R', 'L', 'V', 'J', 'R', 'N', 'L', '\x01'};
constexpr std::uint8_t kVersion = 1;
constexpr qsizetype kRecordHead = 5;              // type and length
constexpr qsizetype kRecordTail = 4;              // checksum
// A record claiming a longer payload is taken as the end of readable data, and Read stops there.
constexpr std::uint32_t kMaxPayload = 16u << 20;  // no record of ours comes near
// A rows record is closed once it reaches 64 KiB, and the buffer is appended to the file once it
// reaches 1 MiB.
constexpr qsizetype kRowsChunk = 64 * 1024;
constexpr qsizetype kWriteChunk = 1 << 20;
// Progress is written after 4096 marks, or on the first mark 100 ms after the last flush.
constexpr int kFlushEntries = 4096;
constexpr auto kFlushInterval = std::chrono::milliseconds(100);
constexpr qsizetype kMaxNameBytes = 4096;
constexpr qsizetype kMaxTextBytes = 64 * 1024;
constexpr int kMaxRows = 100'000'000;
// This bounds the header's row count by the file size: a 700-byte file can claim at most 100 rows,
// which caps the reserve in ReadRows.
constexpr qsizetype kMinRowBytes = 7;   // flags, two one-byte names with their lengths, inode, size

// ReadRecord accepts and ignores any other type byte.
enum : char {
    kHeader = 'H',
    kRows = 'R',
    kPlanComplete = 'P',
    kProgress = 'D',
    kEnd = 'E',
    kSettled = 'K',
};

// The row and header flags live in separate bytes. A row's flag byte also carries the identity
// type in its high nibble.
enum : std::uint8_t {
    kRowIntermediate = 1,
    kRowDevice = 2,
    kHeaderByInode = 1,
    kHeaderRepair = 2,
};

// ---- writing -------------------------------------------------------------

void PutVarint(QByteArray& out, std::uint64_t v)
{
    // Seven bits go into each byte, the lowest first, with the high bit set while more bytes
    // follow: 300 becomes 0xAC 0x02, and 64 bits need at most 10 bytes.
    char buf[10];
    int n = 0;
    do {
        const auto low = std::uint8_t(v & 0x7F);
        v >>= 7;
        buf[n++] = char(v != 0 ? low | 0x80 : low);
    } while (v != 0);
    out.append(buf, n);
}

void PutBytes(QByteArray& out, const QByteArray& bytes)
{
    PutVarint(out, std::uint64_t(bytes.size()));
    out.append(bytes);
}

std::uint64_t ZigZag(std::int64_t v)
{
    // Signed values are mapped so that small magnitudes stay small: 0, -1, 1, -2 become 0, 1, 2,
    // 3.
    return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63);
}

std::int64_t UnZigZag(std::uint64_t v)
{
    return std::int64_t(v >> 1) ^ -std::int64_t(v & 1);
}

std::uint32_t Crc(const char* data, qsizetype size, std::uint32_t crc = 0)
{
    // The crc argument lets a checksum be continued over more data.
    return std::uint32_t(::crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(size)));
}

void PutU32(char* at, std::uint32_t v)
{
    // The value is stored little-endian whatever the host's byte order.
    for (int i = 0; i < 4; ++i)
        at[i] = char(v >> (8 * i) & 0xFF);
}

std::uint32_t GetU32(const char* at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(std::uint8_t(at[i])) << (8 * i);
    return v;
}

// A record built in place at the end of `out`: Open writes its type and
// room for its length, the payload is appended, Close fills in the length
// and appends the checksum.
qsizetype OpenRecord(QByteArray& out, char type)
{
    const qsizetype start = out.size();
    out.append(type);
    out.append(4, '\0');
    return start;
}

void CloseRecord(QByteArray& out, qsizetype start)
{
    // The length excludes the 5-byte head, and the checksum covers the type byte through the
    // payload, which is exactly what Read checks.
    PutU32(out.data() + start + 1, std::uint32_t(out.size() - start - kRecordHead));
    char crc[4];
    PutU32(crc, Crc(out.constData() + start, out.size() - start));
    out.append(crc, 4);
}

// Frames `payload` as a record of `type` at the end of `out`.
void PutRecord(QByteArray& out, char type, const QByteArray& payload)
{
    const qsizetype start = OpenRecord(out, type);
    out.append(payload);
    CloseRecord(out, start);
}

std::int64_t NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// ---- checks ----------------------------------------------------------------

bool IsCleanName(const QByteArray& name)
{
    // A name must be a single path component of 1 to 4096 bytes, not "." or "..", and contain no
    // '/' or NUL.
    return !name.isEmpty() && name.size() <= kMaxNameBytes && name != "." && name != ".." && !name.contains('/')
           && !name.contains('\0');
}

// An absolute path of plain names: nothing that leads elsewhere than it says.
bool IsCleanFolder(const QByteArray& folder)
{
    // A folder path must be absolute and at most 64 KiB long, with no empty, "." or ".." part. So
    // "/a/" and "/a//b" are refused, and "/" is accepted.
    if (!folder.startsWith('/') || folder.contains('\0') || folder.size() > 16 * kMaxNameBytes)
        return false;
    if (folder == "/")
        return true;
    for (const QByteArray& part : folder.mid(1).split('/')) {
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    }
    return true;
}

// ---- reading ---------------------------------------------------------------

struct TCursor {
    // Ok stays false after the first failure, and later reads return junk, so callers parse a
    // whole record and test Ok once.
    const char* P;
    const char* End;
    bool Ok = true;

    std::uint64_t Varint()
    {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            if (P >= End) {
                Ok = false;
                return 0;
            }
            const auto b = std::uint8_t(*P++);
            // The tenth byte (shift 63) can supply only bit 63, so any value above 1 would
            // overflow 64 bits. A varint longer than 10 bytes also fails.
            if (shift == 63 && b > 1) {
                Ok = false;
                return 0;
            }
            v |= std::uint64_t(b & 0x7F) << shift;
            if ((b & 0x80) == 0)
                return v;
        }
        Ok = false;
        return 0;
    }
    std::uint8_t U8()
    {
        if (P >= End) {
            Ok = false;
            return 0;
        }
        return std::uint8_t(*P++);
    }
    QByteArray Bytes(qsizetype max)
    {
        const std::uint64_t n = Varint();
        // The length must fit both the caller's maximum and the bytes left in the record.
        if (!Ok || n > std::uint64_t(max) || n > std::uint64_t(End - P)) {
            Ok = false;
            return {};
        }
        QByteArray out(P, qsizetype(n));
        P += n;
        return out;
    }
    // A count that must fit an int and stay below `max`.
    int Count(std::int64_t max)
    {
        // Varint returns 0 on failure, and each caller's max is at most kMaxRows, so the result
        // always fits an int.
        const std::uint64_t n = Varint();
        if (n > std::uint64_t(max)) {
            Ok = false;
            return 0;
        }
        return int(n);
    }
};

// Reads records from a file or from memory: `read` fills a buffer from an
// offset and says how much it got.
using TReadAt = std::function<qsizetype(std::int64_t offset, char* data, qsizetype size)>;

class TJournalReader {
public:
    // The output is reset first so that nothing from an earlier read survives; Bytes records the
    // file size.
    TJournalReader(const QString& id, std::int64_t size, TReadAt read, bool withRows, TPassJournal& out)
        : FSize(size), FRead(std::move(read)), FWithRows(withRows), FOut(out)
    {
        FOut = TPassJournal();
        FOut.Header.Id = id;
        FOut.Bytes = size;
    }

    bool Read(QString* error)
    {
        char magic[sizeof kMagic];
        if (FSize < qsizetype(sizeof kMagic) || FRead(0, magic, sizeof kMagic) != qsizetype(sizeof kMagic)
            || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
            return Refuse(error, QCoreApplication::translate("PassJournal", "这个文件不是 Ralvinor 的重命名记录"));
        std::int64_t at = sizeof kMagic;
        bool first = true;
        // Each break stops at a short, oversized or corrupt record and keeps what was read before
        // it; Whole then reports the file as not whole.
        while (at < FSize) {
            char head[kRecordHead];
            if (FRead(at, head, kRecordHead) != kRecordHead)
                break;
            const char type = head[0];
            const std::uint32_t length = GetU32(head + 1);
            // The sum is done in 64 bits so that a huge length cannot wrap before it is compared
            // with FSize.
            const std::int64_t next = at + kRecordHead + std::int64_t(length) + kRecordTail;
            if (length > kMaxPayload || next > FSize)
                break;
            // A header-only read skips rows records without reading or checksumming them, but the
            // first record is always read.
            if (!first && type == kRows && !FWithRows) {
                at = next;
                continue;
            }
            QByteArray record(kRecordHead + qsizetype(length) + kRecordTail, Qt::Uninitialized);
            if (FRead(at, record.data(), record.size()) != record.size())
                break;
            const qsizetype body = kRecordHead + qsizetype(length);
            if (Crc(record.constData(), body) != GetU32(record.constData() + body))
                break;
            const char* payload = record.constData() + kRecordHead;
            TCursor c{payload, payload + length};
            if (first) {
                if (type != kHeader || !ReadHeader(c))
                    return Refuse(error, QCoreApplication::translate("PassJournal", "重命名记录的开头已损坏"));
                first = false;
            } else if (!ReadRecord(type, c)) {
                return Refuse(error, QCoreApplication::translate("PassJournal", "重命名记录含有无效的文件名或行，不能使用"));
            }
            at = next;
        }
        if (first)
            return Refuse(error, QCoreApplication::translate("PassJournal", "重命名记录是空的或开头已损坏"));
        // True when the records end exactly at the file's end.
        FOut.Whole = at == FSize;
        return true;
    }

private:
    static bool Refuse(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return false;
    }

    bool ReadHeader(TCursor& c)
    {
        TPassHeader& h = FOut.Header;
        if (c.U8() != kVersion)
            return false;
        // Fields are read in the exact order Begin writes them.
        h.Time = std::int64_t(c.Varint());
        const QByteArray folder = c.Bytes(16 * kMaxNameBytes);
        const std::uint8_t flags = c.U8();
        h.FolderIdentity.Dev = c.Varint();
        h.FolderIdentity.Ino = c.Varint();
        h.FolderIdentity.Type = 4;
        const QByteArray operation = c.Bytes(kMaxTextBytes);
        const QByteArray undoOf = c.Bytes(64);
        // Count is bounded by FSize / kMinRowBytes so that the reserve in ReadRows stays
        // proportional to the file.
        h.Count = c.Count(std::min<std::int64_t>(kMaxRows, FSize / kMinRowBytes));
        h.Wanted = c.Count(kMaxRows);
        h.BornBefore = std::int64_t(c.Varint());
        if (!c.Ok || !IsCleanFolder(folder))
            return false;
        h.Folder = plat::DecodeFileName(folder);
        h.ByInode = (flags & kHeaderByInode) != 0;
        h.Repair = (flags & kHeaderRepair) != 0;
        h.Operation = QString::fromUtf8(operation);
        h.UndoOf = QString::fromLatin1(undoOf);
        // UndoOf must be empty or a valid pass ID.
        return h.UndoOf.isEmpty() || IsPassId(h.UndoOf);
    }

    // False for a record that would name a file outside the folder.
    bool ReadRecord(char type, TCursor& c)
    {
        switch (type) {
        case kRows:
            return ReadRows(c);
        case kPlanComplete: {
            const int rows = c.Count(kMaxRows);
            // The plan counts as complete only if its count matches the header. With rows, every
            // row must also have been read; a header-only read cannot count them.
            if (c.Ok && rows == FOut.Header.Count && (!FWithRows || int(FOut.Rows.size()) == rows))
                FOut.PlanComplete = true;
            return true;
        }
        case kProgress:
            ReadProgress(c);
            return true;
        case kEnd: {
            TPassEnd e;
            e.Time = std::int64_t(c.Varint());
            e.Renamed = c.Count(kMaxRows);
            e.Refused = c.Count(kMaxRows);
            e.NotTried = c.Count(kMaxRows);
            // The end mark is kept only if all four of its fields parsed.
            if (c.Ok) {
                FOut.Ended = true;
                FOut.End = e;
            }
            return true;
        }
        case kSettled:
            FOut.Settled = true;
            return true;
        default:
            return true;   // a later version's record
        }
    }

    bool ReadRows(TCursor& c)
    {
        std::vector<TPassRow>& rows = FOut.Rows;
        const int first = c.Count(kMaxRows);
        // Each rows record must start at the next unread row and come before the plan mark, so
        // records out of order or with gaps are refused.
        if (!c.Ok || FOut.PlanComplete || first != int(rows.size()))
            return false;
        if (rows.empty())
            rows.reserve(std::size_t(FOut.Header.Count));   // bounded by the file's size
        while (c.P < c.End) {
            // More rows than the header's Count are refused.
            if (int(rows.size()) >= FOut.Header.Count)
                return false;
            TPassRow row;
            const std::uint8_t flags = c.U8();
            const QByteArray oldName = c.Bytes(kMaxNameBytes);
            const QByteArray newName = c.Bytes(kMaxNameBytes);
            QByteArray intermediate;
            if (flags & kRowIntermediate) {
                intermediate = c.Bytes(kMaxNameBytes);
                if (!IsCleanName(intermediate))
                    return false;
            }
            row.Identity.Ino = c.Varint();
            // Size is stored plus one so that -1 can be written unsigned, as 0.
            row.Identity.Size = std::int64_t(c.Varint()) - 1;
            row.Identity.Type = std::uint8_t(flags >> 4);
            // A row's device is stored only when it differs from the folder's.
            row.Identity.Dev = (flags & kRowDevice) ? c.Varint() : FOut.Header.FolderIdentity.Dev;
            if (!c.Ok || !IsCleanName(oldName) || !IsCleanName(newName))
                return false;
            row.OldName = plat::DecodeFileName(oldName);
            row.NewName = plat::DecodeFileName(newName);
            row.Intermediate = plat::DecodeFileName(intermediate);
            rows.push_back(std::move(row));
        }
        return true;
    }

    // Progress is what the pass believed: an entry that makes no sense is
    // passed over rather than trusted.
    void ReadProgress(TCursor& c)
    {
        // Row numbers are delta-coded from next. With next 5, step 0 marks row 5 done. Step 9
        // (refused bit set, ZigZag(2) = 4) then marks row 6 + 2 = 8 refused, and its error varint
        // is skipped.
        std::int64_t next = c.Count(kMaxRows);
        const int count = c.Count(kMaxRows);
        std::vector<TRowMark>& marks = FOut.Marks;
        for (int i = 0; i < count && c.Ok; ++i) {
            const std::uint64_t step = c.Varint();
            const bool refused = (step & 1) != 0;
            if (refused)
                c.Varint();
            const std::int64_t row = next + UnZigZag(step >> 1);
            // The first out-of-range entry ends the record, and the entries before it stay.
            if (!c.Ok || row < 0 || row >= FOut.Header.Count)
                return;
            if (marks.size() <= std::size_t(row))
                marks.resize(std::size_t(row) + 1, TRowMark::NotTried);
            TRowMark& m = marks[std::size_t(row)];
            // A row marked again takes its newest mark, and the counters are adjusted so that each
            // row counts only once.
            if (m == TRowMark::Done)
                --FOut.MarkedDone;
            else if (m == TRowMark::Refused)
                --FOut.MarkedRefused;
            m = refused ? TRowMark::Refused : TRowMark::Done;
            ++(refused ? FOut.MarkedRefused : FOut.MarkedDone);
            next = row + 1;
        }
    }

    std::int64_t FSize;
    TReadAt FRead;
    bool FWithRows;
    TPassJournal& FOut;
};

QString IdFromPath(const QString& path)
{
    // The directory and one ".rlvj" suffix are stripped off.
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (name.endsWith(QStringLiteral(".rlvj")))
        name.chop(5);
    return name;
}

} // namespace

QString DefaultJournalFolder()
{
    // XDG_STATE_HOME is used only when it is absolute; otherwise ~/.local/state is used. Trailing
    // slashes are dropped before "/ralvinor" is appended.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!base.startsWith(u'/'))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/ralvinor");
}

bool IsPassId(const QString& id)
{
    // An ID is 1 to 64 ASCII letters, digits or '-'. The IDs Begin makes, a UTC stamp followed by
    // 8 hex digits, fit this rule.
    if (id.isEmpty() || id.size() > 64)
        return false;
    for (const QChar ch : id) {
        const char16_t c = ch.unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-'))
            return false;
    }
    return true;
}

QString JournalPath(const QString& journalFolder, const QString& id)
{
    return journalFolder + u'/' + id + QStringLiteral(".rlvj");
}

bool ReadPassJournal(const QString& path, TPassJournal& journal, QString* error, bool withRows)
{
    plat::TPrivateFile file;
    if (const int err = file.Open(path)) {
        if (error)
            *error = QCoreApplication::translate("PassJournal", "重命名记录“%1”无法读取：%2").arg(path, plat::ErrorText(err));
        return false;
    }
    const std::int64_t size = file.Size();
    // With rows, the whole file is read into memory and parsed. Without them, records are read on
    // demand, so skipped rows records are never loaded.
    if (withRows) {
        // Read at once: the rows are most of the file.
        QByteArray bytes(qsizetype(std::max<std::int64_t>(size, 0)), Qt::Uninitialized);
        if (file.ReadAt(0, bytes.data(), bytes.size()) != bytes.size()) {
            if (error)
                *error = QCoreApplication::translate("PassJournal", "重命名记录“%1”无法读取").arg(path);
            return false;
        }
        return ParsePassJournal(bytes, IdFromPath(path), journal, error);
    }
    TJournalReader reader(IdFromPath(path), size,
                          [&file](std::int64_t offset, char* data, qsizetype n) { return file.ReadAt(offset, data, n); },
                          false, journal);
    return reader.Read(error);
}

bool ParsePassJournal(const QByteArray& bytes, const QString& id, TPassJournal& journal, QString* error)
{
    TJournalReader reader(
        id, bytes.size(),
        [&bytes](std::int64_t offset, char* data, qsizetype n) {
            // Reads past the end come back short, which makes Read's length checks stop there.
            if (offset < 0 || offset > bytes.size())
                return qsizetype(0);
            n = std::min<qsizetype>(n, bytes.size() - qsizetype(offset));
            std::memcpy(data, bytes.constData() + offset, std::size_t(n));
            return n;
        },
        true, journal);
    return reader.Read(error);
}

int AppendSettledMark(plat::TPrivateFile& journal)
{
    QByteArray payload, record;
    // The time is written, but the reader needs only the record's type to set Settled.
    PutVarint(payload, std::uint64_t(NowMs()));
    PutRecord(record, kSettled, payload);
    if (const int err = journal.Append(record))
        return err;
    // The append is synced, and the result is 0 or the first error.
    return journal.Sync();
}

// ---- the writer ------------------------------------------------------------

TPassJournalWriter::TPassJournalWriter()
    : FTag(QRandomGenerator::global()->generate())
{
}

TPassJournalWriter::~TPassJournalWriter()
{
    // Marks still batched in FPending are written before the writer goes away.
    Flush();
}

QString TPassJournalWriter::IntermediateName(int row) const
{
    // ".rlv", 20 bits of the pass's tag and the row, five bits a character.
    static const char digits[] = "0123456789abcdefghijklmnopqrstuv";
    // The name is ".rlv", then 20 bits of the tag as four base-32 characters, then the row in base
    // 32 padded to five characters. Row 40 (1 × 32 + 8) gives "00018".
    QString name = QStringLiteral(".rlv");
    for (int shift = 15; shift >= 0; shift -= 5)
        name += QLatin1Char(digits[(FTag >> shift) & 31]);
    QString tail;
    auto n = std::uint32_t(row);
    do {
        tail.prepend(QLatin1Char(digits[n & 31]));
        n >>= 5;
    } while (n != 0);
    return name + tail.rightJustified(5, u'0');
}

std::vector<TPassRow> TPassJournalWriter::MakeRows(const QString& folder, const QStringList& oldNames,
                                                   const QStringList& newNames,
                                                   const std::vector<std::uint64_t>& listedInodes) const
{
    std::vector<plat::TFileIdentity> identities;
    plat::TFileIdentity folderId;
    // The listing's inode numbers are used only when there is one per name, the folder keeps inode
    // numbers, and its identity can be read. Otherwise every name is looked up.
    if (listedInodes.size() == std::size_t(oldNames.size()) && plat::KeepsInodeNumbers(folder)
        && plat::IdentityOf(folder, folderId) == 0) {
        identities.resize(listedInodes.size());
        QStringList unlisted;   // the few names the listing gave no number
        std::vector<std::size_t> where;
        for (std::size_t i = 0; i < listedInodes.size(); ++i) {
            identities[i] = {folderId.Dev, listedInodes[i], -1, 0, -1};
            // Names the listing gave no number (0) are looked up together afterwards.
            if (listedInodes[i] == 0) {
                unlisted << oldNames[qsizetype(i)];
                where.push_back(i);
            }
        }
        const std::vector<plat::TFileIdentity> looked = plat::FolderIdentities(folder, unlisted);
        for (std::size_t k = 0; k < where.size(); ++k)
            identities[where[k]] = looked[k];
    } else {
        identities = plat::FolderIdentities(folder, oldNames);
    }
    // Two steps exactly where the platform's rename would take two.
    const plat::TFolderRules rules = plat::FolderRules(folder);
    std::vector<TPassRow> rows(std::size_t(oldNames.size()));
    for (qsizetype i = 0; i < oldNames.size(); ++i) {
        TPassRow& row = rows[std::size_t(i)];
        row.OldName = oldNames[i];
        // value() gives an empty name when newNames is shorter than oldNames.
        row.NewName = newNames.value(i);
        row.Identity = identities[std::size_t(i)];
        // Only a case-only rename in a case-insensitive folder goes through an intermediate name.
        if (rules.CaseInsensitive && row.OldName != row.NewName
            && plat::SameNameIgnoringCase(row.OldName, row.NewName, rules.FileSystem.CaseFold))
            row.Intermediate = IntermediateName(int(i));
    }
    return rows;
}

bool TPassJournalWriter::Fail(const QString& what, int err)
{
    FError = err != 0 ? QCoreApplication::translate("PassJournal", "无法写入重命名记录：%1（%2）").arg(what, plat::ErrorText(err))
                      : QCoreApplication::translate("PassJournal", "无法写入重命名记录：%1").arg(what);
    // A partly written journal is deleted, so no torn plan stays behind in the history.
    if (FFile.IsOpen()) {
        FFile.Close();
        QFile::remove(FPath);
    }
    return false;
}

bool TPassJournalWriter::Begin(const QString& journalFolder, TPassHeader header, const std::vector<TPassRow>& rows)
{
    // The folder must encode completely and pass the same check ReadHeader applies, or the journal
    // would not read back.
    bool ok = false;
    const QByteArray folder = plat::EncodeFileName(header.Folder, &ok);
    if (!ok || !IsCleanFolder(folder))
        return Fail(QCoreApplication::translate("PassJournal", "文件夹“%1”不是完整的路径").arg(header.Folder), 0);
    if (rows.size() > std::size_t(kMaxRows))
        return Fail(QCoreApplication::translate("PassJournal", "文件太多"), 0);
    if (!header.UndoOf.isEmpty() && !IsPassId(header.UndoOf))
        return Fail(QCoreApplication::translate("PassJournal", "无效的记录编号“%1”").arg(header.UndoOf), 0);

    // The rows' files were all there when their identities were read.
    header.BornBefore = plat::NowNs();
    // Time also becomes the journal ID's timestamp, and BornBefore breaks ties between passes
    // begun in the same millisecond.
    header.Time = NowMs();
    header.Count = int(rows.size());
    header.ByInode = plat::KeepsInodeNumbers(header.Folder);
    plat::IdentityOf(header.Folder, header.FolderIdentity);
    // The counters and the progress buffer are reset, so a writer starts clean on each Begin.
    FRenamed = FRefused = 0;
    FNextRow = FPendingFirst = FPendingCount = 0;
    FPending.clear();
    FWriteFailed = false;

    if (const int err = plat::MakePrivateFolder(journalFolder))
        return Fail(journalFolder, err);
    const QString stamp = QDateTime::fromMSecsSinceEpoch(header.Time, Qt::UTC).toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    int err = EEXIST;
    // The ID is the UTC stamp, '-' and the tag as 8 hex digits. On EEXIST up to 8 tries are made,
    // each with a new tag, which also changes IntermediateName.
    for (int attempt = 0; attempt < 8 && err == EEXIST; ++attempt) {
        if (attempt > 0)
            FTag = QRandomGenerator::global()->generate();
        header.Id = stamp + QStringLiteral("-%1").arg(FTag, 8, 16, QLatin1Char('0'));
        FPath = JournalPath(journalFolder, header.Id);
        err = FFile.Create(FPath);
    }
    if (err != 0) {
        FPath.clear();
        return Fail(journalFolder, err);
    }
    FHeader = header;
    FFile.TryLock();   // a fresh file: no one else has it

    // The payload order here must match ReadHeader field for field.
    QByteArray out(kMagic, sizeof kMagic);
    QByteArray payload;
    payload.append(char(kVersion));
    PutVarint(payload, std::uint64_t(header.Time));
    PutBytes(payload, folder);
    payload.append(char((header.ByInode ? kHeaderByInode : 0) | (header.Repair ? kHeaderRepair : 0)));
    PutVarint(payload, header.FolderIdentity.Dev);
    PutVarint(payload, header.FolderIdentity.Ino);
    PutBytes(payload, header.Operation.toUtf8().left(kMaxTextBytes));
    PutBytes(payload, header.UndoOf.toLatin1());
    PutVarint(payload, std::uint64_t(header.Count));
    // A negative Wanted is written as 0.
    PutVarint(payload, std::uint64_t(std::max(header.Wanted, 0)));
    PutVarint(payload, std::uint64_t(header.BornBefore));
    PutRecord(out, kHeader, payload);

    // Plain ASCII names (most of them) are their own bytes in every
    // codeset: copied into the buffer of the last name instead of a new one.
    auto encode = [](const QString& name, QByteArray& bytes) {
        const char16_t* units = reinterpret_cast<const char16_t*>(name.constData());
        const qsizetype n = name.size();
        bool ok = std::all_of(units, units + n, [](char16_t u) { return u < 0x80; });
        if (ok) {
            bytes.resize(n);
            std::transform(units, units + n, bytes.data(), [](char16_t u) { return char(u); });
        } else {
            bytes = plat::EncodeFileName(name, &ok);
        }
        return ok && IsCleanName(bytes);
    };
    QByteArray oldName, newName, intermediate;
    qsizetype chunk = -1;   // where the open rows record starts
    out.reserve(kWriteChunk + kRowsChunk + 1024);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TPassRow& row = rows[i];
        if (!encode(row.OldName, oldName) || !encode(row.NewName, newName)
            || (!row.Intermediate.isEmpty() && !encode(row.Intermediate, intermediate)))
            return Fail(QCoreApplication::translate("PassJournal", "第 %1 行的文件名“%2”无效").arg(i + 1).arg(plat::DisplayFileName(row.NewName)), 0);
        if (chunk < 0) {
            chunk = OpenRecord(out, kRows);
            // Each rows record starts with the index of its first row, which ReadRows checks
            // against the rows already read.
            PutVarint(out, i);
        }
        const bool ownDevice = row.Identity.Dev != header.FolderIdentity.Dev;
        // The identity type goes into the high nibble, where ReadRows takes it from with flags >>
        // 4.
        std::uint8_t flags = std::uint8_t(row.Identity.Type << 4);
        if (!row.Intermediate.isEmpty())
            flags |= kRowIntermediate;
        if (ownDevice)
            flags |= kRowDevice;
        out.append(char(flags));
        PutBytes(out, oldName);
        PutBytes(out, newName);
        if (!row.Intermediate.isEmpty())
            PutBytes(out, intermediate);
        PutVarint(out, row.Identity.Ino);
        PutVarint(out, std::uint64_t(row.Identity.Size + 1));
        if (ownDevice)
            PutVarint(out, row.Identity.Dev);
        // A record is closed at 64 KiB before the buffer is written out, so the file receives only
        // whole records.
        if (out.size() - chunk >= kRowsChunk) {
            CloseRecord(out, chunk);
            chunk = -1;
            if (out.size() >= kWriteChunk) {
                if (const int err = FFile.Append(out))
                    return Fail(FPath, err);
                out.resize(0);
            }
        }
    }
    if (chunk >= 0)
        CloseRecord(out, chunk);
    payload.clear();
    // The plan mark's count must equal the header's Count, or the reader never sets PlanComplete.
    PutVarint(payload, std::uint64_t(header.Count));
    PutRecord(out, kPlanComplete, payload);
    if (const int err = FFile.Append(out))
        return Fail(FPath, err);
    // The journal and then its folder are synced, so the plan and the new file's entry are on disk
    // before Begin returns.
    if (const int err = FFile.Sync())
        return Fail(FPath, err);
    if (const int err = plat::SyncFolder(journalFolder))
        return Fail(journalFolder, err);
    FLastFlush = std::chrono::steady_clock::now();
    return true;
}

void TPassJournalWriter::Mark(int row, bool refused, int error)
{
    if (!FFile.IsOpen())
        return;
    // Each entry is ZigZag(row − FNextRow) × 2 plus the refused bit. Consecutive rows thus cost
    // one zero byte each, and only a refused row carries an error code, with negative codes
    // written as 0.
    PutVarint(FPending, ZigZag(std::int64_t(row) - FNextRow) * 2 + (refused ? 1 : 0));
    if (refused)
        PutVarint(FPending, std::uint64_t(std::max(error, 0)));
    FNextRow = row + 1;
    ++(refused ? FRefused : FRenamed);
    if (++FPendingCount >= kFlushEntries || std::chrono::steady_clock::now() - FLastFlush >= kFlushInterval)
        Flush();
}

void TPassJournalWriter::Flush()
{
    // The flush time is reset even when nothing is pending, so the interval counts from this call.
    FLastFlush = std::chrono::steady_clock::now();
    if (FPendingCount == 0 || !FFile.IsOpen())
        return;
    QByteArray payload, record;
    // FPendingFirst becomes the reader's starting next, which matches the FNextRow that the first
    // pending entry was coded against.
    PutVarint(payload, std::uint64_t(FPendingFirst));
    PutVarint(payload, std::uint64_t(FPendingCount));
    payload.append(FPending);
    PutRecord(record, kProgress, payload);
    // Progress is only what the pass believed; a write that fails here
    // costs no file its name, so the pass goes on.
    if (FFile.Append(record) != 0)
        FWriteFailed = true;
    FPending.clear();
    FPendingCount = 0;
    FPendingFirst = FNextRow;
}

bool TPassJournalWriter::End(int notTried)
{
    if (!FFile.IsOpen())
        return false;
    // Pending marks are flushed first, so they lie before the end mark.
    Flush();
    QByteArray payload, record;
    PutVarint(payload, std::uint64_t(NowMs()));
    PutVarint(payload, std::uint64_t(FRenamed));
    PutVarint(payload, std::uint64_t(FRefused));
    PutVarint(payload, std::uint64_t(std::max(notTried, 0)));
    PutRecord(record, kEnd, payload);
    int err = FFile.Append(record);
    if (err == 0)
        err = FFile.Sync();
    FFile.Close();
    if (err != 0)
        FError = QCoreApplication::translate("PassJournal", "无法写入重命名记录：%1（%2）").arg(FPath, plat::ErrorText(err));
    // Returns true only when the end mark was written and synced and no progress write failed.
    return err == 0 && !FWriteFailed;
}
