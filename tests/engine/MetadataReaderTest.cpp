// The metadata reader on files written by real encoders (QImage, exiftool,
// ImageMagick, ffmpeg), checked against exiftool reading the same files;
// corrupt files; the cache and the batch reader; and the date and tag names
// of such files renamed on disk.
#include "engine/MetadataReader.h"

#include "common/MountFixture.h"
#include "common/TestUtil.h"
#include "engine/DistinctNames.h"
#include "engine/MetaNames.h"
#include "engine/MetadataBatch.h"
#include "engine/MetadataCache.h"
#include "engine/RenamePlan.h"
#include "engine/Renamefile.h"
#include "platform/CodePage.h"
#include "platform/FileRename.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace testutil;

namespace {

// "" when the tool ran and succeeded, else what went wrong.
QString RunTool(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return program + QStringLiteral(" did not run");
    if (out)
        *out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString();
}

// What a fixture file was written with; empty fields were not written.
struct TWritten {
    const char* Name;
    const char* Taken;   // "yyyy-MM-dd HH:mm:ss", local (photos) or UTC (videos)
    TTakenSource From;
    const char* Model;
    const char* Lens;
    const char* Artist;
    const char* Title;
    const char* Album;
    int Track;
    int Year;
};

constexpr TTakenSource kNone = TTakenSource::None;
constexpr TTakenSource kOriginal = TTakenSource::DateTimeOriginal;
constexpr TTakenSource kCreate = TTakenSource::CreateDate;
constexpr TTakenSource kMedia = TTakenSource::MediaCreated;

const TWritten kFixture[] = {
    {"same_a.jpg", "2023-07-14 09:30:05", kOriginal, "Canon EOS R5", "RF24-105mm F4 L IS USM", "", "", "", 0, 0},
    {"same_b.jpg", "2023-07-14 09:30:05", kOriginal, "NIKON Z 6", "", "", "", "", 0, 0},
    {"plain.jpg", "", kNone, "", "", "", "", "", 0, 0},
    {"created.jpg", "2022-01-02 03:04:05", kCreate, "", "", "", "", "", 0, 0},
    {"photo.png", "2021-12-31 23:59:58", kOriginal, "Pixel 7", "", "", "", "", 0, 0},
    {"xmp.png", "2020-02-29 12:00:00", kOriginal, "", "", "", "", "", 0, 0},
    {"photo.tif", "2019-06-01 08:00:00", kOriginal, "ILCE-7M3", "FE 24-70mm F2.8 GM", "", "", "", 0, 0},
    {"photo.webp", "2018-03-04 05:06:07", kOriginal, "", "", "", "", "", 0, 0},
    {"v23.mp3", "", kNone, "", "", "AC/DC", "Back in Black", "Back in Black", 6, 1980},
    {"v24.mp3", "", kNone, "", "", "周杰伦", "晴天", "叶惠美", 3, 2003},
    {"song.flac", "", kNone, "", "", "Björk", "Jóga", "Homogenic", 2, 1997},
    {"song.ogg", "", kNone, "", "", "Sigur Rós", "Hoppípolla", "Takk...", 2, 2005},
    {"song.opus", "", kNone, "", "", "Daft Punk", "One More Time", "Discovery", 1, 2001},
    {"song.m4a", "", kNone, "", "", "Radiohead", "Airbag", "OK Computer", 1, 1997},
    {"song.wma", "", kNone, "", "", "Moby", "Porcelain", "Play", 4, 0},
    {"notags.mp3", "", kNone, "", "", "", "", "", 0, 0},
    {"unsafe.mp3", "", kNone, "", "", "AC/DC", "What?: <Live> \"1980\"|*.", "", 0, 0},
    {"clip.mp4", "2024-05-01 10:20:30", kMedia, "", "", "", "", "", 0, 0},
    {"clip.mov", "2024-12-31 20:00:00", kMedia, "", "", "Family", "Birthday", "", 0, 0},
};

QString Str(const char* s)
{
    return QString::fromUtf8(s);
}

// Writes one fixture file into `dir`; "" or why it could not.
QString Make(const QString& dir, const TWritten& w)
{
    const QString path = dir + u'/' + Str(w.Name);
    const QString name = Str(w.Name);
    const QString ext = name.mid(name.lastIndexOf(u'.') + 1);
    QString taken = Str(w.Taken);
    taken.replace(u'-', u':');
    if (ext == u"jpg" || ext == u"png" || ext == u"tif" || ext == u"webp") {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (ext == u"jpg" || ext == u"png") {
            if (!image.save(path, ext == u"jpg" ? "JPG" : "PNG"))
                return QStringLiteral("QImage could not write ") + name;
        } else if (QString err = RunTool(QStringLiteral("convert"), {"-size", "16x16", "xc:teal", path}); !err.isEmpty()) {
            return err;
        }
        QStringList args = {"-q", "-overwrite_original"};
        if (w.From == kOriginal)
            args << (name == u"xmp.png" ? "-XMP-exif:DateTimeOriginal=" : "-EXIF:DateTimeOriginal=") + taken;
        if (w.From == kCreate)
            args << "-EXIF:CreateDate=" + taken;
        if (*w.Model)
            args << "-Model=" + Str(w.Model);
        if (*w.Lens)
            args << "-LensModel=" + Str(w.Lens);
        if (args.size() == 2)
            return QString();
        return RunTool(QStringLiteral("exiftool"), args << path);
    }
    QStringList args = {"-v", "error", "-y"};
    if (ext == u"mp4" || ext == u"mov")
        args << "-f" << "lavfi" << "-i" << "color=c=black:s=16x16:d=0.2" << "-c:v" << "mpeg4";
    else
        args << "-f" << "lavfi" << "-i" << "anullsrc=r=48000:cl=mono" << "-t" << "0.3";
    if (ext == u"mp3")
        args << "-c:a" << "libmp3lame" << "-id3v2_version" << (name == u"v24.mp3" ? "4" : "3");
    if (ext == u"ogg")
        args << "-c:a" << "libvorbis";
    if (ext == u"opus")
        args << "-c:a" << "libopus";
    if (ext == u"m4a")
        args << "-c:a" << "aac";
    if (ext == u"wma")
        args << "-c:a" << "wmav2";
    const auto meta = [&](const char* key, const QString& value) {
        if (!value.isEmpty() && value != u"0")
            args << "-metadata" << QString::fromLatin1(key) + u'=' + value;
    };
    meta("artist", Str(w.Artist));
    meta("title", Str(w.Title));
    meta("album", Str(w.Album));
    meta("track", QString::number(w.Track));
    meta("date", QString::number(w.Year));
    if (w.From == kMedia)
        meta("creation_time", Str(w.Taken).replace(u' ', u'T') + u'Z');
    return RunTool(QStringLiteral("ffmpeg"), args << path);
}

// The fixture folder, made once for the whole program: encoders are slow.
struct TFixture {
    testutil::TTempDir Dir;
    QString Error;   // why there is no fixture
    std::map<QString, QJsonObject> Exiftool;   // file name -> what exiftool read
};

TFixture& Fixture()
{
    // Gone, with its folder, when the program ends.
    static const std::unique_ptr<TFixture> f = [] {
        auto fx = std::make_unique<TFixture>();
        for (const char* tool : {"exiftool", "ffmpeg", "convert"})
            if (QStandardPaths::findExecutable(Str(tool)).isEmpty())
                fx->Error = Str(tool) + QStringLiteral(" is not installed (make deps)");
        for (const TWritten& w : kFixture) {
            if (!fx->Error.isEmpty())
                break;
            fx->Error = Make(fx->Dir.path(), w);
        }
        QByteArray json;
        if (fx->Error.isEmpty())
            fx->Error = RunTool(QStringLiteral("exiftool"), {"-j", "-G", "-charset", "filename=utf8", fx->Dir.path()}, &json);
        for (const QJsonValue& v : QJsonDocument::fromJson(json).array()) {
            const QJsonObject o = v.toObject();
            const QString source = o.value(QStringLiteral("SourceFile")).toString();
            fx->Exiftool[source.mid(source.lastIndexOf(u'/') + 1)] = o;
        }
        return fx;
    }();
    return *f;
}

QString FixturePath(const char* name)
{
    return Fixture().Dir.path() + u'/' + Str(name);
}

// exiftool's value of the first of `tags` it found, from any group but its
// own composites; "" when none.
QString ExiftoolValue(const QJsonObject& o, std::initializer_list<const char*> groups,
                      std::initializer_list<const char*> tags)
{
    for (const char* tag : tags)
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString key = it.key();
            const qsizetype colon = key.indexOf(u':');
            const QString group = key.left(colon);
            if (key.mid(colon + 1) != Str(tag) || group == u"Composite" || group == u"File" || group == u"System")
                continue;
            bool wanted = groups.size() == 0;
            for (const char* g : groups)
                wanted = wanted || group == Str(g);
            if (wanted)
                return it.value().toVariant().toString().trimmed();
        }
    return QString();
}

