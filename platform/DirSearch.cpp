#include "platform/DirSearch.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

inline char16_t Up(char16_t c)
{
    return c < 0x80 ? char16_t(c >= 'a' && c <= 'z' ? c - 32 : c) : char16_t(QChar::toUpper(c));
}

QString UpperUnits(QStringView s)
{
    QString out(s.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const char16_t* p = reinterpret_cast<const char16_t*>(s.data());
    for (qsizetype i = 0; i < s.size(); ++i)
        d[i] = Up(p[i]);
    return out;
}

// Plain "*"/"?" matcher over code units already upper-cased, backtracking to
// the last star only (linear for the usual masks).
bool MatchUpper(QStringView m, QStringView n)
{
    qsizetype mi = 0, ni = 0, starM = -1, starN = 0;
    while (ni < n.size()) {
        if (mi < m.size() && m[mi] == u'*') {
            starM = mi++;
            starN = ni;
        } else if (mi < m.size() && (m[mi] == u'?' || m[mi] == n[ni])) {
            // "?" takes a whole surrogate pair: it stands for one character.
            if (m[mi] == u'?' && n[ni].isHighSurrogate() && ni + 1 < n.size() && n[ni + 1].isLowSurrogate())
                ++ni;
            ++mi;
            ++ni;
        } else if (starM >= 0) {
            mi = starM + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (mi < m.size() && m[mi] == u'*')
        ++mi;
    return mi == m.size();
}

// Both sides already upper-cased. "name.*" also finds "name" itself.
bool MatchKey(QStringView mask, QStringView key)
{
    return MatchUpper(mask, key) || (mask.endsWith(u".*") && MatchUpper(mask.chopped(2), key));
}

bool IsMatchAll(QStringView mask)
{
    return mask == u"*" || mask == u"*.*";
}

unsigned AttrOf(int dirFd, const char* name, unsigned char type, bool wantSize, qint64& size)
{
    unsigned attr = 0;
    if (name[0] == '.')
        attr |= faHidden;
    bool isDir = type == DT_DIR;
    bool isReg = type == DT_REG;
    size = 0;
    if (wantSize || type == DT_LNK || type == DT_UNKNOWN) {
        struct stat st {};
        if (fstatat(dirFd, name, &st, 0) == 0) {
            isDir = S_ISDIR(st.st_mode);
            isReg = S_ISREG(st.st_mode);
            if (isReg)
                size = st.st_size;
        } else {
            isDir = isReg = false;   // a dangling link: nothing to open or rename safely
        }
    }
    if (isDir)
        attr |= faDirectory;
    else if (!isReg)
        attr |= faSysFile;
    if (attr == 0)
        attr = faNormal;
    return attr;
}

// "" is the working folder.
DIR* OpenFolder(const QString& dir)
{
    return opendir(dir.isEmpty() ? "." : EncodeFileName(dir).constData());
}

// Appends an entry's name as the program spells it, every byte kept: most
// names are ASCII and need no decoding.
void AppendName(QString& to, const char* name)
{
    const std::size_t len = std::strlen(name);
    if (std::all_of(name, name + len, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        to.append(QLatin1StringView(name, qsizetype(len)));
    else
        to.append(DecodeFileName(name, qsizetype(len)));
}

} // namespace

QStringList ListNames(const QString& dir)
{
    QStringList names;
    DIR* d = OpenFolder(dir);
    if (!d)
        return names;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        QString name;
        AppendName(name, e->d_name);
        names.append(std::move(name));
    }
    closedir(d);
    return names;
}

bool IsDotEntry(QStringView name)
{
    return name == u"." || name == u"..";
}

bool WildcardMatch(QStringView mask, QStringView name)
{
    if (IsMatchAll(mask))
        return true;
    return MatchKey(UpperUnits(mask), UpperUnits(name));
}

bool NtfsLess(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ua = Up(a[i].unicode()), ub = Up(b[i].unicode());
        if (ua != ub)
            return ua < ub;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return QStringView(a).compare(b, Qt::CaseSensitive) < 0;
}

namespace {

// Sort record of one entry: the first twelve code units of its upper-cased
// name packed big-endian into three words (zero padded; names hold no NUL,
// so a shorter name sorts first), and where the name is and what it is,
// packed so that the record takes 32 bytes.
constexpr int kHeads = 3;
constexpr qsizetype kHeadUnits = 4 * kHeads;
constexpr int kHeadBytes = 8 * kHeads;

struct TSortItem {
    quint64 Head[kHeads];
    quint64 Offset : 40;   // in the names read
    quint64 Length : 16;   // code units; a name has at most 255 bytes
    quint64 Attr : 8;      // fa... bits
};

inline unsigned HeadByte(const TSortItem& s, int b)
{
    return unsigned(s.Head[b >> 3] >> (56 - 8 * (b & 7))) & 0xFF;
}

// Sorts `a` by the heads byte by byte from the first (the order of the
// words read as numbers), leaving groups too small to be worth it, and names
// whose heads agree, to `less`. Against std::sort with `less` alone this
// takes more than a tenth off the listing of a folder of 1,000,000 files. Each pass moves the entries between `a` and
// `other` instead of copying them back: `stay` says whether the sorted
// entries end in `a` or in `other`.
template <typename TLess>
void RadixSort(TSortItem* a, TSortItem* other, std::size_t n, int byte, bool stay, const TLess& less)
{
    constexpr std::size_t kSmall = 48;
    while (n >= kSmall && byte < kHeadBytes) {
        if ((byte & 7) == 0) {
            // A word all entries share (a common prefix) is passed in one go.
            const int w = byte >> 3;
            const quint64 first = a[0].Head[w];
            std::size_t i = 1;
            while (i < n && a[i].Head[w] == first)
                ++i;
            if (i == n) {
                byte += 8;
                continue;
            }
        }
        // A byte or code unit all entries share is passed without counting:
        // counting into one bucket waits on itself entry after entry.
        const bool high = (byte & 1) == 0;
        const auto part = [high, byte](const TSortItem& s) {
            return high ? (HeadByte(s, byte) << 8 | HeadByte(s, byte + 1)) : HeadByte(s, byte);
        };
        const unsigned first = part(a[0]);
        std::size_t differs = 1;
        while (differs < n && part(a[differs]) == first)
            ++differs;
        if (differs == n) {
            byte += high ? 2 : 1;
            continue;
        }
        std::size_t count[256] = {};
        if (high) {
            // Mostly the high bytes agree (ASCII names): the low bytes are
            // counted on the way and sorted on if so.
            const unsigned firstHigh = first >> 8;
            bool sameHigh = true;
            for (std::size_t i = 0; i < n; ++i) {
                sameHigh &= HeadByte(a[i], byte) == firstHigh;
                ++count[HeadByte(a[i], byte + 1)];
            }
            if (sameHigh) {
                ++byte;
            } else {
                std::fill(std::begin(count), std::end(count), 0);
                for (std::size_t i = 0; i < n; ++i)
                    ++count[HeadByte(a[i], byte)];
            }
        } else {
            for (std::size_t i = 0; i < n; ++i)
                ++count[HeadByte(a[i], byte)];
        }
        std::size_t at[256];
        std::size_t sum = 0;
        for (int b = 0; b < 256; ++b) {
            at[b] = sum;
            sum += count[b];
        }
        for (std::size_t i = 0; i < n; ++i)
            other[at[HeadByte(a[i], byte)]++] = a[i];
        std::size_t from = 0;
        for (int b = 0; b < 256; ++b) {
            if (count[b] == 1 && stay)
                a[from] = other[from];
            else if (count[b] > 1)
                RadixSort(other + from, a + from, count[b], byte + 1, !stay, less);
            from += count[b];
        }
        return;
    }
    std::sort(a, a + n, less);
    if (!stay)
        std::copy(a, a + n, other);
}

} // namespace

TDirListing FindEntries(const QString& dir, const QString& mask, bool wantSize, const TReadProgress& progress,
                        QStringList* unmatched, bool wantInodes)
{
    TDirListing found;
    DIR* d = OpenFolder(dir);
    if (!d)
        return found;
    const int fd = dirfd(d);
    const bool all = IsMatchAll(mask);
    const QString upperMask = UpperUnits(mask);
    std::u16string key;   // the upper-cased name, when the mask needs it
    std::vector<TSortItem> order;
    // Sizes, when asked for, by the offset of their name (in read order).
    std::vector<std::pair<qsizetype, qint64>> sizes;
    // A folder's own size tells roughly how many names it holds: on the
    // usual file systems an entry takes 16 to 40 bytes of it. Room that is
    // never written costs no memory.
    struct stat dirStat {};
    if (fstat(fd, &dirStat) == 0 && dirStat.st_size > 0) {
        const auto guess = std::min<qint64>(dirStat.st_size, qint64(64) << 20);
        found.Names.reserve(qsizetype(guess / 2));
        order.reserve(std::size_t(guess / 24));
    }
    qsizetype read = 0;
    while (dirent* e = readdir(d)) {
        const qsizetype at = found.Names.size();
        AppendName(found.Names, e->d_name);
        const qsizetype n = found.Names.size() - at;
        const char16_t* name = reinterpret_cast<const char16_t*>(found.Names.constData()) + at;
        if (progress && ++read % 1024 == 0 && !progress(read, QStringView(name, n))) {
            closedir(d);
            return TDirListing();
        }
        if (!all) {
            key.resize(std::size_t(n));
            for (qsizetype i = 0; i < n; ++i)
                key[std::size_t(i)] = Up(name[i]);
            if (!MatchKey(upperMask, QStringView(key.data(), n))) {
                if (unmatched && !IsDotEntry(QStringView(name, n)))
                    unmatched->append(QStringView(name, n).toString());
                found.Names.truncate(at);
                continue;
            }
        }
        qint64 size = 0;
        const unsigned attr = AttrOf(fd, e->d_name, e->d_type, wantSize, size);
        if (wantSize)
            sizes.emplace_back(at, size);
        TSortItem& o = order.emplace_back(TSortItem{{0, 0, 0}, quint64(at), quint64(n), attr});
        const qsizetype h = std::min(n, kHeadUnits);
        for (qsizetype u = 0; u < h; ++u)
            o.Head[u / 4] |= quint64(Up(name[u])) << (48 - 16 * (u % 4));
        // The inode number rides in four code units right behind its name,
        // which are never copied into the listing: read back beside the
        // name, it needs no table searched per entry, which was a visible
        // part of listing a large folder.
        if (wantInodes) {
            const auto ino = quint64(e->d_ino);
            const char16_t units[4] = {char16_t(ino), char16_t(ino >> 16), char16_t(ino >> 32), char16_t(ino >> 48)};
            found.Names.append(reinterpret_cast<const QChar*>(units), 4);
        }
    }
    closedir(d);

    const char16_t* names = reinterpret_cast<const char16_t*>(found.Names.constData());
    const auto less = [names](const TSortItem& x, const TSortItem& y) {
        for (int h = 0; h < kHeads; ++h)
            if (x.Head[h] != y.Head[h])
                return x.Head[h] < y.Head[h];
        const qsizetype lx = qsizetype(x.Length), ly = qsizetype(y.Length);
        const qsizetype n = std::min(lx, ly);
        const char16_t* a = names + x.Offset;
        const char16_t* b = names + y.Offset;
        for (qsizetype i = kHeadUnits; i < n; ++i) {
            const char16_t ua = Up(a[i]), ub = Up(b[i]);
            if (ua != ub)
                return ua < ub;
        }
        if (lx != ly)
            return lx < ly;
        // Equal keys: the exact units decide, from the start.
        for (qsizetype i = 0; i < n; ++i)
            if (a[i] != b[i])
                return a[i] < b[i];
        return false;
    };
    if (order.size() > 1) {
        const std::unique_ptr<TSortItem[]> scratch(new TSortItem[order.size()]);   // left unset
        RadixSort(order.data(), scratch.get(), order.size(), 0, true, less);
    }
    // The names laid out again in the sorted order, so that whoever walks
    // the listing reads them front to back instead of all over the buffer;
    // the memory of the names ahead is asked for while one is copied.
    QString sorted(found.Names.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(sorted.data());
    qsizetype at = 0;
    constexpr std::size_t kAhead = 16;
    found.Items.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + kAhead < order.size())
            __builtin_prefetch(names + order[i + kAhead].Offset);
        const TSortItem& o = order[i];
        TDirListing::TItem item;
        item.Offset = at;
        item.Length = qsizetype(o.Length);
        item.Attr = unsigned(o.Attr);
        if (wantSize)
            item.Size = std::lower_bound(sizes.begin(), sizes.end(), std::make_pair(qsizetype(o.Offset), qint64(0)))->second;
        if (wantInodes) {
            const char16_t* ino = names + o.Offset + o.Length;
            item.Ino = quint64(ino[0]) | quint64(ino[1]) << 16 | quint64(ino[2]) << 32 | quint64(ino[3]) << 48;
        }
        std::copy_n(names + o.Offset, item.Length, to + at);
        at += item.Length;
        found.Items.push_back(item);
    }
    sorted.truncate(at);
    found.Names = std::move(sorted);
    return found;
}

} // namespace plat
