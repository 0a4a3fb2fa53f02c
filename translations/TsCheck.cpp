// Reads a Qt Linguist .ts file and lists every message whose translation is
// missing or unfinished, or whose %1, %2... differ from the source's.
// Exits with 1 when there is one, so the build stops.

#include <QFile>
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.ts\n", argv[0]);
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
    if (faults) {
        std::fprintf(stderr,
                     "%d of %d texts lack a finished English translation in translations/ralvinor_en.ts;\n"
                     "run `cmake --build <build> --target ralvinor_lupdate`, then translate them.\n",
                     faults, messages);
        return 1;
    }
    return 0;
}
