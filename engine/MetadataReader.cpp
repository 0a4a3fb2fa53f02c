#include "engine/MetadataReader.h"

#include "platform/CodePage.h"

#include <QTimeZone>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>

// exiv2 0.27 hands out its images through std::auto_ptr, which the standard
// library still has but marks as deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tdebuglistener.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace {

// Lower-case extensions without the dot, sorted, per library.
constexpr std::array<std::string_view, 24> kPhotoExtensions = {
    "arw", "avif", "cr2", "cr3", "crw", "dng", "heic", "heif", "jpe", "jpeg", "jpg", "mrw",
    "nef", "nrw", "orf", "pef", "png", "raf", "rw2", "sr2", "srw", "tif", "tiff", "webp"};
constexpr std::array<std::string_view, 20> kAudioExtensions = {
    "aif", "aiff", "ape", "asf", "dsf", "flac", "m4a", "m4b", "m4p", "mp2", "mp3",
    "mpc", "oga", "ogg", "opus", "spx", "tta", "wav", "wma", "wv"};
constexpr std::array<std::string_view, 9> kVideoExtensions = {"3g2", "3gp", "avi", "m4v", "mkv",
                                                              "mov", "mp4", "mts", "webm"};

// The demuxers a video may be opened with: the probe never hands a file to
// a playlist or script format that would open other files or addresses.
static_assert(std::is_sorted(kPhotoExtensions.begin(), kPhotoExtensions.end()));
static_assert(std::is_sorted(kAudioExtensions.begin(), kAudioExtensions.end()));
static_assert(std::is_sorted(kVideoExtensions.begin(), kVideoExtensions.end()));

constexpr const char* kVideoFormats = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpegts";

bool Listed(auto& sorted, std::string_view ext)
{
    return std::binary_search(sorted.begin(), sorted.end(), ext);
}

// Silences TagLib's diagnostics.
class TQuietTagLib : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String&) override {}
};

void XmpLock(void* data, bool lock)
{
    auto* m = static_cast<std::mutex*>(data);
    if (lock)
        m->lock();
    else
        m->unlock();
}

void SetUpLibraries()
{
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    // The XMP toolkit keeps global state: set up once, then used under a lock.
    static std::mutex xmpMutex;
    Exiv2::XmpParser::initialize(XmpLock, &xmpMutex);
    Exiv2::enableBMFF(true);
    static TQuietTagLib quiet;
    TagLib::setDebugListener(&quiet);
    av_log_set_level(AV_LOG_QUIET);
}

int Digits(std::string_view s, std::size_t at, std::size_t n)
{
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// "YYYY:MM:DD HH:MM:SS" as EXIF writes it; XMP's and the containers'
// "YYYY-MM-DDTHH:MM:SS..." too (any separators, anything after the
// seconds ignored). Invalid when a part is missing or out of range, as the
// "0000:00:00 00:00:00" of a camera whose clock was never set.
QDateTime ParseDateTime(std::string_view s, const QTimeZone& zone)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    const QDate date(Digits(s, 0, 4), Digits(s, 5, 2), Digits(s, 8, 2));
    const QTime time(Digits(s, 11, 2), Digits(s, 14, 2), Digits(s, 17, 2));
    if (!date.isValid() || !time.isValid() || date.year() < 1)
        return {};
    return zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time);
}

QString Trimmed(const std::string& s)
{
    return QString::fromStdString(s).trimmed();
}

QString Trimmed(const TagLib::String& s)
{
    return QString::fromStdString(s.to8Bit(true)).trimmed();
}

// Whatever a failed read found is dropped: only the file's own times stay.
void Unreadable(TFileMetadata& m)
{
    TFileMetadata fresh;
    fresh.Status = TMetaStatus::Unreadable;
    fresh.Modified = m.Modified;
    m = fresh;
}

std::string ValueOf(const Exiv2::XmpData& data, const Exiv2::XmpKey& key)
{
    const auto it = data.findKey(key);
    return it == data.end() ? std::string() : it->toString();
}

