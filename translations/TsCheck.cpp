// Reads a Qt Linguist .ts file and lists every message whose translation is
// missing or unfinished, or whose %1, %2... differ from the source's. Given
// source files, it also lists every Chinese string literal in them that is
// no part of a message (a text nobody marked for translation), unless the
// list of names that are not texts holds it. Exits with 1 when there is
// one, so the build stops.
//
//   ralvinor_tscheck FILE.ts [NOT-TEXTS.txt SOURCE...]

#include <QFile>
#include <QStringList>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

QSet<QString> Placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("%L?\\d+"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& m : pattern.globalMatch(text))
        found.insert(m.captured().remove(u'L'));
    return found;
}

void Report(const QString& context, const QString& source, const char* why)
{
    std::fprintf(stderr, "%s: [%s] \"%s\"\n", why, context.toUtf8().constData(), source.toUtf8().constData());
}

bool HoldsChinese(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff)
            return true;
    }
    return false;
}

// The text of a literal's body: the escapes lupdate resolves too.
QString Unescaped(const QByteArray& body)
{
    QByteArray out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        const char e = body[++i];
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
    return QString::fromUtf8(out);
}

// Chinese string literals of a C++ source outside comments, with their lines.
QList<QPair<int, QString>> ChineseLiterals(const QByteArray& src)
{
    QList<QPair<int, QString>> found;
    int line = 1;
    const qsizetype n = src.size();
    for (qsizetype i = 0; i < n;) {
        const char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            const qsizetype end = src.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            line += int(src.mid(i, stop - i).count('\n'));
            i = stop;
        } else if (c == '"' || c == '\'') {
            // A quote mark inside a number (1'000) opens nothing; a
            // character literal is short.
            qsizetype j = i + 1;
            while (j < n && src[j] != c && src[j] != '\n')
                j += src[j] == '\\' ? 2 : 1;
            if (c == '\'' && (j >= n || src[j] != c || j - i > 8)) {
                ++i;
                continue;
            }
            const QString text = Unescaped(src.mid(i + 1, j - i - 1));
            if (c == '"' && HoldsChinese(text))
                found.append({line, text});
            i = j + 1;
        } else {
            if (c == '\n')
                ++line;
            ++i;
        }
    }
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc < 4) {
        std::fprintf(stderr, "usage: %s FILE.ts [NOT-TEXTS.txt SOURCE...]\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 2;
    }
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    QString translation;
    QString type;
    QStringList sources;
    int messages = 0;
    int faults = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("message")) {
                source.clear();
                translation.clear();
                type.clear();
            } else if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("source")) {
                source = xml.readElementText();
                sources.append(source);
            } else if (name == QLatin1String("translation")) {
                type = xml.attributes().value(QLatin1String("type")).toString();
                translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            // Texts the sources no longer have are not shown anywhere.
            if (type == QLatin1String("vanished") || type == QLatin1String("obsolete"))
                continue;
            ++messages;
            const char* why = nullptr;
            if (type == QLatin1String("unfinished"))
                why = translation.isEmpty() ? "no English translation" : "unfinished English translation";
            else if (translation.trimmed().isEmpty())
                why = "no English translation";
            else if (Placeholders(source) != Placeholders(translation))
                why = "placeholders differ from the source's";
            if (why) {
                Report(context, source, why);
                ++faults;
            }
        }
    }
    if (xml.hasError()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], xml.errorString().toUtf8().constData());
        return 2;
    }
    if (argc >= 4) {
        QFile list(QString::fromLocal8Bit(argv[2]));
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "%s: cannot read\n", argv[2]);
            return 2;
        }
        QStringList notTexts;
        for (const QByteArray& row : list.readAll().split('\n')) {
            if (!row.isEmpty() && !row.startsWith('#'))
                notTexts.append(QString::fromUtf8(row));
        }
        // A piece of a message counts: a text may be written in several
        // literals that the compiler joins.
        const QString all = sources.join(QChar(0));
        for (int i = 3; i < argc; ++i) {
            QFile src(QString::fromLocal8Bit(argv[i]));
            if (!src.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "%s: cannot read\n", argv[i]);
                return 2;
            }
            for (const auto& [line, text] : ChineseLiterals(src.readAll())) {
                if (all.contains(text) || notTexts.contains(text))
                    continue;
                std::fprintf(stderr, "%s:%d: Chinese text not marked for translation: \"%s\"\n", argv[i], line,
                             text.toUtf8().constData());
                ++faults;
            }
        }
    }
    if (faults) {
        std::fprintf(stderr,
                     "%d of %d texts lack a finished English translation in translations/ralvinor_en.ts;\n"
                     "mark each text with tr() or QCoreApplication::translate() (names that are not texts\n"
                     "go into translations/not-texts.txt), run `cmake --build <build> --target ralvinor_lupdate`,\n"
                     "then translate them.\n",
                     faults, messages);
        return 1;
    }
    return 0;
}