int LeadingNumber(const QString& s)
{
    qsizetype n = 0;
    while (n < s.size() && s[n].isDigit())
        ++n;
    return s.left(n).toInt();
}

QDateTime ExifDate(const QString& s, const QTimeZone& zone = QTimeZone())
{
    QDateTime d = QDateTime::fromString(s.left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (zone.isValid())
        d = QDateTime(d.date(), d.time(), zone);
    return d;
}

// The process's time zone for as long as it lives.
class TZone {
public:
    explicit TZone(const char* tz) : FOld(qgetenv("TZ")), FHad(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", tz);
        ::tzset();
    }
    ~TZone()
    {
        if (FHad)
            qputenv("TZ", FOld);
        else
            qunsetenv("TZ");
        ::tzset();
    }

private:
    QByteArray FOld;
    bool FHad;
};

class TMetadataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Fixture().Error.isEmpty())
            GTEST_SKIP() << Fixture().Error.toStdString();
    }
};

// Every fixture file as exiftool reads it, as written, and as the reader
// reads it. Videos keep their date in UTC: the reader gives local time, so
// the zone here is set far from UTC.
TEST_F(TMetadataFixture, ReadsWhatExiftoolReads)
{
    const TZone zone("CST-8");
    ASSERT_EQ(QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()).toLocalTime().time(), QTime(18, 0));
    TMetadataReader reader;
    for (const TWritten& w : kFixture) {
        SCOPED_TRACE(w.Name);
        const QJsonObject& tool = Fixture().Exiftool[Str(w.Name)];
        ASSERT_FALSE(tool.isEmpty());
        const TFileMetadata m = reader.Read(FixturePath(w.Name));

        QDateTime expected;
        if (w.From == kOriginal)
            expected = ExifDate(ExiftoolValue(tool, {"EXIF", "XMP"}, {"DateTimeOriginal"}));
        else if (w.From == kCreate)
            expected = ExifDate(ExiftoolValue(tool, {"EXIF", "XMP"}, {"CreateDate"}));
        else if (w.From == kMedia)
            expected = ExifDate(ExiftoolValue(tool, {"QuickTime"}, {"CreateDate"}), QTimeZone::utc()).toLocalTime();
        // Wall-clock times, as a name shows them.
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        EXPECT_EQ(expected.isValid(), *w.Taken != 0);
        EXPECT_EQ(m.Taken.toString(format), expected.toString(format));
        EXPECT_EQ(m.Taken.isValid(), expected.isValid());
        if (expected.isValid()) {
            EXPECT_EQ(m.Taken.timeSpec(), Qt::LocalTime);
        }
        EXPECT_EQ(m.TakenFrom, w.From);
        if (w.From != kMedia) {
            EXPECT_EQ(m.Taken.toString(format), Str(w.Taken));
        }

        EXPECT_EQ(m.CameraModel, ExiftoolValue(tool, {"EXIF"}, {"Model"}));
        EXPECT_EQ(m.CameraModel, Str(w.Model));
        EXPECT_EQ(m.Lens, ExiftoolValue(tool, {"EXIF"}, {"LensModel"}));
        EXPECT_EQ(m.Lens, Str(w.Lens));

        const bool audio = TMetadataReader::KindOf(Str(w.Name)) == TMetadataReader::TKind::Audio;
        if (audio) {
            EXPECT_EQ(m.Artist, ExiftoolValue(tool, {}, {"Artist", "Author"}));
            EXPECT_EQ(m.Title, ExiftoolValue(tool, {}, {"Title"}));
            EXPECT_EQ(m.Album, ExiftoolValue(tool, {}, {"Album", "AlbumTitle"}));
            EXPECT_EQ(m.Track, LeadingNumber(ExiftoolValue(tool, {}, {"Track", "TrackNumber"})));
            EXPECT_EQ(m.Year, LeadingNumber(ExiftoolValue(tool, {}, {"Year", "RecordingTime", "Date",
                                                                       "ContentCreateDate"})));
        }
        EXPECT_EQ(m.Artist, Str(w.Artist));
        EXPECT_EQ(m.Title, Str(w.Title));
        EXPECT_EQ(m.Album, Str(w.Album));
        EXPECT_EQ(m.Track, w.Track);
        EXPECT_EQ(m.Year, w.Year);

        const bool any = *w.Taken || *w.Model || *w.Artist;
        EXPECT_EQ(m.Status, any ? TMetaStatus::Ok : TMetaStatus::NoData);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(FixturePath(w.Name)).constData(), &st), 0);
        EXPECT_EQ(m.Modified.toSecsSinceEpoch(), st.st_mtim.tv_sec);
    }
}

