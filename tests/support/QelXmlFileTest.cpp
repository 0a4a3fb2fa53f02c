/*
 * Tests TQelXmlFile, which keeps a document in FileName. Load can create a missing file when
 * AutoCreate allows it, takes the declared version, the encoding and the root's name, and then
 * calls the virtual GetData. Save writes the document in its encoding after SetData has filled it.
 * TSettings is a derived form that reads and writes two child values and counts its loads. Also
 * tested are GetChildValuesStr for text and byte results, and CreateXmlFile, which writes an empty
 * three-line document and refuses a root name its encoding cannot spell.
 */
#include "support/QelXmlFile.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"

#include "common/TestUtil.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Settings the way a program of the maker derives them.
class TSettings : public TQelXmlFile {
public:
    QString UserName;
    QString Port;
    // Loaded counts GetData calls, so a test can tell whether a failed Load got that far.
    int Loaded = 0;

    void GetData() override
    {
        ++Loaded;
        const TXMLNode root = GetRootNode();
        UserName = GetChildValuesStr(root, QStringLiteral("UserName"));
        Port = GetChildValuesStr(root, QStringLiteral("Port"));
    }
    void SetData() override
    {
        // root is a TXMLNode value, yet the saved file shows these edits, so the node refers into
        // the document.
        TXMLNode root = GetRootNode();
        root.SetChildValue(QStringLiteral("UserName"), UserName);
        root.SetChildValue(QStringLiteral("Port"), Port);
    }
};

class QelXmlFile : public ::testing::Test {
protected:
    // Each name resolves inside a QTemporaryDir, which is removed along with the fixture.
    QString Path(const char* name) const { return FDir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir FDir;
};

TEST_F(QelXmlFile, LoadCreatesAMissingFile)
{
    TQelXmlFile xml;
    xml.FileName = Path("new.xml");
    xml.Load();
    // A missing file is created with these defaults: version 1.0, GB2312 and an empty Root
    // element.
    EXPECT_EQ(testutil::ReadAll(xml.FileName), QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Root/>\n"));
    EXPECT_EQ(xml.RootName, QStringLiteral("Root"));
    EXPECT_EQ(xml.Encoding, QStringLiteral("GB2312"));
    EXPECT_EQ(xml.Version, QStringLiteral("1.0"));
    EXPECT_EQ(xml.GetRootNode().ChildCount(), 0);
}

TEST_F(QelXmlFile, MissingFileWithoutAutoCreateRaises)
{
    TSettings xml;
    // With AutoCreate off, a missing file raises an exception whose message is the path followed
    // by the text. No file is created, GetData is not called and RootName keeps its default.
    xml.AutoCreate = false;
    xml.FileName = Path("配置.xml");
    try {
        xml.Load();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), xml.FileName + QStringLiteral(" 没找到"));
    }
    EXPECT_FALSE(QFileInfo::exists(xml.FileName));
    EXPECT_EQ(xml.Loaded, 0);
    EXPECT_EQ(xml.RootName, QStringLiteral("Root"));
}

TEST_F(QelXmlFile, UnreadableFileRaisesWithoutGetData)
{
    TSettings xml;
    // The Port element is never closed, so Load raises before GetData runs.
    xml.FileName = testutil::MakeFile(FDir.path(), QStringLiteral("bad.xml"), "<Root><Port>80</Root>");
    EXPECT_THROW(xml.Load(), Exception);
    EXPECT_EQ(xml.Loaded, 0);
}

