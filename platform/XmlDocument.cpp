/*
 * Wraps a libxml2 tree: TXMLDocument owns the xmlDoc, and TXMLNode handles point into it, with an
 * empty handle standing for "not found". Loading picks the encoding from the declaration through
 * EncodingOf, then either lets libxml2 decode the bytes or converts them to UTF-8 first. Saving
 * has libxml2 lay out UTF-8 text, puts the declared encoding back into the declaration and
 * converts the text with plat::ToEncoding, writing characters the encoding lacks as character
 * references. libxml2's error handlers are silenced around both passes, and failures surface as
 * Exception.
 */
#include "platform/XmlDocument.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QFile>
#include <QStringList>

#include <climits>
#include <stdexcept>

#include <libxml/encoding.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

namespace {

// The pointer lives only as long as `utf8`, so callers pass a local or a temporary used within the
// same full expression.
const xmlChar* X(const QByteArray& utf8)
{
    return reinterpret_cast<const xmlChar*>(utf8.constData());
}

QString FromX(const xmlChar* s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

// Takes ownership of a string libxml2 allocated.
QString TakeX(xmlChar* s)
{
    QString text = FromX(s);
    xmlFree(s);
    return text;
}

// Frees the old libxml2 string and installs a copy of the new one. An empty value leaves the field
// null.
void ReplaceXString(const xmlChar*& field, const QByteArray& value)
{
    xmlFree(const_cast<xmlChar*>(field));
    field = value.isEmpty() ? nullptr : xmlStrdup(X(value));
}

// Asks libxml2 for a converter only to learn whether it has one, and releases it at once.
bool LibxmlKnows(const QByteArray& name)
{
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(name.constData());
    if (!handler)
        return false;
    xmlCharEncCloseFunc(handler);
    return true;
}

bool IsEncName(const QString& name)
{
    // Only a letter followed by letters, digits, '.', '_' or '-' passes, so the name can go
    // between quotes in the declaration as it is.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9._-]*$"));
    return re.match(name).hasMatch();
}

// The encoding named by the XML declaration at the start of `xml`, if any
// (ASCII-compatible files only; libxml2 finds out UTF-16 on its own).
QByteArray DeclaredEncoding(const QByteArray& xml)
{
    static const QRegularExpression re(QStringLiteral(
        "^(?:\\x{EF}\\x{BB}\\x{BF})?<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1"));
    // Latin-1 turns each of the first 256 bytes into one character, so the UTF-8 byte order mark
    // matches as three characters. For <?xml version="1.0" encoding='gb2312'?> the result is
    // "gb2312", and the backreference makes the closing quote match the opening one.
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(xml.left(256)));
    return m.hasMatch() ? m.captured(2).toLatin1() : QByteArray();
}

bool IsValidName(const QByteArray& utf8)
{
    // xmlValidateName returns 0 for a valid name, and its 0 argument allows no surrounding spaces.
    return !utf8.isEmpty() && xmlValidateName(X(utf8), 0) == 0;
}

QByteArray CheckedName(const QString& name)
{
    QByteArray utf8 = name.toUtf8();
    if (!IsValidName(utf8))
        throw Exception(QStringLiteral("\"%1\" is not a valid XML name").arg(name));
    return utf8;
}

_xmlNode* Checked(_xmlNode* node)
{
    if (!node)
        throw Exception(QStringLiteral("XML node is empty"));
    return node;
}

void FreeChildren(xmlNodePtr node)
{
    // Each pass reads node->children afresh, because unlinking the first child makes the next one
    // first.
    while (xmlNodePtr child = node->children) {
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
}

// The encoding a document declaring `declared` is written and read in: the
// declared one when iconv knows it, else the locale's codeset. Windows writes
// code page 936 (GBK) under the name GB2312, so that name means GBK here both
// ways; a strict GB2312 file reads the same as GBK. Empty for no declaration
// (UTF-8, or whatever libxml2 detects when reading).
QByteArray EncodingOf(const QByteArray& declared)
{
    // For example "gb2312" gives "GBK", a name IsKnownEncoding accepts gives itself, an unknown
    // "foo" gives the locale's codeset, and "" stays "".
    if (declared.compare("GB2312", Qt::CaseInsensitive) == 0 && plat::IsKnownEncoding("GBK"))
        return "GBK";
    if (declared.isEmpty() || plat::IsKnownEncoding(declared))
        return declared;
    return plat::AnsiCodeset();
}

bool Encodable(const QString& text, const QByteArray& encoding)
{
    bool lost = false;
    // The converter calls this for a character it cannot write, and a single call is enough to
    // answer false.
    plat::ToEncoding(text, encoding, [&lost](char32_t) {
        lost = true;
        return QString();
    });
    return !lost;
}

QString QualifiedName(const xmlChar* name, xmlNsPtr ns)
{
    QString qname = FromX(name);
    if (ns && ns->prefix)
        qname = FromX(ns->prefix) + u':' + qname;
    return qname;
}

// A name has no escaped form: a character reference inside a tag makes the
// file unreadable. Text and attribute values may use references, names must
// be written as they are.
void CheckNamesFit(xmlNodePtr node, const QByteArray& encoding)
{
    // Walks each sibling and recurses into element children, so the whole tree under `node` is
    // checked before any byte is written.
    for (; node; node = node->next) {
        QStringList names;
        if (node->type == XML_ELEMENT_NODE) {
            names << QualifiedName(node->name, node->ns);
            for (xmlAttrPtr a = node->properties; a; a = a->next)
                names << QualifiedName(a->name, a->ns);
            for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next) {
                if (ns->prefix)
                    names << FromX(ns->prefix);
            }
        } else if (node->type == XML_PI_NODE) {
            names << FromX(node->name);
        }
        for (const QString& name : names) {
            if (!Encodable(name, encoding))
                throw Exception(QStringLiteral("the name \"%1\" cannot be written in %2")
                                    .arg(name, QString::fromLatin1(encoding)));
        }
        if (node->type == XML_ELEMENT_NODE)
            CheckNamesFit(node->children, encoding);
    }
}

// libxml2 reports some errors (encoding, I/O) through its generic handlers,
// which print to stderr; our callers get an Exception instead.
void IgnoreGenericError(void*, const char*, ...) {}
void IgnoreStructuredError(void*, xmlErrorPtr) {}

class TSilentErrors {
public:
    // Saves the current handlers with their contexts and installs no-ops. The destructor restores
    // them, so they return even when an Exception leaves the scope.
    TSilentErrors()
        : FGeneric(xmlGenericError), FGenericCtx(xmlGenericErrorContext), FStructured(xmlStructuredError),
          FStructuredCtx(xmlStructuredErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
        xmlSetStructuredErrorFunc(nullptr, IgnoreStructuredError);
    }
    ~TSilentErrors()
    {
        xmlSetGenericErrorFunc(FGenericCtx, FGeneric);
        xmlSetStructuredErrorFunc(FStructuredCtx, FStructured);
    }
    TSilentErrors(const TSilentErrors&) = delete;
    TSilentErrors& operator=(const TSilentErrors&) = delete;

private:
    xmlGenericErrorFunc FGeneric;
    void* FGenericCtx;
    xmlStructuredErrorFunc FStructured;
    void* FStructuredCtx;
};

} // namespace