// Broken files of each kind: random bytes, cut inside the metadata, cut in
// half, empty. None may crash (the sanitizer build runs this) or write to
// stderr; what cannot be parsed reads as unreadable.
TEST_F(TMetadataFixture, CorruptFilesReadAsUnreadableAndQuietly)
{
    QTemporaryDir dir;
    const QByteArray jpeg = ReadAll(FixturePath("same_a.jpg"));
    const QByteArray mp3 = ReadAll(FixturePath("v24.mp3"));
    const QByteArray mp4 = ReadAll(FixturePath("clip.mp4"));
    const QByteArray flac = ReadAll(FixturePath("song.flac"));
    const QByteArray m4a = ReadAll(FixturePath("song.m4a"));
    QRandomGenerator random(20240501);
    const auto noise = [&random](int size) {
        QByteArray b(size, Qt::Uninitialized);
        for (char& c : b)
            c = char(random.bounded(256));
        return b;
    };
    // Cut in half: a JPEG keeps its EXIF at the front, so it may still be
    // read; the MP4 from ffmpeg keeps its index at the end, so it may not.
    // `From`: the whole file a cut one was taken from; what such a file
    // still gives must be what the whole one held.
    const char* const kAny = nullptr;
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* From;   // kAny: it must read as unreadable
    } cases[] = {
        {"noise.jpg", noise(4096), kAny},
        {"noise.mp3", noise(4096), kAny},
        {"noise.mp4", noise(4096), kAny},
        {"noise.flac", noise(4096), kAny},
        {"noise.m4a", noise(4096), kAny},
        {"noise.tif", noise(4096), kAny},
        {"empty.jpg", QByteArray(), kAny},
        {"empty.mp3", QByteArray(), kAny},
        {"empty.mp4", QByteArray(), kAny},
        {"header.jpg", jpeg.left(40), kAny},
        {"header.mp3", mp3.left(40), kAny},
        {"header.mp4", mp4.left(40), kAny},
        {"header.flac", flac.left(40), kAny},
        {"half.mp4", mp4.left(mp4.size() / 2), kAny},
        {"jpeg_in_mp4.mp4", jpeg, kAny},
        {"half.jpg", jpeg.left(jpeg.size() / 2), "same_a.jpg"},
        {"half.mp3", mp3.left(mp3.size() / 2), "v24.mp3"},
        {"half.m4a", m4a.left(m4a.size() / 2), "song.m4a"},
        {"tail_noise.jpg", jpeg.left(jpeg.size() / 3) + noise(2000), "same_a.jpg"},
    };
    for (const auto& c : cases)
        MakeFile(dir.path(), Str(c.Name), c.Bytes);

    TMetadataReader reader;
    std::vector<TFileMetadata> read;
    // stderr goes to a file while the libraries read.
    const QString errPath = dir.path() + QStringLiteral("/stderr.txt");
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int sink = ::open(QFile::encodeName(errPath).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(sink, 0);
    ::dup2(sink, 2);
    for (const auto& c : cases)
        read.push_back(reader.Read(dir.path() + u'/' + Str(c.Name)));
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(sink);
    EXPECT_EQ(ReadAll(errPath), QByteArray());

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name);
        if (!cases[i].From) {
            EXPECT_EQ(read[i].Status, TMetaStatus::Unreadable);
            EXPECT_FALSE(read[i].Taken.isValid());
            EXPECT_TRUE(read[i].Artist.isEmpty());
            EXPECT_TRUE(read[i].Modified.isValid());
            // The preview's reason for such a file, whichever date is asked for.
            EXPECT_EQ(ChooseDate(read[i], TDateSource::TakenOrModified).Reason, QStringLiteral("无法读取"));
            EXPECT_EQ(MakeTagName(QStringLiteral("{艺术家}"), read[i], u"x").Reason, QStringLiteral("无法读取"));
        } else if (read[i].Status != TMetaStatus::Unreadable) {
            const TFileMetadata whole = reader.Read(FixturePath(cases[i].From));
            if (read[i].Taken.isValid()) {
                EXPECT_EQ(read[i].Taken, whole.Taken);
            }
            if (!read[i].Artist.isEmpty()) {
                EXPECT_EQ(read[i].Artist, whole.Artist);
            }
        }
    }
}