// Chinese values survive a save and a load in the declared encoding, and the
// bytes on disk are really that encoding.
TEST_F(QelXmlFile, RoundTripsChineseValues)
{
    struct {
        const char* Encoding;
        QByteArray NameBytes;
    } const cases[] = {
        {"GB2312", QByteArray("\xD5\xC5\xC8\xFD")},
        {"UTF-8", QByteArray("\xE5\xBC\xA0\xE4\xB8\x89")},
    };
    // Each encoding is saved, the bytes on disk are compared, tab indentation included, and a
    // fresh TSettings then reads back the same strings and encoding.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Encoding);
        const QString path = Path(c.Encoding) + QStringLiteral(".xml");
        {
            TSettings out;
            out.FileName = path;
            out.Encoding = QString::fromLatin1(c.Encoding);
            // Load runs first so that the file exists with the chosen encoding before Save writes
            // into it.
            out.Load();
            out.UserName = QStringLiteral("张三");
            out.Port = QStringLiteral("80");
            out.Save();
        }
        EXPECT_EQ(testutil::ReadAll(path), "<?xml version=\"1.0\" encoding=\"" + QByteArray(c.Encoding) + "\"?>\n"
                                           "<Root>\n"
                                           "\t<UserName>" + c.NameBytes + "</UserName>\n"
                                           "\t<Port>80</Port>\n"
                                           "</Root>\n");
        TSettings in;
        in.FileName = path;
        in.Load();
        EXPECT_EQ(in.Loaded, 1);
        EXPECT_EQ(in.Encoding, QString::fromLatin1(c.Encoding));
        EXPECT_EQ(in.UserName, QStringLiteral("张三"));
        EXPECT_EQ(in.Port, QStringLiteral("80"));
    }
}

TEST_F(QelXmlFile, ForeignRootNameIsTakenOver)
{
    const QString path = Path("foreign.xml");
    qel::CreateXmlFile(path, QStringLiteral("配置"), QStringLiteral("GB2312"));
    TQelXmlFile xml;
    xml.FileName = path;
    // A root name other than the default is taken over from the file, not refused.
    xml.Load();
    EXPECT_EQ(xml.RootName, QStringLiteral("配置"));
    EXPECT_EQ(xml.Encoding, QStringLiteral("GB2312"));

    // A fresh start keeps the root's own name and drops its children.
    xml.GetRootNode().SetChildValue(QStringLiteral("Old"), QStringLiteral("1"));
    xml.RootName = QStringLiteral("Root");
    // InitXMLDoc drops the children but keeps the loaded root's name, even though RootName has
    // just been set back to Root.
    xml.InitXMLDoc();
    EXPECT_EQ(xml.GetRootNode().NodeName(), QStringLiteral("配置"));
    EXPECT_EQ(xml.GetRootNode().ChildCount(), 0);
}

TEST_F(QelXmlFile, BaseClassSavesTheDocumentUnchanged)
{
    const QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config>\n\t<A>1</A>\n\t<B>\n\t\t<C>2</C>\n"
                               "\t</B>\n</Config>\n";
    const QString path = testutil::MakeFile(FDir.path(), QStringLiteral("c.xml"), content);
    TQelXmlFile xml;
    xml.FileName = path;
    xml.Load();
    // The file is overwritten after Load. Save from the base class writes back the document it
    // loaded, with the same bytes and indentation.
    testutil::MakeFile(FDir.path(), QStringLiteral("c.xml"), "overwritten");
    xml.Save();
    EXPECT_EQ(testutil::ReadAll(path), content);
}