// ---------------------------------------------------------------- TXMLNode

QString TXMLNode::NodeName() const
{
    if (!FNode)
        return QString();
    QString name = FromX(FNode->name);
    if (FNode->ns && FNode->ns->prefix)
        name = FromX(FNode->ns->prefix) + u':' + name;
    return name;
}

QString TXMLNode::Text() const
{
    // xmlNodeGetContent joins the text of all descendants, and an empty handle gives a null
    // string.
    return FNode ? TakeX(xmlNodeGetContent(FNode)) : QString();
}

void TXMLNode::SetText(const QString& text)
{
    xmlNodePtr node = Checked(FNode);
    // Removes every child, elements included, before the text goes in. An empty `text` leaves the
    // node with no children.
    FreeChildren(node);
    if (!text.isEmpty())
        xmlAddChild(node, xmlNewDocText(node->doc, X(text.toUtf8())));
}

TXMLNode TXMLNode::AddChild(const QString& name)
{
    xmlNodePtr node = Checked(FNode);
    // The name is checked before any node is made, so an invalid one throws and changes nothing.
    // The new element is appended last, with no namespace.
    const QByteArray utf8 = CheckedName(name);
    return TXMLNode(xmlAddChild(node, xmlNewDocNode(node->doc, nullptr, X(utf8), nullptr)));
}

