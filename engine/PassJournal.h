#pragma once

// The journal of a rename pass, on disk: written before the pass renames
// anything, so that a pass cut short (a crash, a power cut, SIGKILL) can be
// told apart file by file and taken back, and so that any pass can be undone
// after the window has closed.
//
// Place: $XDG_STATE_HOME/ralvinor/ (an absolute XDG_STATE_HOME only; else
// ~/.local/state/ralvinor/), folder mode 0700, one file per pass, mode 0600,
// named <ID>.rlvj. The ID is the UTC time of the pass and a random tag,
// "20250314-093012-481-7f3a9c02": it sorts by time and is what --undo takes.
//
// Format. Integers are little-endian; a varint is an unsigned LEB128 number
// (7 bits a byte, low bits first, at most 10 bytes); "bytes" are a varint
// length and that many bytes. Names are the file names' bytes exactly as on
// disk (no folder part); texts are UTF-8.
//
//   file    = magic record*
//   magic   = "RLVJRNL" 0x01                          (8 bytes)
//   record  = type:u8 length:u32 payload[length] crc:u32
//             crc is the CRC-32 (zlib) of type, length and payload
//
// Records, in the order a pass writes them:
//   'H' header (first record, once):
//         version:u8 (1), time:varint (ms since 1970, UTC), folder:bytes
//         (absolute path, no trailing "/"), flags:u8 (bit 0: files are told
//         apart by inode number, else by size and kind; bit 1: a repair,
//         which only gives files left under intermediate names their old
//         names and is not itself to be taken back), folder device:varint,
//         folder inode:varint, operation:bytes (text), undoes:bytes (the ID
//         of the pass this one takes back, or empty), rows:varint,
//         wanted:varint (a pass that takes another back: how many of that
//         pass's files were not under their old names when it began),
//         born before:varint (ns since 1970: every file of the pass was made
//         before then; a file under a pass's name with the same inode number
//         but born later is another file that was given a freed number)
//   'R' rows, about 64 KiB each: first row:varint, then to the end of the
//         record one row after another, each
//         flags:u8 (bit 0: intermediate name follows; bit 1: device follows;
//         bits 4-7: kind of file, st_mode >> 12, 0 unknown), old:bytes,
//         new:bytes, [intermediate:bytes], inode:varint, size+1:varint
//         (0 unknown), [device:varint] (when it is not the folder's)
//   'P' plan complete: rows:varint. The journal is synced (fdatasync, then
//         fsync of its folder) after this record and before the first rename;
//         a journal without it renamed nothing.
//   'D' progress, appended every 4,096 renames or 100 ms and at the end:
//         next row:varint, count:varint, then per renamed or refused row
//         step:varint = zigzag(row - next row) * 2 + refused, [errno:varint
//         when refused]; the next row is then row + 1
//   'E' end of the pass: time:varint, renamed:varint, refused:varint,
//         not tried:varint; synced
//   'K' settled: time:varint. A pass without 'E' that needs no recovery any
//         more (taken back, or kept as it is by the user)
//
// A reader takes the records as far as they are whole: a record cut short or
// failing its checksum ends the journal there. Unknown record types are
// skipped. A journal whose header or rows name a file outside its folder
// (a name that is empty, ".", "..", or holds "/" or NUL; a folder that is
// not an absolute path of plain names) is refused as a whole. Progress
// records are what the pass believed; what is on disk is told by names and
// identities (engine/PassRecovery.h).

#include "platform/FileIdentity.h"
#include "platform/PrivateFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <vector>

// One file a pass renames.
struct TPassRow {
    QString OldName;
    QString NewName;
    QString Intermediate;   // the hidden name of a two-step rename, or ""
    plat::TFileIdentity Identity;
};

struct TPassHeader {
    QString Id;             // the journal's file name without ".rlvj"
    std::int64_t Time = 0;  // ms since 1970, UTC
    QString Folder;         // absolute, no trailing "/" (but the root "/")
    QString Operation;      // what the user chose, as the history shows it
    QString UndoOf;         // the ID of the pass this one takes back, or ""
    int Count = 0;          // rows
    int Wanted = 0;         // see 'H' above
    std::int64_t BornBefore = 0;   // see 'H' above; 0: not known
    bool ByInode = true;    // else files are told apart by size and kind
    bool Repair = false;    // see 'H' above
    plat::TFileIdentity FolderIdentity;
};

enum class TRowMark : std::uint8_t { NotTried, Done, Refused };

struct TPassEnd {
    std::int64_t Time = 0;
    int Renamed = 0;
    int Refused = 0;
    int NotTried = 0;
};