// Each kind of file with bytes changed at random places, many times over: a
// reader that crashes on one of them takes the program down.
TEST_F(TMetadataFixture, DamagedCopiesNeverCrash)
{
    QTemporaryDir dir;
    TMetadataReader reader;
    QRandomGenerator random(7);
    int unreadable = 0, read = 0;
    for (const char* name : {"same_a.jpg", "photo.tif", "photo.png", "v24.mp3", "song.flac", "song.m4a", "song.ogg",
                             "clip.mp4"}) {
        const QByteArray whole = ReadAll(FixturePath(name));
        ASSERT_FALSE(whole.isEmpty());
        const QString ext = Str(name).mid(Str(name).lastIndexOf(u'.'));
        for (int round = 0; round < 60; ++round) {
            QByteArray bytes = whole;
            const int changes = 1 + int(random.bounded(8));
            for (int k = 0; k < changes; ++k)
                bytes[qsizetype(random.bounded(quint32(bytes.size())))] = char(random.bounded(256));
            if (round % 3 == 0)
                bytes.truncate(qsizetype(random.bounded(quint32(bytes.size()))));
            const QString path = MakeFile(dir.path(), QStringLiteral("damaged") + ext, bytes);
            const TFileMetadata m = reader.Read(path);
            ++(m.Status == TMetaStatus::Unreadable ? unreadable : read);
        }
    }
    // Both outcomes occur: a change in the pixels leaves the metadata.
    EXPECT_GT(unreadable, 0);
    EXPECT_GT(read, 0);
}