TXMLNode TXMLNode::FindNode(const QString& name) const
{
    if (!FNode)
        return TXMLNode();
    for (xmlNodePtr child = FNode->children; child; child = child->next) {
        // Returns the first direct element child whose qualified name matches case-sensitively.
        // Deeper elements are not searched.
        if (child->type == XML_ELEMENT_NODE && TXMLNode(child).NodeName() == name)
            return TXMLNode(child);
    }
    return TXMLNode();
}

int TXMLNode::ChildCount() const
{
    int n = 0;
    if (FNode) {
        // Counts element children only, skipping text, comments and instructions, just as Child
        // does.
        for (xmlNodePtr child = FNode->children; child; child = child->next)
            n += child->type == XML_ELEMENT_NODE;
    }
    return n;
}

TXMLNode TXMLNode::Child(int index) const
{
    if (FNode && index >= 0) {
        for (xmlNodePtr child = FNode->children; child; child = child->next) {
            // `index` counts element children alone: with children text, <a>, comment, <b>, index
            // 1 gives <b>. The post-decrement makes index 0 the first element.
            if (child->type == XML_ELEMENT_NODE && index-- == 0)
                return TXMLNode(child);
        }
    }
    throw std::out_of_range("TXMLNode: child index out of bounds");
}

void TXMLNode::ClearChildNodes()
{
    FreeChildren(Checked(FNode));
}

std::optional<QString> TXMLNode::ChildValue(const QString& name) const
{
    const TXMLNode child = FindNode(name);
    if (!child)
        return std::nullopt;
    QString text;
    bool hasText = false;
    // Also nullopt when the child holds an element or no text at all, so "<n/>" gives nullopt, not
    // an empty string. Comments are skipped, so "<n>a<!--c-->b</n>" gives "ab".
    for (xmlNodePtr n = child.FNode->children; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE)
            return std::nullopt;
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            text += FromX(n->content);
            hasText = true;
        }
    }
    if (!hasText)
        return std::nullopt;
    return text;
}

void TXMLNode::SetChildValue(const QString& name, const QString& value)
{
    TXMLNode child = FindNode(name);
    if (!child)
        child = AddChild(name);
    child.SetText(value);
}

QString TXMLNode::Attribute(const QString& name) const
{
    // A missing attribute gives a null QString, as an empty handle does.
    return FNode ? TakeX(xmlGetProp(FNode, X(name.toUtf8()))) : QString();
}

void TXMLNode::SetAttribute(const QString& name, const QString& value)
{
    xmlNodePtr node = Checked(FNode);
    // Only the name is checked, and an attribute already present gets the new value.
    xmlSetProp(node, X(CheckedName(name)), X(value.toUtf8()));
}

// ------------------------------------------------------------ TXMLDocument

TXMLDocument::TXMLDocument()
{
    xmlInitParser();
}

TXMLDocument::~TXMLDocument()
{
    xmlFreeDoc(FDoc);
}