// What a journal file holds.
struct TPassJournal {
    TPassHeader Header;
    std::vector<TPassRow> Rows;   // empty when read without rows
    bool PlanComplete = false;
    std::vector<TRowMark> Marks;  // per row, from the progress records
    int MarkedDone = 0;           // rows the progress records call renamed
    int MarkedRefused = 0;
    bool Ended = false;
    TPassEnd End;
    bool Settled = false;
    bool Whole = true;            // no bytes after the last whole record
    std::int64_t Bytes = 0;       // the file's size
};

// The folder journals are kept in, without a trailing "/".
QString DefaultJournalFolder();

// Whether `id` can name a journal: letters, digits and "-", at most 64.
bool IsPassId(const QString& id);
QString JournalPath(const QString& journalFolder, const QString& id);

// Reads the journal at `path`. False, with the reason in `error`, when it
// cannot be read, is not this user's, is no journal or is refused as a whole
// (see above). `withRows` false skips the rows: the header, the marks and
// the end are what a listing needs.
bool ReadPassJournal(const QString& path, TPassJournal& journal, QString* error = nullptr, bool withRows = true);
// The same over bytes in memory; `id` names the pass.
bool ParsePassJournal(const QByteArray& bytes, const QString& id, TPassJournal& journal, QString* error = nullptr);

// Appends the 'K' mark to the journal at `path` (opened by the caller, who
// holds its lock) and syncs it.
int AppendSettledMark(plat::TPrivateFile& journal);

// Writes the journal of one pass as the pass goes.
class TPassJournalWriter {
public:
    TPassJournalWriter();
    // A writer that is let go before End writes the progress it holds and
    // leaves its pass interrupted.
    ~TPassJournalWriter();
    TPassJournalWriter(const TPassJournalWriter&) = delete;
    TPassJournalWriter& operator=(const TPassJournalWriter&) = delete;

    // The hidden name a two-step rename of `row` goes through in this pass:
    // at most 13 characters for rows below 2^25, so that on FAT it takes
    // no more room in its folder than the two entries a plan allows for.
    QString IntermediateName(int row) const;
    // The rows of a pass in `folder` (absolute) renaming oldNames[i] to
    // newNames[i], with an intermediate name for each change of case alone
    // in a folder that ignores case. Each file's identity is looked up, one
    // file at a time, unless the folder's listing gave the inode numbers
    // (readdir's d_ino, per old name, 0 where unknown) and the file system
    // keeps them (plat::KeepsInodeNumbers): then they are all it takes, and
    // the pass does not touch the files before renaming them.
    std::vector<TPassRow> MakeRows(const QString& folder, const QStringList& oldNames, const QStringList& newNames,
                                   const std::vector<std::uint64_t>& listedInodes = {}) const;

    // Creates the journal in `journalFolder` (made private if need be) and
    // writes the plan: `header` (Folder, Operation, UndoOf and Wanted; the
    // rest is filled in) and `rows`, then syncs it. False, with the reason
    // in Error(), when it could not: then no file is left and the pass must
    // not rename anything. Every name must be a valid file name the
    // locale's codeset can write.
    bool Begin(const QString& journalFolder, TPassHeader header, const std::vector<TPassRow>& rows);

    // Row `row` was renamed, or refused with the errno value `error`.
    // Written in batches; nothing here waits for the disk.
    void Done(int row) { Mark(row, false, 0); }
    void Refused(int row, int error) { Mark(row, true, error); }

    // Marks the end of the pass with its counts and syncs the journal;
    // `notTried` rows were left by a stop. False when the journal could not
    // be written (the renames are made all the same).
    bool End(int notTried = 0);

    const QString& Id() const { return FHeader.Id; }
    const QString& Path() const { return FPath; }
    const TPassHeader& Header() const { return FHeader; }
    const QString& Error() const { return FError; }
    int Renamed() const { return FRenamed; }
    int RefusedCount() const { return FRefused; }

private:
    void Mark(int row, bool refused, int error);
    void Flush();
    bool Fail(const QString& what, int err);

    plat::TPrivateFile FFile;
    TPassHeader FHeader;
    QString FPath;
    QString FError;
    std::uint32_t FTag = 0;
    QByteArray FPending;       // progress entries not yet written
    int FPendingCount = 0;
    int FPendingFirst = 0;     // the "next row" the pending entries start from
    int FNextRow = 0;
    int FRenamed = 0;
    int FRefused = 0;
    bool FWriteFailed = false;
    std::chrono::steady_clock::time_point FLastFlush;
};