// Files the libraries must not be handed: no extension they know, a FIFO
// (which would block a reader forever), a folder, a path that is gone.
TEST_F(TMetadataFixture, OtherFilesAreNotOpened)
{
    QTemporaryDir dir;
    const QString fifo = dir.path() + QStringLiteral("/pipe.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(dir.path()).mkdir(QStringLiteral("folder.jpg"));
    QFile::copy(FixturePath("same_a.jpg"), dir.path() + QStringLiteral("/photo.txt"));
    TMetadataReader reader;
    EXPECT_EQ(reader.Read(fifo).Status, TMetaStatus::NoData);
    EXPECT_EQ(reader.Read(dir.path() + QStringLiteral("/folder.jpg")).Status, TMetaStatus::NoData);
    const TFileMetadata text = reader.Read(dir.path() + QStringLiteral("/photo.txt"));
    EXPECT_EQ(text.Status, TMetaStatus::NoData);
    EXPECT_TRUE(text.Modified.isValid());
    EXPECT_EQ(reader.Read(dir.path() + QStringLiteral("/gone.jpg")).Status, TMetaStatus::Unreadable);

    // A relative path that looks like an address is still a file here.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("http:")));
    ASSERT_TRUE(QFile::copy(FixturePath("same_a.jpg"), dir.path() + QStringLiteral("/http:/photo.jpg")));
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const TFileMetadata relative = reader.Read(QStringLiteral("http://photo.jpg"));
    QDir::setCurrent(before);
    EXPECT_EQ(relative.CameraModel, QStringLiteral("Canon EOS R5"));

    // The extension picks the library, in any case of letters.
    EXPECT_EQ(TMetadataReader::KindOf(u"/a/IMG_1.JPG"), TMetadataReader::TKind::Photo);
    EXPECT_EQ(TMetadataReader::KindOf(u"/a/b.Cr2"), TMetadataReader::TKind::Photo);
    EXPECT_EQ(TMetadataReader::KindOf(u"/a/b.FLAC"), TMetadataReader::TKind::Audio);
    EXPECT_EQ(TMetadataReader::KindOf(u"/a/b.3gp"), TMetadataReader::TKind::Video);
    EXPECT_EQ(TMetadataReader::KindOf(u"/a.jpg/b"), TMetadataReader::TKind::Other);
    EXPECT_EQ(TMetadataReader::KindOf(u"/a/jpg"), TMetadataReader::TKind::Other);
}

// A file name holding bytes that are not text of the locale's codeset is
// read through the bytes it stands for.
TEST_F(TMetadataFixture, ReadsFilesWhoseNamesAreNotText)
{
    testutil::TTempDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/\xb2\xe2\xca\xd4.jpg";   // GBK bytes
    const QByteArray bytes = ReadAll(FixturePath("same_a.jpg"));
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
    ::close(fd);
    TMetadataReader reader;
    const TFileMetadata m = reader.Read(plat::DecodeFileName(name));
    EXPECT_EQ(m.Status, TMetaStatus::Ok);
    EXPECT_EQ(m.CameraModel, QStringLiteral("Canon EOS R5"));
}

// Counts the reads that reach the real reader.
class TCountingSource : public IMetadataSource {
public:
    TFileMetadata Read(const QString& path) override
    {
        Reads.fetch_add(1);
        return FReader.Read(path);
    }
    std::atomic<int> Reads{0};

private:
    TMetadataReader FReader;
};

// Two photos copied into a fresh folder (a.jpg taken with a Canon EOS R5,
// b.jpg another), and a cache that counts its reads.
struct TCachedPhotos {
    QTemporaryDir Dir;
    QString A = Dir.path() + QStringLiteral("/a.jpg");
    QString B = Dir.path() + QStringLiteral("/b.jpg");
    std::shared_ptr<TCountingSource> Source = std::make_shared<TCountingSource>();
    TMetadataCache Cache{Source};
    bool Copy() const
    {
        return QFile::copy(FixturePath("same_a.jpg"), A) && QFile::copy(FixturePath("created.jpg"), B);
    }
};

// Moves the file's modification time on by `addNs` nanoseconds (0: sets it
// back to what it is).
bool ShiftModified(const QString& path, long addNs, const struct stat& was)
{
    timespec times[2] = {was.st_atim, was.st_mtim};
    times[1].tv_nsec = (times[1].tv_nsec + addNs) % 1000000000;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool ShiftModified(const QString& path, long addNs)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && ShiftModified(path, addNs, st);
}

// The photo's camera model rewritten in place, its time set back: only its
// size tells.
bool RewriteModel(const QString& path, const QString& model)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0
           && RunTool(QStringLiteral("exiftool"), {"-q", "-overwrite_original_in_place", "-Model=" + model, path})
                  .isEmpty()
           && ShiftModified(path, 0, st);
}

