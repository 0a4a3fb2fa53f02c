/*
 * Builds TXMLDocument trees through SetActive, SetEncoding, AddChild and the TXMLNode setters,
 * saves them to bytes or files and loads them back to check what each step keeps. Two helpers are
 * shared: MakeSettingsDoc builds one small tree with escaped text, nesting and an empty element,
 * and XmllintErrors runs xmllint on a saved file. The tests cover output layout, round trips in
 * several declared encodings, character references for characters an encoding lacks, GB2312
 * declarations read as GBK, ChildValue's null cases, external entities and names or declarations
 * that cannot be written. Every failure is expected as an Exception that leaves the loaded
 * document or the file on disk unchanged.
 */
#include "platform/XmlDocument.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"

#include "common/TestUtil.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A document the way settings files use it: tabs, one element per line.
void MakeSettingsDoc(TXMLDocument& doc, const QString& encoding)
{
    // The document must be active before AddChild; RefusesWhatCannotBeWritten shows AddChild on an
    // inactive document throws.
    doc.SetActive(true);
    doc.SetEncoding(encoding);
    doc.SetNodeIndentStr(QStringLiteral("\t"));
    // Auto-indent together with the tab indent string gives the one-element-per-line layout that
    // the next test compares byte for byte.
    doc.SetOptions(doNodeAutoIndent);
    TXMLNode root = doc.AddChild(QStringLiteral("Root"));
    // The value holds &, < and >, so saving must escape all three.
    root.SetChildValue(QStringLiteral("Name"), QStringLiteral("张三 & <李四>"));
    TXMLNode window = root.AddChild(QStringLiteral("Window"));
    window.SetChildValue(QStringLiteral("Left"), QStringLiteral("10"));
    // An element with neither text nor children, which is saved as a self-closing tag.
    window.AddChild(QStringLiteral("Empty"));
}

TEST(XmlDocument, SavesOneElementPerLineIndentedByTabs)
{
    TXMLDocument doc;
    MakeSettingsDoc(doc, QStringLiteral("UTF-8"));
    // The comparison is exact: declaration first, and a newline after every line including the
    // closing root tag.
    EXPECT_EQ(QString::fromUtf8(doc.SaveToXML()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<Root>\n"
                             "\t<Name>张三 &amp; &lt;李四&gt;</Name>\n"
                             "\t<Window>\n"
                             "\t\t<Left>10</Left>\n"
                             "\t\t<Empty/>\n"
                             "\t</Window>\n"
                             "</Root>\n"));
}

