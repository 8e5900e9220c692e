#include <cstring>

#include <QBuffer>
#include <QFile>
#include <QtEndian>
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

namespace {

// The framed file of a small encrypted document.
QByteArray xmlFramedLogin(IEncryption& crypter)
{
    CEncryptedXMLWriter writer(&crypter);
    xmlWriteLogin(writer);
    QByteArray encrypted;
    if (!writer.writeEncrypted(&encrypted))
        return QByteArray();
    QByteArray framed(4, '\0');
    qToBigEndian<quint32>(quint32(encrypted.size()), framed.data());
    return framed + encrypted;
}

// A stream (no size, no seeking) of a head followed by zero bytes, which
// counts what it hands out.
class XmlCountingStream : public QIODevice
{
public:
    XmlCountingStream(const QByteArray& head, qint64 length)
        : m_Head(head)
        , m_Length(length)
    { }
    bool isSequential() const override { return true; }
    qint64 served() const { return m_Served; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, m_Length - m_Served);
        if (n <= 0)
            return 0;
        std::memset(data, 0, std::size_t(n));
        const qint64 fromHead = qBound<qint64>(0, m_Head.size() - m_Served, n);
        if (fromHead > 0)
            std::memcpy(data, m_Head.constData() + m_Served, std::size_t(fromHead));
        m_Served += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_Head;
    qint64 m_Length;
    qint64 m_Served = 0;
};

} // namespace

// A file longer than the largest encrypted document is refused by its size,
// before anything of it is read, even when a valid document starts it.
TEST(EncryptedXmlTest, FileOverTheBoundIsRefusedBeforeReading)
{
    seedRandom(0);
    QmTestDir dir;
    CStaticKeyCrypter crypter(CHash::sha256(QByteArray("xml key")));
    const QByteArray login = xmlFramedLogin(crypter);
    ASSERT_FALSE(login.isEmpty());
    struct Case
    {
        const char* name;
        QByteArray head;
        qint64 size;
        bool accepted;
    };
    const Case cases[] = {
        {"document at the bound", login, CEncryptedXMLReader::kMaxFileSize, true},
        {"document one past the bound", login, CEncryptedXMLReader::kMaxFileSize + 1, false},
        // Truncated to 32 bits the size would read as 16 bytes.
        {"document over 4 GB", login, (qint64(1) << 32) + 16, false},
        {"zeros over 64 GB", QByteArray(), qint64(64) << 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = dir.filePath(QStringLiteral("sparse.xml"));
        {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(c.head), c.head.size());
            // Sparse: the file system stores only the head.
            ASSERT_TRUE(file.resize(c.size)) << file.errorString().toStdString();
        }
        QmLogCapture log;
        CEncryptedXMLReader reader(&crypter);
        EXPECT_EQ(reader.readEncrypted(CPath(name)), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(reader.getString(QStringLiteral("DeviceID")), QStringLiteral("42"));
            EXPECT_TRUE(reader.errorString().isEmpty());
        } else {
            EXPECT_TRUE(reader.errorString().contains(QStringLiteral("too large")))
                << reader.errorString().toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("too large"))) << log.text().toStdString();
            EXPECT_TRUE(reader.data().isEmpty());
        }
        ASSERT_TRUE(QFile::remove(name));
    }
}

// A stream is read only up to the bound, whatever its length field claims;
// a length that claims more than the stream holds means the content is not
// in the framed form.
TEST(EncryptedXmlTest, StreamWithALyingLengthIsReadOnlyToTheBound)
{
    CStaticKeyCrypter crypter(CHash::sha256(QByteArray("xml key")));
    {
        // Claims almost 4 GB and would deliver 64 MB.
        XmlCountingStream stream(QByteArray("\xff\xff\xff\xf0", 4), qint64(64) << 20);
        QmLogCapture log;
        CEncryptedXMLReader reader(&crypter);
        EXPECT_FALSE(reader.readEncrypted(&stream));
        // One past the bound, and what the device buffers ahead.
        EXPECT_LE(stream.served(), CEncryptedXMLReader::kMaxFileSize + 1 + 64 * 1024);
        EXPECT_TRUE(reader.errorString().contains(QStringLiteral("too large"))) << reader.errorString().toStdString();
    }
    {
        // Claims 1 MB and holds 100 bytes: used whole, and not decryptable.
        QByteArray head("\x00\x10\x00\x00", 4);
        head += QByteArray(96, 'x');
        XmlCountingStream stream(head, head.size());
        QmLogCapture log;
        CEncryptedXMLReader reader(&crypter);
        EXPECT_FALSE(reader.readEncrypted(&stream));
        EXPECT_EQ(stream.served(), head.size());
        EXPECT_EQ(reader.data(), head);
        EXPECT_TRUE(log.contains(QStringLiteral("failed to decrypt ...")));
    }
    {
        // Encrypted data over the bound is refused before decryption.
        QmLogCapture log;
        CEncryptedXMLReader reader(&crypter);
        EXPECT_FALSE(reader.readEncrypted(QByteArray(int(CEncryptedXMLReader::kMaxEncryptedSize + 1), 'x')));
        EXPECT_TRUE(reader.errorString().contains(QStringLiteral("too large")));
        EXPECT_FALSE(log.contains(QStringLiteral("failed to decrypt")));
    }
}