TEST_F(TMetadataFixture, CacheReadsAFileAgainOnlyWhenItChanged)
{
    TCachedPhotos p;
    ASSERT_TRUE(p.Copy());
    const QString& a = p.A;
    TMetadataCache& cache = p.Cache;
    const auto& source = p.Source;

    EXPECT_EQ(cache.Read(a).CameraModel, QStringLiteral("Canon EOS R5"));
    EXPECT_EQ(cache.Read(a).CameraModel, QStringLiteral("Canon EOS R5"));
    EXPECT_EQ(source->Reads.load(), 1);

    // Another photo moved into its place: same path, another file.
    ASSERT_EQ(::rename(QFile::encodeName(p.B).constData(), QFile::encodeName(a).constData()), 0);
    EXPECT_EQ(cache.Read(a).TakenFrom, TTakenSource::CreateDate);
    EXPECT_EQ(source->Reads.load(), 2);

    // The same file, rewritten in place with another camera and its time
    // set back: the size tells.
    ASSERT_TRUE(RewriteModel(a, QStringLiteral("A much longer model name")));
    EXPECT_EQ(cache.Read(a).CameraModel, QStringLiteral("A much longer model name"));
    EXPECT_EQ(source->Reads.load(), 3);
    // Touched only: the time tells.
    ASSERT_TRUE(ShiftModified(a, 1000));
    cache.Read(a);
    EXPECT_EQ(source->Reads.load(), 4);
    cache.Read(a);
    EXPECT_EQ(source->Reads.load(), 4);

    // A path that is gone is asked for every time and never kept.
    const QString gone = p.Dir.path() + QStringLiteral("/gone.jpg");
    EXPECT_EQ(cache.Read(gone).Status, TMetaStatus::Unreadable);
    EXPECT_EQ(cache.Read(gone).Status, TMetaStatus::Unreadable);
    EXPECT_EQ(source->Reads.load(), 6);
    EXPECT_EQ(cache.Count(), 1);
}

// A caller that has just looked at a file (the sort) hands the cache what it
// saw: an unchanged file is handed out as kept, a changed one read again.
TEST_F(TMetadataFixture, CacheTakesTheCallersLookAtAFile)
{
    const auto stampOf = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        return TFileStamp{st.st_dev, st.st_ino, st.st_size,
                          std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
    };
    struct TCase {
        const char* Change;
        std::function<bool(const QString& path, const QString& other)> Make;
        QString CameraModel;   // what the second read finds
    };
    const TCase cases[] = {
        {"none", [](const QString&, const QString&) { return true; }, QStringLiteral("Canon EOS R5")},
        {"another file moved into its place",
         [](const QString& path, const QString& other) {
             return ::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0;
         },
         QString()},
        {"rewritten with another model, its time set back",
         [](const QString& path, const QString&) { return RewriteModel(path, QStringLiteral("A longer model")); },
         QStringLiteral("A longer model")},
        {"touched only", [](const QString& path, const QString&) { return ShiftModified(path, 1000); },
         QStringLiteral("Canon EOS R5")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Change);
        TCachedPhotos p;
        ASSERT_TRUE(p.Copy());
        const QString& a = p.A;
        const QString& b = p.B;
        TMetadataCache& cache = p.Cache;
        const auto& source = p.Source;
        const TFileStamp before = stampOf(a);
        EXPECT_EQ(cache.ReadSeen(a, before).CameraModel, QStringLiteral("Canon EOS R5"));
        EXPECT_EQ(source->Reads.load(), 1);

        ASSERT_TRUE(c.Make(a, b));
        const TFileStamp after = stampOf(a);
        const int reads = after == before ? 1 : 2;
        EXPECT_EQ(cache.ReadSeen(a, after).CameraModel, c.CameraModel);
        EXPECT_EQ(source->Reads.load(), reads);
        // Seen again as it is now, or with the stamp from before the change:
        // either way it is not read a third time, and nothing stale comes back.
        EXPECT_EQ(cache.ReadSeen(a, after).CameraModel, c.CameraModel);
        EXPECT_EQ(cache.ReadSeen(a, before).CameraModel, c.CameraModel);
        EXPECT_EQ(cache.Read(a).CameraModel, c.CameraModel);
        EXPECT_EQ(source->Reads.load(), reads);
        EXPECT_EQ(cache.Count(), 1);
    }
}