void ReadPhoto(const QByteArray& file, TFileMetadata& m)
{
    static const Exiv2::ExifKey original("Exif.Photo.DateTimeOriginal");
    static const Exiv2::ExifKey digitized("Exif.Photo.DateTimeDigitized");
    static const Exiv2::ExifKey model("Exif.Image.Model");
    static const Exiv2::ExifKey lens("Exif.Photo.LensModel");
    static const Exiv2::XmpKey xmpOriginal("Xmp.exif.DateTimeOriginal");
    static const Exiv2::XmpKey xmpCreated("Xmp.photoshop.DateCreated");
    static const Exiv2::XmpKey xmpCreate("Xmp.xmp.CreateDate");
    try {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        // exiv2 takes "http://...", "data:..." or "-" for other sources
        // than a file: a path of its own is always a file.
        const std::string path = (file.startsWith('/') ? file : "./" + file).toStdString();
        const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path, false);
#pragma GCC diagnostic pop
        // readMetadata throws where the file is not what its type said.
        if (!image.get())
            return Unreadable(m);
        image->readMetadata();
        // The wanted EXIF fields in one pass, told by their tag numbers:
        // a look-up by key builds the key text of every field it passes.
        std::string exifOriginal, exifDigitized, exifModel, exifLens;
        const auto keep = [](std::string& to, const Exiv2::Exifdatum& d, const Exiv2::ExifKey& key) {
            if (to.empty() && d.tag() == key.tag() && d.ifdId() == key.ifdId())
                to = d.toString();
        };
        for (const Exiv2::Exifdatum& d : image->exifData()) {
            keep(exifOriginal, d, original);
            keep(exifDigitized, d, digitized);
            keep(exifModel, d, model);
            keep(exifLens, d, lens);
        }
        const Exiv2::XmpData& xmp = image->xmpData();
        const bool hasXmp = !xmp.empty();
        const std::pair<TTakenSource, std::string> dates[] = {
            {TTakenSource::DateTimeOriginal, exifOriginal},
            {TTakenSource::DateTimeOriginal, hasXmp ? ValueOf(xmp, xmpOriginal) : std::string()},
            {TTakenSource::DateTimeOriginal, hasXmp ? ValueOf(xmp, xmpCreated) : std::string()},
            {TTakenSource::CreateDate, exifDigitized},
            {TTakenSource::CreateDate, hasXmp ? ValueOf(xmp, xmpCreate) : std::string()},
        };
        for (const auto& [source, text] : dates) {
            // Photos keep the wall-clock time where they were taken, which
            // is what a name should show: an XMP zone offset is left aside.
            const QDateTime taken = ParseDateTime(text, QTimeZone());
            if (taken.isValid()) {
                m.Taken = taken;
                m.TakenFrom = source;
                break;
            }
        }
        m.CameraModel = Trimmed(exifModel);
        m.Lens = Trimmed(exifLens);
        const bool any = m.Taken.isValid() || !m.CameraModel.isEmpty() || !m.Lens.isEmpty();
        m.Status = any ? TMetaStatus::Ok : TMetaStatus::NoData;
    } catch (...) {
        Unreadable(m);
    }
}

void ReadAudio(const QByteArray& file, TFileMetadata& m)
{
    try {
        const TagLib::FileRef ref(file.constData(), true, TagLib::AudioProperties::Fast);
        // TagLib takes any bytes for a file of the kind its extension names;
        // a file in which it finds no audio is not one.
        const TagLib::AudioProperties* audio = ref.isNull() ? nullptr : ref.audioProperties();
        if (!audio || !ref.file()->isValid() || audio->sampleRate() <= 0)
            return Unreadable(m);
        if (const TagLib::Tag* tag = ref.tag()) {
            m.Artist = Trimmed(tag->artist());
            m.Title = Trimmed(tag->title());
            m.Album = Trimmed(tag->album());
            m.Track = int(std::min(tag->track(), 9999u));
            m.Year = int(std::min(tag->year(), 9999u));
        }
        const bool any = !m.Artist.isEmpty() || !m.Title.isEmpty() || !m.Album.isEmpty() || m.Track > 0
                         || m.Year > 0;
        m.Status = any ? TMetaStatus::Ok : TMetaStatus::NoData;
    } catch (...) {
        Unreadable(m);
    }
}

