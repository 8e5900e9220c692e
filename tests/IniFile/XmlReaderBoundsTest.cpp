// Documents whose parsing would cost far more than their size: too many
// nodes, attributes or levels, in UTF-8 and in UTF-16, and the largest
// documents the reader still takes.
#include <gtest/gtest.h>

#include <QTextCodec>

#include "CXMLReader.h"
#include "QmLogCapture.h"

namespace {

QByteArray xmlBoundsAttributes(int count)
{
    QByteArray element("<e");
    for (int i = 0; i < count; ++i)
        element += " a" + QByteArray::number(i) + "=\"v>/\"";
    return element + "/>";
}

QByteArray xmlBoundsNested(int depth)
{
    return QByteArray("<n>").repeated(depth) + "<Leaf>x</Leaf>" + QByteArray("</n>").repeated(depth);
}

QByteArray xmlBoundsSiblings(qint64 count)
{
    return "<r>" + QByteArray("<a/>").repeated(int(count)) + "</r>";
}

QByteArray xmlBoundsUtf16(const QByteArray& utf8)
{
    return QTextCodec::codecForMib(1015)->fromUnicode(QString::fromUtf8(utf8));
}

// UTF-16 in the machine's byte order, without a byte order mark.
QByteArray xmlBoundsUtf16NoMark(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

TEST(XmlReaderBounds, RefusesDocumentsBeyondItsBounds)
{
    const qint64 size = CXMLReader::kMaxDocumentSize;
    struct Case
    {
        const char* name;
        QByteArray document;
        const char* reason;
    };
    const Case cases[] = {
        {"too many attributes", "<r>" + xmlBoundsAttributes(CXMLReader::kMaxAttributes + 1) + "</r>",
            "attributes on one element"},
        {"nested too deeply", xmlBoundsNested(CXMLReader::kMaxDepth), "nested deeper"},
        {"too many nodes", xmlBoundsSiblings(CXMLReader::kMaxNodes), "nodes"},
        {"too large", "<r>" + QByteArray(int(size - 6), 'x') + "</r>", "too large"},
        {"17 MB of text", "<r>" + QByteArray(17 * 1024 * 1024, 'x') + "</r>", "too large"},
        {"declaration after a comment", "<!-- <r> --><!DOCTYPE r><r/>", "document type declarations"},
        {"UTF-16 with too many attributes", xmlBoundsUtf16(xmlBoundsAttributes(CXMLReader::kMaxAttributes + 1)),
            "attributes on one element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmLogCapture log;
        CXMLReader reader;
        EXPECT_FALSE(reader.loadInXMLByByteArray(c.document));
        EXPECT_FALSE(reader.isLoaded());
        EXPECT_TRUE(log.contains("Failed to parse the file into a DOM tree."));
        EXPECT_TRUE(log.contains(c.reason)) << log.text().left(300).toStdString();
        if (!c.document.startsWith('<') || c.document.size() > size / 2)
            continue;
        CXMLReader byString;
        EXPECT_FALSE(byString.loadInXMLByString(QString::fromUtf8(c.document)));
    }
}

TEST(XmlReaderBounds, TakesDocumentsAtItsBounds)
{
    struct Case
    {
        const char* name;
        QByteArray document;
        const char* tag;
        const char* value;
    };
    const Case cases[] = {
        {"most attributes", "<r>" + xmlBoundsAttributes(CXMLReader::kMaxAttributes) + "<T>1</T></r>", "T", "1"},
        {"deepest nesting", xmlBoundsNested(CXMLReader::kMaxDepth - 1), "Leaf", "x"},
        {"markup inside comments, text and values",
            "<?xml version=\"1.0\"?><!-- <!DOCTYPE x> <a b=c> --><r k=\"a>b\"><![CDATA[<!DOCTYPE y><z>]]>"
            "<T>a &lt;b&gt; = 'c'</T></r>",
            "T", "a <b> = 'c'"},
        {"UTF-16 with a byte order mark", xmlBoundsUtf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r><T>\xc3\xbc</T></r>"),
            "T", "\xc3\xbc"},
        {"UTF-16 without a byte order mark", xmlBoundsUtf16NoMark(QStringLiteral("<r><T>w</T></r>")), "T", "w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXMLReader reader;
        ASSERT_TRUE(reader.loadInXMLByByteArray(c.document));
        EXPECT_EQ(reader.getString(c.tag), QString::fromUtf8(c.value));
    }
}
