/*
 * Checks how CXMLReader loads a document from a string, a byte array or a file, and how it answers
 * lookups by element name. A reader that only has a path loads its file on the first lookup, and
 * one without path or data answers with the caller's default. Documents that use entities, refer
 * to an external DTD, are malformed or exceed the size limit must leave the reader unloaded. Where
 * a test checks the log, its QmLogCapture is made before the call that writes to it.
 */
#include <gtest/gtest.h>

#include "CXMLReader.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"

namespace {

// A reader of a file, as a derived reader sets it up.
class XmlFileReader : public CXMLReader
{
public:
    // Only stores the path; the file is not opened before loadInXML() or a lookup.
    explicit XmlFileReader(const QString& path) { m_FilePath = path; }
};

TEST(XmlReader, LooksUpTheFirstElementInDocumentOrder)
{
    CXMLReader reader;
    ASSERT_TRUE(reader.loadInXMLByString(
        "<root><a><Name>inner</Name></a><Name>outer</Name><Empty/><Num>12abc</Num><Big>4000000000</Big>"
        "<Item id=\"7\" kind=\"x\"/></root>"));
    bool found = false;
    EXPECT_EQ(reader.getValue("Name", "def", &found), QString("inner"));
    EXPECT_TRUE(found);
    EXPECT_EQ(reader.getValue("Missing", "def", &found), QString("def"));
    EXPECT_FALSE(found);
    // An element that is present but empty counts as found, so its empty text wins over the
    // default. For the same reason getUInt() below gives 0 and not 5.
    EXPECT_EQ(reader.getValue("Empty", "def", &found), QString());
    EXPECT_TRUE(found);
    EXPECT_EQ(reader.getUInt("Empty", 5), 0u);
    // The default is for missing elements only. Text that is not a number as a whole gives 0, not
    // the leading 12.
    EXPECT_EQ(reader.getInt("Num", 5), 0);
    EXPECT_EQ(reader.getInt("Missing", -5), -5);
    // The value is above 2147483647, so it would not survive a detour through a 32-bit int.
    EXPECT_EQ(reader.getLongLong("Big", 1), 4000000000LL);
    EXPECT_EQ(reader.getULongLong("Missing", 3), 3ULL);
    QMap<QString, QString> attributes;
    EXPECT_TRUE(reader.getAttributes("Item", attributes));
    EXPECT_EQ(attributes.value("id"), QString("7"));
    EXPECT_EQ(attributes.value("kind"), QString("x"));
    EXPECT_FALSE(reader.getNode("Item").isNull());
    EXPECT_TRUE(reader.getNode("Nothing").isNull());
    bool loaded = false;
    EXPECT_FALSE(reader.getDocument(&loaded).isNull());
    EXPECT_TRUE(loaded);
}

TEST(XmlReader, UnloadedReaderWithoutPath)
{
    QmLogCapture log;
    CXMLReader reader;
    EXPECT_EQ(reader.getValue("x", "def"), QString("def"));
    EXPECT_TRUE(log.contains("m_FilePath.length() > 0"));
    QMap<QString, QString> attributes;
    EXPECT_FALSE(reader.getAttributes("x", attributes));
    EXPECT_TRUE(log.contains("no data supplied ..."));
}

TEST(XmlReader, LoadsAFile)
{
    QmTestDir dir;
    const QString path = dir.filePath("doc.xml");
    // The literal is split after \x9f because the following 'e' is a hex digit and would be read
    // as part of the escape.
    ASSERT_TRUE(qmWriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><v>Gr\xc3\xbc\xc3\x9f""e</v></r>"));
    XmlFileReader reader(path);
    EXPECT_EQ(reader.getString("v"), QString::fromUtf8("Grüße"));

    QmLogCapture log;
    XmlFileReader missing(dir.filePath("none.xml"));
    EXPECT_FALSE(missing.loadInXML());
    EXPECT_TRUE(log.contains("Failed to open file for reading."));
}

struct XmlHostileCase
{
    const char* name;
    QByteArray document;
};

TEST(XmlReader, RefusesHostileAndMalformedDocuments)
{
    // The first row would expand to just 3 * 6 * 10 = 180 characters, so it is the entity that
    // gets it refused and not its size.
    const XmlHostileCase cases[] = {
        {"internal entity expansion",
            "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
            "<r>&b;&b;&b;</r>"},
        {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>"},
        {"external DTD", "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"http://example.invalid/r.dtd\"><r/>"},
        {"undeclared entity", "<r>&secret;</r>"},
        {"unclosed element", "<r><key>SECRETKEYMATERIAL0123456789SECRETKEYMATERIAL</key>"},
        {"not xml", "just some text"},
        {"empty", ""},
    };
    for (const XmlHostileCase& c : cases) {
        QmLogCapture log;
        CXMLReader reader;
        EXPECT_FALSE(reader.loadInXMLByByteArray(c.document)) << c.name;
        EXPECT_FALSE(reader.isLoaded()) << c.name;
        EXPECT_TRUE(log.contains("Failed to parse the file into a DOM tree.")) << c.name;
        // The position is logged, never the whole document.
        EXPECT_TRUE(log.contains("line")) << c.name;
        // Only the unclosed element row holds this text. The piece is taken from the middle of the
        // key, so a logged excerpt that contains it fails as well.
        EXPECT_FALSE(log.text().contains("MATERIAL0123456789SECRET")) << c.name;

        CXMLReader byString;
        EXPECT_FALSE(byString.loadInXMLByString(QString::fromUtf8(c.document))) << c.name;
    }
}

TEST(XmlReader, RefusesOversizedDocuments)
{
    QByteArray big("<r>");
    // The filler alone has the length of the limit; the 7 bytes of the two tags take the document
    // over it.
    big.append(QByteArray(static_cast<int>(CXMLReader::kMaxDocumentSize), 'x'));
    big.append("</r>");
    QmLogCapture log;
    CXMLReader reader;
    EXPECT_FALSE(reader.loadInXMLByByteArray(big));
    EXPECT_TRUE(log.contains("too large"));
}

} // namespace