void ReadVideo(const QByteArray& file, TFileMetadata& m)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kVideoFormats, 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* ctx = nullptr;
    // "file:" keeps a name with a colon from being taken for a protocol.
    const int opened = avformat_open_input(&ctx, ("file:" + file).constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return Unreadable(m);
    const std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> closer(&ctx, avformat_close_input);
    const auto text = [&](const char* key) {
        const AVDictionaryEntry* e = av_dict_get(ctx->metadata, key, nullptr, 0);
        for (unsigned i = 0; !e && i < ctx->nb_streams; ++i)
            e = av_dict_get(ctx->streams[i]->metadata, key, nullptr, 0);
        return e ? std::string(e->value) : std::string();
    };
    // Containers keep the recording date in UTC; names show local time.
    const QDateTime created = ParseDateTime(text("creation_time"), QTimeZone::utc());
    if (created.isValid()) {
        m.Taken = created.toLocalTime();
        m.TakenFrom = TTakenSource::MediaCreated;
    }
    m.Artist = Trimmed(text("artist"));
    m.Title = Trimmed(text("title"));
    m.Album = Trimmed(text("album"));
    const bool any = m.Taken.isValid() || !m.Artist.isEmpty() || !m.Title.isEmpty() || !m.Album.isEmpty();
    m.Status = any ? TMetaStatus::Ok : TMetaStatus::NoData;
}

} // namespace

TMetadataReader::TMetadataReader()
{
    static std::once_flag once;
    std::call_once(once, SetUpLibraries);
}

TMetadataReader::TKind TMetadataReader::KindOf(QStringView fileName)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0 || dot < slash || fileName.size() - dot - 1 > 8)
        return TKind::Other;
    char ext[8];
    std::size_t n = 0;
    for (const QChar c : fileName.mid(dot + 1)) {
        if (c.unicode() >= 0x80)
            return TKind::Other;
        ext[n++] = char(c.toLower().unicode());
    }
    const std::string_view e(ext, n);
    if (Listed(kPhotoExtensions, e))
        return TKind::Photo;
    if (Listed(kAudioExtensions, e))
        return TKind::Audio;
    if (Listed(kVideoExtensions, e))
        return TKind::Video;
    return TKind::Other;
}

TFileMetadata TMetadataReader::Read(const QString& path)
{
    bool ok = false;
    const QByteArray file = plat::EncodeFileName(path, &ok);
    struct stat st {};
    if (ok && ::stat(file.constData(), &st) == 0)
        return Read(path, st);
    TFileMetadata m;
    m.Status = TMetaStatus::Unreadable;
    return m;
}

TFileMetadata TMetadataReader::Read(const QString& path, const struct stat& status)
{
    TFileMetadata m;
    m.Modified = QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000
                                                    + status.st_mtim.tv_nsec / 1000000,
                                                QTimeZone::utc());
    // A FIFO or device would block the libraries or feed them forever.
    if (!S_ISREG(status.st_mode))
        return m;
    const TKind kind = KindOf(path);
    if (kind == TKind::Other)
        return m;
    bool ok = false;
    const QByteArray file = plat::EncodeFileName(path, &ok);
    if (!ok) {
        Unreadable(m);
        return m;
    }
    switch (kind) {
    case TKind::Photo: ReadPhoto(file, m); break;
    case TKind::Audio: ReadAudio(file, m); break;
    case TKind::Video: ReadVideo(file, m); break;
    case TKind::Other: break;
    }
    return m;
}