void TXMLDocument::SetActive(bool active)
{
    // The new document has no root until AddChild adds one. Turning the document off frees the
    // tree, so no TXMLNode taken from it may be used afterwards.
    if (active && !FDoc) {
        FDoc = xmlNewDoc(X(FVersion.toUtf8()));
        if (!FDoc)
            throw std::bad_alloc();
    } else if (!active && FDoc) {
        xmlFreeDoc(FDoc);
        FDoc = nullptr;
    }
}

TXMLNode TXMLDocument::DocumentElement() const
{
    return TXMLNode(FDoc ? xmlDocGetRootElement(FDoc) : nullptr);
}

TXMLNode TXMLDocument::AddChild(const QString& name)
{
    if (!FDoc)
        throw Exception(QStringLiteral("XML document is not active"));
    // A document takes one root element, so a second AddChild throws.
    if (xmlDocGetRootElement(FDoc))
        throw Exception(QStringLiteral("XML document already has a root element"));
    const QByteArray utf8 = CheckedName(name);
    xmlNodePtr root = xmlNewDocNode(FDoc, nullptr, X(utf8), nullptr);
    xmlDocSetRootElement(FDoc, root);
    return TXMLNode(root);
}

void TXMLDocument::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(fileName + QStringLiteral(": ") + file.errorString());
    const QByteArray xml = file.readAll();
    // readAll reports failure through error() rather than its result, so the check follows the
    // read.
    if (file.error() != QFileDevice::NoError)
        throw Exception(fileName + QStringLiteral(": ") + file.errorString());
    Parse(xml, fileName);
}

void TXMLDocument::LoadFromXML(const QByteArray& xml)
{
    Parse(xml, QString());
}

void TXMLDocument::Parse(const QByteArray& xml, const QString& source)
{
    const QString where = source.isEmpty() ? QString() : source + QStringLiteral(": ");
    // xmlCtxtReadMemory takes an int length, so larger input is refused before the cast below.
    if (xml.size() > INT_MAX)
        throw Exception(where + QStringLiteral("XML document too large"));

    // Read the bytes in the encoding SaveToXML would have written them in.
    const QByteArray declared = DeclaredEncoding(xml);
    const QByteArray readAs = EncodingOf(declared);
    // No network access. Whitespace-only text between elements is dropped, CDATA merges into
    // ordinary text, and errors collect on the context instead of being printed.
    int options = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    QByteArray input = xml;
    QByteArray forced;
    // With a declaration, XML_PARSE_IGNORE_ENC makes libxml2 disregard it. An encoding libxml2
    // knows is forced, and one it lacks is first converted to UTF-8 here. Without a declaration,
    // libxml2 detects the encoding itself.
    if (!readAs.isEmpty()) {
        options |= XML_PARSE_IGNORE_ENC;
        if (LibxmlKnows(readAs)) {
            forced = readAs;
        } else {
            input = plat::FromEncoding(xml, readAs).toUtf8();
            forced = "UTF-8";
        }
    }

    TSilentErrors silent;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        throw std::bad_alloc();
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, input.constData(), static_cast<int>(input.size()), nullptr,
                                      forced.isEmpty() ? nullptr : forced.constData(), options);
    // A document with no root counts as a failure too. Both document and context are freed before
    // throwing, and FDoc keeps the earlier tree.
    if (!doc || !xmlDocGetRootElement(doc)) {
        const xmlError* err = xmlCtxtGetLastError(ctxt);
        QString message = err && err->message ? QString::fromUtf8(err->message).trimmed()
                                              : QStringLiteral("XML document has no root element");
        if (err && err->line > 0)
            message += QStringLiteral(" (line %1)").arg(err->line);
        xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        throw Exception(where + message);
    }
    xmlFreeParserCtxt(ctxt);

    xmlFreeDoc(FDoc);
    FDoc = doc;
    // The declared spelling is kept, so a "GB2312" file saves with "GB2312" in its declaration
    // even though GBK bytes are read and written.
    FEncoding = !declared.isEmpty() ? QString::fromLatin1(declared) : FromX(doc->encoding);
    FVersion = doc->version ? FromX(doc->version) : QStringLiteral("1.0");
}

