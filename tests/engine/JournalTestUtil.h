#pragma once

#include "common/TestUtil.h"
#include "engine/PassJournal.h"
#include "platform/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <ctime>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace journaltest {

// A test with a folder of files (`d`) and a journal folder of its own
// (`journals`, not made yet) inside a private state folder.
struct TJournalTest : testutil::TFolderTest {
    QTemporaryDir state;
    QString journals;
    void SetUp() override
    {
        TFolderTest::SetUp();
        ASSERT_TRUE(state.isValid());
        journals = state.path() + QStringLiteral("/ralvinor");
    }
};

// Begins `w` on a pass renaming olds[i] to news[i] in `dir`, the first rows
// through `intermediates`, journaled in `journals`; the rows it journaled.
inline std::vector<TPassRow> BeginPass(TPassJournalWriter& w, const QString& journals, const QString& dir,
                                       const QStringList& olds, const QStringList& news,
                                       const QStringList& intermediates = {}, const QString& operation = {})
{
    std::vector<TPassRow> rows = w.MakeRows(dir, olds, news);
    for (qsizetype i = 0; i < intermediates.size(); ++i)
        rows[std::size_t(i)].Intermediate = intermediates[i];
    TPassHeader header;
    header.Folder = dir;
    header.Operation = operation;
    EXPECT_TRUE(w.Begin(journals, header, rows)) << w.Error().toStdString();
    return rows;
}

// Journal bytes made by hand, record by record, to feed the reader what
// the writer never writes.
class TForge {
public:
    struct TRow {
        TRow(QByteArray o, QByteArray n, QByteArray i = QByteArray())
            : Old(std::move(o)), New(std::move(n)), Intermediate(std::move(i))
        {
        }
        QByteArray Old;
        QByteArray New;
        QByteArray Intermediate;
    };
    struct TEntry {
        int Row;
        bool Refused;
    };

    TForge() { FBytes = QByteArray("RLVJRNL\x01", 8); }

    TForge& Header(const QByteArray& folder, int rows = 1, const QByteArray& undoOf = QByteArray())
    {
        QByteArray p;
        p.append(char(1));
        Varint(p, 1700000000000);
        Bytes(p, folder);
        p.append(char(1));
        Varint(p, 0);
        Varint(p, 0);
        Bytes(p, "test");
        Bytes(p, undoOf);
        Varint(p, std::uint64_t(rows));
        Varint(p, 0);
        Varint(p, 0);
        return Record('H', p);
    }
    TForge& Header(const QString& folder, int rows = 1, const QByteArray& undoOf = QByteArray())
    {
        return Header(plat::EncodeFileName(folder), rows, undoOf);
    }
    TForge& Rows(int first, const std::vector<TRow>& rows)
    {
        QByteArray p;
        Varint(p, std::uint64_t(first));
        for (const TRow& r : rows) {
            p.append(char(r.Intermediate.isEmpty() ? 0x80 : 0x81));
            Bytes(p, r.Old);
            Bytes(p, r.New);
            if (!r.Intermediate.isEmpty())
                Bytes(p, r.Intermediate);
            Varint(p, 1);
            Varint(p, 0);
        }
        return Record('R', p);
    }
    TForge& PlanComplete(int rows)
    {
        QByteArray p;
        Varint(p, std::uint64_t(rows));
        return Record('P', p);
    }
    TForge& Progress(int next, const std::vector<TEntry>& entries)
    {
        QByteArray p;
        Varint(p, std::uint64_t(next));
        Varint(p, entries.size());
        for (const TEntry& e : entries) {
            const std::int64_t delta = std::int64_t(e.Row) - next;
            Varint(p, ((std::uint64_t(delta) << 1) ^ std::uint64_t(delta >> 63)) * 2 + (e.Refused ? 1 : 0));
            if (e.Refused)
                Varint(p, 17);
            next = e.Row + 1;
        }
        return Record('D', p);
    }
    TForge& Record(char type, const QByteArray& payload)
    {
        QByteArray r;
        r.append(type);
        U32(r, std::uint32_t(payload.size()));
        r.append(payload);
        U32(r, std::uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(r.constData()), uInt(r.size()))));
        FBytes.append(r);
        return *this;
    }
    const QByteArray& Bytes() const { return FBytes; }

private:
    static void Varint(QByteArray& out, std::uint64_t v)
    {
        do {
            const char low = char(v & 0x7F);
            v >>= 7;
            out.append(v != 0 ? char(low | 0x80) : low);
        } while (v != 0);
    }
    static void Bytes(QByteArray& out, const QByteArray& b)
    {
        Varint(out, std::uint64_t(b.size()));
        out.append(b);
    }
    static void U32(QByteArray& out, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.append(char(v >> (8 * i) & 0xFF));
    }
    QByteArray FBytes;
};

// Waits until a file made now gets a later birth time than `ns`: file
// systems stamp new files from a clock that lags the system's by up to a
// tick of the kernel.
inline void WaitUntilBornAfter(std::int64_t ns)
{
    for (;;) {
        timespec t {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
        if (std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec > ns)
            return;
        ::usleep(1000);
    }
}

// Where the last whole record of journal bytes starts.
inline qsizetype LastRecordStart(const QByteArray& bytes)
{
    qsizetype at = 8, last = 8;
    while (at + 5 <= bytes.size()) {
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= std::uint32_t(std::uint8_t(bytes[at + 1 + i])) << (8 * i);
        const qsizetype next = at + 5 + qsizetype(length) + 4;
        if (next > bytes.size())
            break;
        last = at;
        at = next;
    }
    return last;
}

} // namespace journaltest