TEST_F(QelXmlFile, GetChildValuesStr)
{
    TQelXmlFile xml;
    // The document is filled from a string, without any file.
    xml.XMLDoc()->LoadFromXML("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              "<Root><Port>80</Port><Empty/><Open></Open><Name>中文</Name></Root>");
    const TXMLNode root = xml.GetRootNode();
    struct {
        const char16_t* Name;
        const char16_t* Value;
    } const cases[] = {
        {u"Port", u"80"}, {u"Missing", u""}, {u"Empty", u""}, {u"Open", u""}, {u"Name", u"中文"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xml.GetChildValuesStr(root, QString::fromUtf16(c.Name)), QString::fromUtf16(c.Value))
            << QString::fromUtf16(c.Name).toStdString();
    }
    // The QByteArray overload returns bytes. Non-ASCII text is converted through the ANSI codeset,
    // which this test sets and then resets.
    EXPECT_EQ(xml.GetChildValuesStr(root, QByteArray("Port")), QByteArray("80"));
    EXPECT_EQ(xml.GetChildValuesStr(root, QByteArray("Missing")), QByteArray(""));
    // SetAnsiCodeset hands back the previous codeset, and restoring it keeps later tests
    // unaffected.
    const QByteArray before = plat::SetAnsiCodeset("GBK");
    EXPECT_EQ(xml.GetChildValuesStr(root, QByteArray("Name")), QByteArray("\xD6\xD0\xCE\xC4"));
    plat::SetAnsiCodeset(before);
}

TEST_F(QelXmlFile, CreateXmlFileWritesThreeLinesInTheDeclaredEncoding)
{
    struct {
        const char16_t* Root;
        const char* Encoding;
        QByteArray Bytes;
    } const cases[] = {
        {u"Config", "UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Config>\r\n</Config>\r\n"},
        {u"配置", "GB2312", "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<\xC5\xE4\xD6\xC3>\r\n</\xC5\xE4\xD6\xC3>\r\n"},
        // GB2312 is written as GBK, as it is read.
        {u"喆", "GB2312", "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<\x86\xB4>\r\n</\x86\xB4>\r\n"},
        {u"配置", "UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<\xE9\x85\x8D\xE7\xBD\xAE>\r\n</\xE9\x85\x8D\xE7\xBD\xAE>\r\n"},
        // iconv knows no such name: the locale's codeset (UTF-8 here).
        {u"配置", "X-NO-SUCH",
         "<?xml version=\"1.0\" encoding=\"X-NO-SUCH\" ?>\r\n<\xE9\x85\x8D\xE7\xBD\xAE>\r\n</\xE9\x85\x8D\xE7\xBD\xAE>\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Encoding);
        const QString path = Path("created.xml");
        // The file is pre-filled with 300 bytes, and exactly the three new lines remain
        // afterwards, so the old content is replaced rather than partly overwritten. Loading the
        // file back must then give the same root name.
        testutil::MakeFile(FDir.path(), QStringLiteral("created.xml"), QByteArray(300, 'x'));
        qel::CreateXmlFile(path, QString::fromUtf16(c.Root), QString::fromLatin1(c.Encoding));
        EXPECT_EQ(testutil::ReadAll(path), c.Bytes);

        TQelXmlFile xml;
        xml.FileName = path;
        xml.Load();
        EXPECT_EQ(xml.RootName, QString::fromUtf16(c.Root));
    }
    // A path into a missing folder raises instead of creating anything.
    EXPECT_THROW(qel::CreateXmlFile(Path("no/such/dir.xml"), QStringLiteral("R"), QStringLiteral("UTF-8")), Exception);
}

// A root name the encoding cannot hold has no written form: nothing is
// written, an old file stays as it was.
TEST_F(QelXmlFile, RootNameTheEncodingLacksWritesNothing)
{
    const QByteArray old = "<?xml version=\"1.0\"?><Old/>";
    const QString path = testutil::MakeFile(FDir.path(), QStringLiteral("old.xml"), old);
    // Neither name can be written in its encoding, so both calls raise and the old file keeps its
    // bytes.
    EXPECT_THROW(qel::CreateXmlFile(path, QStringLiteral("한"), QStringLiteral("GB2312")), Exception);
    EXPECT_THROW(qel::CreateXmlFile(path, QStringLiteral("名"), QStringLiteral("ISO-8859-1")), Exception);
    EXPECT_EQ(testutil::ReadAll(path), old);

    TSettings xml;
    xml.FileName = Path("new.xml");
    xml.RootName = QStringLiteral("한");
    // Load with AutoCreate hits the same refusal: it raises before GetData and leaves no new file,
    // so only old.xml remains in the folder.
    EXPECT_THROW(xml.Load(), Exception);
    EXPECT_EQ(xml.Loaded, 0);
    EXPECT_EQ(testutil::NamesIn(FDir.path()), QStringList {QStringLiteral("old.xml")});

    // One GB2312 does not have but GBK does is fine.
    TSettings gbk;
    gbk.FileName = xml.FileName;
    gbk.RootName = QStringLiteral("喆");
    gbk.Load();
    EXPECT_EQ(gbk.RootName, QStringLiteral("喆"));
    EXPECT_TRUE(testutil::ReadAll(gbk.FileName).contains("<\x86\xB4/>"));
}

} // namespace