QByteArray TXMLDocument::FileEncoding(const QString& declared)
{
    const QByteArray encoding = EncodingOf(declared.toLatin1());
    // With no declaration the file is UTF-8, so "" gives "UTF-8".
    return encoding.isEmpty() ? QByteArray("UTF-8") : encoding;
}

QByteArray TXMLDocument::SaveToXML() const
{
    if (!FDoc)
        throw Exception(QStringLiteral("XML document is not active"));
    static const QRegularExpression versionRe(QStringLiteral("^1\\.[0-9]+$"));
    // Only versions of the form 1.n pass, so FVersion cannot break the declaration.
    if (!versionRe.match(FVersion).hasMatch())
        throw Exception(QStringLiteral("\"%1\" is not an XML version").arg(FVersion));
    if (!FEncoding.isEmpty() && !IsEncName(FEncoding))
        throw Exception(QStringLiteral("\"%1\" is not an encoding name").arg(FEncoding));

    // libxml2 lays the tree out in UTF-8; the bytes in the declared encoding
    // are made from that text by the one code page conversion.
    const QByteArray writeAs = EncodingOf(FEncoding.toLatin1());
    // Names are checked before the tree is changed, so an unwritable name throws with the document
    // as it was.
    if (!writeAs.isEmpty())
        CheckNamesFit(FDoc->children, writeAs);

    // libxml2 writes its declaration from these fields, and the UTF-8 encoding it writes there is
    // replaced in the text below.
    ReplaceXString(FDoc->version, FVersion.toUtf8());
    ReplaceXString(FDoc->encoding, "UTF-8");
    const QByteArray indent = FNodeIndentStr.toUtf8();
    xmlChar* mem = nullptr;
    int len = 0;
    {
        TSilentErrors silent;
        // The indentation comes from a per-thread global.
        const char* oldIndent = xmlTreeIndentString;
        const int oldIndentOutput = xmlIndentTreeOutput;
        xmlTreeIndentString = indent.constData();
        xmlIndentTreeOutput = 1;
        xmlDocDumpFormatMemoryEnc(FDoc, &mem, &len, "UTF-8", (FOptions & doNodeAutoIndent) ? 1 : 0);
        // Both globals are restored right after the dump, so this indentation does not carry over
        // into other libxml2 output on the thread.
        xmlTreeIndentString = oldIndent;
        xmlIndentTreeOutput = oldIndentOutput;
    }
    if (!mem)
        throw Exception(QStringLiteral("XML document cannot be written"));
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(mem), len);
    xmlFree(mem);

    const QString utf8Decl = QStringLiteral(" encoding=\"UTF-8\"");
    const qsizetype at = text.indexOf(utf8Decl);
    // Only a match before the first '>' belongs to the declaration. It becomes the stored
    // FEncoding, or is removed when FEncoding is empty.
    if (at >= 0 && at < text.indexOf(u'>'))
        text.replace(at, utf8Decl.size(),
                     FEncoding.isEmpty() ? QString() : QStringLiteral(" encoding=\"%1\"").arg(FEncoding));

    if (writeAs.isEmpty())
        return text.toUtf8();
    // A character the encoding lacks is kept as a character reference (the
    // names were checked above, so it lands in text or a value).
    return plat::ToEncoding(text, writeAs, [](char32_t cp) {
        // For U+1F600 this gives "&#x1F600;": the hex digits are upper-cased, then the reference's
        // X is lowered again.
        return QStringLiteral("&#x%1;").arg(static_cast<uint>(cp), 0, 16).toUpper().replace(u'X', u'x');
    });
}

void TXMLDocument::SaveToFile(const QString& fileName) const
{
    // The text is made first, so a name or encoding error throws before the file is touched.
    const QByteArray bytes = SaveToXML();
    // Written beside the old file and renamed over it once complete: a failed
    // save leaves the old file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(fileName + QStringLiteral(": ") + file.errorString());
}