// Two threads asking about the same files at once get the same answers.
TEST_F(TMetadataFixture, CacheIsSharedBetweenThreads)
{
    auto source = std::make_shared<TCountingSource>();
    TMetadataCache cache(source);
    QStringList paths;
    for (const TWritten& w : kFixture)
        paths << FixturePath(w.Name);
    std::vector<QString> seen[2];
    const auto work = [&](int t) {
        for (int round = 0; round < 5; ++round)
            for (const QString& p : paths)
                seen[t].push_back(cache.Read(p).Artist + cache.Read(p).CameraModel);
    };
    std::thread other(work, 1);
    work(0);
    other.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_LE(source->Reads.load(), 2 * int(paths.size()));
    EXPECT_EQ(cache.Count(), int(paths.size()));
}

// A source that takes its time, so that a batch can be watched and stopped.
class TSlowSource : public IMetadataSource {
public:
    TFileMetadata Read(const QString& path) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Reads.fetch_add(1);
        TFileMetadata m;
        m.Status = TMetaStatus::Ok;
        m.Title = path;
        return m;
    }
    std::atomic<int> Reads{0};
};

QStringList Paths(int n)
{
    QStringList paths;
    for (int i = 0; i < n; ++i)
        paths << QStringLiteral("/photos/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
    return paths;
}

TEST(MetadataBatch, ReadsInOrderOffTheCallingThreadAndTellsProgressOnIt)
{
    auto source = std::make_shared<TSlowSource>();
    TMetadataBatch batch(source);
    const QStringList paths = Paths(150);
    const auto caller = std::this_thread::get_id();
    int calls = 0, lastDone = 0;
    bool onCaller = true, rising = true;
    const std::vector<TFileMetadata> read = batch.Read(
        paths,
        [&](int done, int total, const QString& name) {
            ++calls;
            onCaller = onCaller && std::this_thread::get_id() == caller;
            rising = rising && done >= lastDone && total == 150
                     && (done == 0 ? name.isEmpty() : QStringLiteral("/photos/") + name == paths[done - 1]);
            lastDone = done;
            return true;
        },
        10);
    ASSERT_EQ(read.size(), 150u);
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(read[std::size_t(i)].Title, paths[i]);
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(onCaller);
    EXPECT_TRUE(rising);
}

TEST(MetadataBatch, StopsWhenProgressSaysSoAndWhenItGoes)
{
    auto source = std::make_shared<TSlowSource>();
    {
        TMetadataBatch batch(source);
        const std::vector<TFileMetadata> read =
            batch.Read(Paths(2000), [](int done, int, const QString&) { return done < 5; }, 5);
        EXPECT_LT(read.size(), 2000u);
        EXPECT_EQ(int(read.size()), source->Reads.load());
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i].Title, Paths(2000)[int(i)]);
    }
    // Destroyed while its worker runs: it stops and waits, nothing reads on.
    source->Reads.store(0);
    {
        TMetadataBatch batch(source);
        batch.Start(Paths(2000));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(batch.Finished());
    }
    const int atEnd = source->Reads.load();
    EXPECT_LT(atEnd, 2000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(source->Reads.load(), atEnd);

    // A new batch started over a running one replaces it.
    TMetadataBatch batch(source);
    batch.Start(Paths(2000));
    batch.Start(Paths(3));
    const std::vector<TFileMetadata> read = batch.Take();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].Title, Paths(3)[2]);
    EXPECT_TRUE(batch.Take().empty());
}

// Loads a folder, names its files by date taken with duplicates made
// distinct, plans, applies through the entries, and returns the names.
QStringList NameByDateAndApply(const QString& dir, const QString& pattern, TRenamePlan* plan = nullptr)
{
    TRenameFiles set;
    set.LoadFiles(dir, QStringLiteral("/*.*"));
    QStringList paths, oldNames, bases, exts, newNames;
    for (int i = 0; i < set.GetCount(); ++i)
        paths << set.GetItem(i)->FullName();
    TMetadataBatch batch(std::make_shared<TMetadataCache>());
    const std::vector<TFileMetadata> meta = batch.Read(paths);
    for (int i = 0; i < set.GetCount(); ++i) {
        const TRenameFile& f = *set.GetItem(i);
        const TChosenDate date = ChooseDate(meta[std::size_t(i)], TDateSource::Taken);
        const TMadeName made = date.Reason.isEmpty()
                                   ? MakeDateName(pattern, date.Date, f.BaseName(), i + 1, f.ExtName,
                                                  set.Rules().FileSystem)
                                   : TMadeName{f.BaseName().toString(), date.Reason};
        oldNames << f.FileName;
        bases << made.Base;
        exts << f.ExtName;
    }
    bases = MakeNamesDistinct(oldNames, bases, exts, NamesIn(dir), set.Rules().CaseInsensitive,
                              set.Rules().FileSystem);
    for (int i = 0; i < bases.size(); ++i)
        newNames << bases[i] + exts[i];
    const TRenamePlan planned = PlanRenames(oldNames, newNames, NamesIn(dir), set.Rules().CaseInsensitive,
                                            set.Rules().FileSystem);
    if (plan)
        *plan = planned;
    for (int i = 0; i < set.GetCount(); ++i) {
        bool failed = false;
        set.GetItem(i)->NewBaseName(bases[i], true, failed);
        EXPECT_EQ(failed, planned.Rows[std::size_t(i)].Refused()) << oldNames[i].toStdString();
    }
    return newNames;
}