// Written in the declared encoding, read back whatever the locale is.
TEST(XmlDocument, RoundTripsInTheDeclaredEncoding)
{
    struct {
        const char* Encoding;
        QByteArray NameBytes;   // "张三" as it must appear in the file
        const char* WrittenAs;  // declaration in the file
    } const cases[] = {
        {"GB2312", QByteArray("\xD5\xC5\xC8\xFD"), "GB2312"},
        {"GBK", QByteArray("\xD5\xC5\xC8\xFD"), "GBK"},
        {"UTF-8", QByteArray("\xE5\xBC\xA0\xE4\xB8\x89"), "UTF-8"},
        // iconv knows no such name: the locale's codeset (UTF-8 here) is
        // written, the declaration keeps the name, and reading follows suit.
        {"X-NO-SUCH", QByteArray("\xE5\xBC\xA0\xE4\xB8\x89"), "X-NO-SUCH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Encoding);
        TXMLDocument doc;
        MakeSettingsDoc(doc, QString::fromLatin1(c.Encoding));
        const QByteArray bytes = doc.SaveToXML();
        // The declaration keeps the encoding name exactly as it was set, even the unknown one.
        EXPECT_TRUE(bytes.startsWith(QByteArray("<?xml version=\"1.0\" encoding=\"") + c.WrittenAs + "\"?>\n"));
        // Checking the raw bytes proves which encoding the text was actually written in, not only
        // what the declaration says.
        EXPECT_TRUE(bytes.contains("<Name>" + c.NameBytes + " &amp; &lt;"));

        TXMLDocument back;
        back.LoadFromXML(bytes);
        // Loading reports the declared name as it is, not a normalised one.
        EXPECT_EQ(back.Encoding(), QString::fromLatin1(c.Encoding));
        EXPECT_EQ(back.Version(), QStringLiteral("1.0"));
        EXPECT_EQ(back.DocumentElement().ChildValue(QStringLiteral("Name")), QStringLiteral("张三 & <李四>"));
    }
}

TEST(XmlDocument, CharactersTheEncodingLacksBecomeReferences)
{
    TXMLDocument doc;
    doc.SetActive(true);
    doc.SetEncoding(QStringLiteral("GB2312"));
    doc.AddChild(QStringLiteral("Root")).SetChildValue(QStringLiteral("V"), QStringLiteral("中\u0E01"));
    const QByteArray bytes = doc.SaveToXML();
    // U+0E01 has no GB2312 form, so it becomes the hex reference &#xE01; while the character the
    // encoding holds stays as encoded bytes.
    EXPECT_TRUE(bytes.contains("<V>\xD6\xD0&#xE01;</V>")) << bytes.constData();

    TXMLDocument back;
    back.LoadFromXML(bytes);
    EXPECT_EQ(back.DocumentElement().ChildValue(QStringLiteral("V")), QStringLiteral("中\u0E01"));
}

// Files from Windows say GB2312 and hold GBK characters.
TEST(XmlDocument, Gb2312FilesAreReadAsGbk)
{
    TXMLDocument doc;
    // These bytes go beyond strict GB2312 but are read under GBK, while Encoding() still reports
    // GB2312.
    doc.LoadFromXML("<?xml version=\"1.0\" encoding=\"GB2312\"?><R><N>\xE9\x46\x86\xB4\xD6\xD0</N></R>");
    EXPECT_EQ(doc.Encoding(), QStringLiteral("GB2312"));
    EXPECT_EQ(doc.DocumentElement().ChildValue(QStringLiteral("N")), QStringLiteral("镕喆中"));
}

// xmllint's verdict on a saved file; a file declaring GB2312 is handed over
// as GBK, the encoding it is written and read in (xmllint's own GB2312 is
// the strict one).
QString XmllintErrors(const QString& path)
{
    QByteArray bytes = testutil::ReadAll(path);
    // The rewritten declaration makes xmllint read the bytes with the GBK table they were written
    // with.
    bytes.replace("encoding=\"GB2312\"", "encoding=\"GBK\"");
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    // Returning a message instead of an empty string lets a missing xmllint fail the caller's
    // comparison with "".
    if (!lint.waitForStarted())
        return QStringLiteral("xmllint cannot be started (Debian package libxml2-utils)");
    lint.write(bytes);
    // xmllint reads standard input ("-") to its end, so it only finishes once the write channel is
    // closed.
    lint.closeWriteChannel();
    lint.waitForFinished();
    // An empty result means well-formed; callers compare it with "".
    if (lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0)
        return QString();
    // xmllint's standard error plus the document itself, so a failure shows what was checked.
    return QString::fromUtf8(lint.readAllStandardError()) + QStringLiteral(" in ") + QString::fromUtf8(bytes);
}

// Load, save, load again: names the encoding holds are written as they are,
// values it lacks as references, and a name it lacks fails the save and
// leaves the file on disk as it was. Every written file is well-formed.
TEST(XmlDocument, SaveRoundTripsOrFailsWithoutHarm)
{
    struct {
        const char* Encoding;
        const char16_t* Name;       // element and attribute name it holds
        const char16_t* Value;      // text it does not hold
        const char16_t* Foreign;    // a name it does not hold, or none
    } const cases[] = {
        {"GB2312", u"喆名", u"\U0001F600 ñ 한", u"한"},
        {"GBK", u"喆名", u"\U0001F600 ñ 한", u"한"},
        {"UTF-8", u"한喆ñ", u"\U0001F600 \"&<>", nullptr},
        {"ISO-8859-1", u"Straße", u"名 \U0001F600 €", u"名"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Encoding);
        QTemporaryDir dir;
        const QString name = QString::fromUtf16(c.Name);
        const QString value = QString::fromUtf16(c.Value);
        const QString path = dir.filePath(QStringLiteral("s.xml"));
        // The file on disk sets the encoding, which LoadFromFile takes up so the later saves write
        // in it.
        testutil::MakeFile(dir.path(), QStringLiteral("s.xml"),
                           "<?xml version=\"1.0\" encoding=\"" + QByteArray(c.Encoding) + "\"?><Root/>");

        TXMLDocument doc;
        doc.SetNodeIndentStr(QStringLiteral("\t"));
        doc.SetOptions(doNodeAutoIndent);
        doc.LoadFromFile(path);
        TXMLNode element = doc.DocumentElement().AddChild(name);
        element.SetText(value);
        // The attribute reuses the element's name, so names the encoding holds are checked in both
        // positions.
        element.SetAttribute(name, value);
        doc.SaveToFile(path);
        // The document is saved twice, once as built and once after being loaded back, and xmllint
        // must accept both files.
        EXPECT_EQ(XmllintErrors(path).toStdString(), "");

        TXMLDocument back;
        back.LoadFromFile(path);
        EXPECT_EQ(back.Encoding(), QString::fromLatin1(c.Encoding));
        const TXMLNode read = back.DocumentElement().FindNode(name);
        // The value reads back equal even though parts of it were written as character references.
        EXPECT_EQ(read.Text(), value);
        EXPECT_EQ(read.Attribute(name), value);
        back.SaveToFile(path);
        EXPECT_EQ(XmllintErrors(path).toStdString(), "");

        if (!c.Foreign)
            continue;
        // This snapshot shows that the failing saves below leave the file exactly as it was.
        const QByteArray before = testutil::ReadAll(path);
        const QString foreign = QString::fromUtf16(c.Foreign);
        back.DocumentElement().AddChild(foreign);
        // A name the encoding lacks cannot be written, unlike a value, so the save throws.
        EXPECT_THROW(back.SaveToFile(path), Exception);
        // Removing the foreign element makes the next save fail only on the attribute name.
        back.DocumentElement().ClearChildNodes();
        back.DocumentElement().SetAttribute(foreign, QStringLiteral("1"));
        EXPECT_THROW(back.SaveToFile(path), Exception);
        EXPECT_EQ(testutil::ReadAll(path), before);
        // The directory holds nothing but s.xml afterwards, so failed saves leave no other file
        // behind.
        EXPECT_EQ(testutil::NamesIn(dir.path()), QStringList {QStringLiteral("s.xml")});
    }
}

TEST(XmlDocument, ChildValueIsNullWithoutText)
{
    TXMLDocument doc;
    doc.LoadFromXML("<R><Port>80</Port><Empty/><Open></Open><Nested><X>1</X></Nested>"
                    "<Blank> </Blank><Port>81</Port></R>");
    const TXMLNode root = doc.DocumentElement();
    struct {
        const char* Name;
        std::optional<QString> Value;
    } const cases[] = {
        {"Port", QStringLiteral("80")},   // the first of that name
        {"Missing", std::nullopt},
        {"Empty", std::nullopt},
        {"Open", std::nullopt},
        {"Nested", std::nullopt},
        {"Blank", QStringLiteral(" ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // ChildValue gives std::nullopt when the child is missing, empty, open and closed with
        // nothing inside, or holding only elements; whitespace-only text is kept as it is.
        EXPECT_EQ(root.ChildValue(QString::fromLatin1(c.Name)), c.Value);
    }
    // The second Port counts as well, giving six children; ChildValue above took the first Port.
    EXPECT_EQ(root.ChildCount(), 6);
    EXPECT_EQ(root.Child(5).Text(), QStringLiteral("81"));
    // An index past the end throws std::out_of_range, not the library's Exception.
    EXPECT_THROW(root.Child(6), std::out_of_range);
}

TEST(XmlDocument, BadInputRaisesAndKeepsTheDocument)
{
    TXMLDocument doc;
    doc.LoadFromXML("<Keep/>");
    // Empty input, mismatched tags, bytes the declared encoding cannot decode, and plain text.
    const QByteArray bad[] = {
        "",
        "<a><b></a>",
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><a>\xFF\xFF\xFF</a>",
        "not xml",
    };
    for (const QByteArray& xml : bad) {
        SCOPED_TRACE(xml.constData());
        EXPECT_THROW(doc.LoadFromXML(xml), Exception);
        // A failed load keeps the document that was loaded before.
        EXPECT_EQ(doc.DocumentElement().NodeName(), QStringLiteral("Keep"));
    }

    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.xml"));
    try {
        doc.LoadFromFile(missing);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // For a file that cannot be read, the message starts with the file's path.
        EXPECT_TRUE(e.Message().startsWith(missing)) << e.what();
    }
}

TEST(XmlDocument, ExternalEntitiesAreNotRead)
{
    QTemporaryDir dir;
    const QString secret = testutil::MakeFile(dir.path(), QStringLiteral("secret.txt"), "TOPSECRET");
    const QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://"
                           + secret.toUtf8() + "\">]><r><v>&x;</v></r>";
    TXMLDocument doc;
    try {
        doc.LoadFromXML(xml);
    } catch (const Exception&) {
        // Either way the file's content must not reach the tree or the saved bytes.
        return;   // refusing the document is fine as well
    }
    EXPECT_FALSE(doc.DocumentElement().Text().contains(QStringLiteral("TOPSECRET")));
    EXPECT_FALSE(doc.SaveToXML().contains("TOPSECRET"));
}

TEST(XmlDocument, RefusesWhatCannotBeWritten)
{
    TXMLDocument doc;
    // Before SetActive(true), AddChild and SaveToXML both throw.
    EXPECT_THROW(doc.AddChild(QStringLiteral("Root")), Exception);   // inactive
    EXPECT_THROW(doc.SaveToXML(), Exception);
    doc.SetActive(true);
    // Empty, containing a space, starting with a digit, and containing angle brackets: none of
    // these is a valid element name.
    for (const char* name : {"", "a b", "1st", "<x>"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(doc.AddChild(QString::fromLatin1(name)), Exception);
    }
    // Non-ASCII element names are accepted.
    TXMLNode root = doc.AddChild(QStringLiteral("配置"));
    // A document takes only one root element.
    EXPECT_THROW(doc.AddChild(QStringLiteral("Second")), Exception);
    EXPECT_THROW(root.AddChild(QStringLiteral("a\"b")), Exception);
    // A default-constructed TXMLNode stands for no element, so SetText on it throws.
    EXPECT_THROW(TXMLNode().SetText(QStringLiteral("x")), Exception);

    // An encoding that would close the declaration's quote and add another pseudo-attribute is
    // refused when saving.
    doc.SetEncoding(QStringLiteral("UTF-8\" standalone=\"yes"));
    EXPECT_THROW(doc.SaveToXML(), Exception);
    doc.SetEncoding(QStringLiteral("UTF-8"));
    // The version is checked the same way, here with a value that would end the declaration early.
    doc.SetVersion(QStringLiteral("1.0\"?><x"));
    EXPECT_THROW(doc.SaveToXML(), Exception);
}

TEST(XmlDocument, SavesOverAnExistingFile)
{
    QTemporaryDir dir;
    // The old 500-byte file is longer than the document, so the equality check below shows it was
    // replaced whole and no old bytes remain at the end.
    const QString path = testutil::MakeFile(dir.path(), QStringLiteral("s.xml"), QByteArray(500, 'x'));
    TXMLDocument doc;
    MakeSettingsDoc(doc, QStringLiteral("GB2312"));
    doc.SaveToFile(path);
    EXPECT_EQ(testutil::ReadAll(path), doc.SaveToXML());

    TXMLDocument back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.DocumentElement().FindNode(QStringLiteral("Window")).ChildValue(QStringLiteral("Left")),
              QStringLiteral("10"));

    // Saving into a directory that does not exist throws.
    EXPECT_THROW(doc.SaveToFile(dir.filePath(QStringLiteral("no/such/dir/s.xml"))), Exception);
}

} // namespace
