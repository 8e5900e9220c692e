#include <QBuffer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "cryptography/CEncryptedXMLReader.h"
#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CHash.h"
#include "cryptography/CStaticKeyCrypter.h"

namespace {

void xmlWriteLogin(CEncryptedXMLWriter& writer)
{
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Login"));
    writer.writeTextElement(QStringLiteral("DeviceID"), QStringLiteral("42"));
    writer.writeTextElement(QStringLiteral("UserName"), QString::fromUtf8("J\xc3\xb6rg"));
    writer.writeEndElement();
    writer.writeEndDocument();
}

} // namespace

TEST(EncryptedXmlTest, FileRoundTrip)
{
    seedRandom(0);
    QmTestDir dir;
    CStaticKeyCrypter crypter(CHash::sha256(QByteArray("xml key")));
    CEncryptedXMLWriter writer(&crypter);
    xmlWriteLogin(writer);
    const CPath path(dir.filePath(QStringLiteral("login.xml")));
    ASSERT_TRUE(writer.writeFileEncrypted(path));
    const QByteArray file = qmReadFile(dir.filePath(QStringLiteral("login.xml")));
    EXPECT_FALSE(file.contains("DeviceID"));
    EXPECT_EQ(quint8(file.at(4)), 2);

    CEncryptedXMLReader reader(&crypter);
    ASSERT_TRUE(reader.readEncrypted(path));
    EXPECT_TRUE(reader.isLoaded());
    EXPECT_EQ(reader.getString(QStringLiteral("DeviceID")), QStringLiteral("42"));
    EXPECT_EQ(reader.getString(QStringLiteral("UserName")), QString::fromUtf8("J\xc3\xb6rg"));

    CStaticKeyCrypter other(CHash::sha256(QByteArray("other key")));
    CEncryptedXMLReader wrong(&other);
    QmLogCapture log;
    EXPECT_FALSE(wrong.readEncrypted(path));
    EXPECT_TRUE(log.contains(QStringLiteral("failed to decrypt ...")));
}

TEST(EncryptedXmlTest, ByteArrayRoundTrip)
{
    seedRandom(0);
    CStaticKeyCrypter crypter(CHash::sha256(QByteArray("xml key")));
    CEncryptedXMLWriter writer;
    xmlWriteLogin(writer);
    QByteArray encrypted;
    {
        QmLogCapture log;
        EXPECT_FALSE(writer.writeEncrypted(&encrypted));
        EXPECT_TRUE(log.contains(QStringLiteral("no encryption specified ...")));
        EXPECT_FALSE(writer.writeEncrypted(nullptr, &crypter));
        EXPECT_TRUE(log.contains(QStringLiteral("no array specified ...")));
    }
    ASSERT_TRUE(writer.writeEncrypted(&encrypted, &crypter));
    CEncryptedXMLReader reader;
    ASSERT_TRUE(reader.readEncrypted(encrypted, &crypter));
    EXPECT_EQ(reader.getString(QStringLiteral("DeviceID")), QStringLiteral("42"));
}

TEST(EncryptedXmlTest, ReadFailuresAndPlainXml)
{
    QmTestDir dir;
    CStaticKeyCrypter crypter(CHash::sha256(QByteArray("xml key")));
    const QByteArray plainXml("<?xml version=\"1.0\"?><Settings><Mode>7</Mode></Settings>");
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("plain.xml")), plainXml));
    {
        QmLogCapture log;
        CEncryptedXMLReader reader(&crypter);
        ASSERT_TRUE(reader.readEncrypted(CPath(dir.filePath(QStringLiteral("plain.xml")))));
        EXPECT_TRUE(log.contains(QStringLiteral("found non encrypted xml data ...")));
        EXPECT_EQ(reader.getString(QStringLiteral("Mode")), QStringLiteral("7"));
    }
    {
        QmLogCapture log;
        CEncryptedXMLReader reader;
        EXPECT_FALSE(reader.readEncrypted(CPath(dir.filePath(QStringLiteral("plain.xml")))));
        EXPECT_TRUE(log.contains(QStringLiteral("no encryption specified ...")));
    }
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("zeros")), QByteArray(4096, '\0')));
    {
        QmLogCapture log;
        CEncryptedXMLReader reader(&crypter);
        EXPECT_FALSE(reader.readEncrypted(CPath(dir.filePath(QStringLiteral("zeros")))));
        EXPECT_TRUE(log.contains(QStringLiteral("only contains null values: 4096"))) << log.text().toStdString();
    }
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("empty")), QByteArray()));
    {
        QmLogCapture log;
        CEncryptedXMLReader reader(&crypter);
        EXPECT_FALSE(reader.readEncrypted(CPath(dir.filePath(QStringLiteral("empty")))));
        EXPECT_TRUE(log.contains(QStringLiteral("no data")));
    }
    {
        QmLogCapture log;
        CEncryptedXMLReader reader(&crypter);
        EXPECT_FALSE(reader.readEncrypted(CPath(dir.filePath(QStringLiteral("missing")))));
        EXPECT_TRUE(log.contains(QStringLiteral("failed to open device ...")));
    }
    {
        QmLogCapture log;
        CEncryptedXMLWriter writer(&crypter);
        QByteArray out;
        EXPECT_FALSE(writer.writeEncrypted(&out));
        EXPECT_TRUE(log.contains(QStringLiteral("nothing to encrypt ...")));
    }
}

TEST(EncryptedXmlTest, CopyTokensEmbedsADocument)
{
    QXmlStreamReader inner(QByteArray("<?xml version=\"1.0\"?><Space><Name>A</Name></Space>"));
    CEncryptedXMLWriter writer;
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Backup"));
    ASSERT_TRUE(writer.copyTokens(inner));
    writer.writeEndElement();
    writer.writeEndDocument();
    const QByteArray text = writer.plainText();
    EXPECT_EQ(text.count("<?xml"), 1) << text.constData();
    EXPECT_TRUE(text.contains("<Backup><Space><Name>A</Name></Space></Backup>")) << text.constData();

    QXmlStreamReader broken(QByteArray("<a><b></a>"));
    CEncryptedXMLWriter other;
    EXPECT_FALSE(other.copyTokens(broken));
}