// Two photos taken in the same second, a third already holding the name
// they both want: each gets a name of its own, and every file survives.
TEST_F(TMetadataFixture, PhotosOfTheSameSecondAllSurviveAnApply)
{
    QTemporaryDir dir;
    std::map<QString, QByteArray> contents;
    for (const char* name : {"same_a.jpg", "same_b.jpg", "plain.jpg", "created.jpg"}) {
        ASSERT_TRUE(QFile::copy(FixturePath(name), dir.path() + u'/' + Str(name)));
        contents[Str(name)] = ReadAll(FixturePath(name));
    }
    TRenamePlan plan;
    NameByDateAndApply(dir.path(), QStringLiteral("yyyyMMdd_HHmmss"), &plan);
    EXPECT_EQ(plan.Counts.Refused, 0);
    EXPECT_EQ(plan.Counts.Renamed, 3);
    EXPECT_EQ(NamesIn(dir.path()), (QStringList{"20220102_030405.jpg", "20230714_093005.jpg",
                                                "20230714_093005_1.jpg", "plain.jpg"}));
    EXPECT_EQ(ReadAll(dir.path() + QStringLiteral("/20230714_093005.jpg")), contents[QStringLiteral("same_a.jpg")]);
    // Each file holds what one original held, none twice.
    std::set<QByteArray> after;
    for (const QString& n : NamesIn(dir.path()))
        after.insert(ReadAll(dir.path() + u'/' + n));
    std::set<QByteArray> before;
    for (const auto& [name, bytes] : contents)
        before.insert(bytes);
    EXPECT_EQ(after, before);

    // Run again: the names are already right, nothing moves.
    NameByDateAndApply(dir.path(), QStringLiteral("yyyyMMdd_HHmmss"), &plan);
    EXPECT_EQ(plan.Counts.Renamed, 0);
    EXPECT_EQ(plan.Counts.Refused, 0);
}

// Tags holding "/" and characters FAT refuses, renamed onto a real FAT
// mount: the names are safe ones, and every file is there.
TEST_F(TMetadataFixture, TagNamesOnAFatMount)
{
    TMountedFs fs;
    if (const QString why = fs.Mount(TFsKind::Fat); !why.isEmpty())
        GTEST_SKIP() << "no FAT mount: " << why.toStdString();
    const QString d = fs.Path();
    ASSERT_TRUE(QFile::copy(FixturePath("unsafe.mp3"), d + QStringLiteral("/a.mp3")));
    ASSERT_TRUE(QFile::copy(FixturePath("notags.mp3"), d + QStringLiteral("/b.mp3")));

    TRenameFiles set;
    set.LoadFiles(d, QStringLiteral("/*.*"));
    ASSERT_EQ(set.GetCount(), 2);
    TMetadataReader reader;
    QStringList oldNames, bases, exts, reasons;
    for (int i = 0; i < set.GetCount(); ++i) {
        const TRenameFile& f = *set.GetItem(i);
        const TMadeName made = MakeTagName(QStringLiteral("{艺术家} - {标题}"), reader.Read(f.FullName()),
                                           f.BaseName(), f.ExtName, set.Rules().FileSystem);
        oldNames << f.FileName;
        bases << made.Base;
        exts << f.ExtName;
        reasons << made.Reason;
    }
    EXPECT_EQ(reasons, (QStringList{QString(), QStringLiteral("没有标签：艺术家")}));
    EXPECT_EQ(bases[0], QStringLiteral("AC_DC - What__ _Live_ _1980___"));
    const TRenamePlan plan = PlanRenames(oldNames, {bases[0] + exts[0], bases[1] + exts[1]}, NamesIn(d),
                                         set.Rules().CaseInsensitive, set.Rules().FileSystem);
    EXPECT_EQ(plan.Counts.Refused, 0);
    for (int i = 0; i < set.GetCount(); ++i) {
        bool failed = false;
        set.GetItem(i)->NewBaseName(bases[i], true, failed);
        EXPECT_FALSE(failed) << plat::LastRenameError();
    }
    EXPECT_EQ(NamesIn(d), (QStringList{"AC_DC - What__ _Live_ _1980___.mp3", "b.mp3"}));
}

} // namespace
