#include "cryptography/CEncryptedXMLReader.h"

#include <QFile>
#include <QtEndian>

#include "CGlobal.h"
#include "cryptography/IEncryption.h"

CEncryptedXMLReader::CEncryptedXMLReader(IEncryption* crypter)
    : m_Crypter(crypter)
{ }

CEncryptedXMLReader::~CEncryptedXMLReader() = default;

bool CEncryptedXMLReader::fail(const QString& error)
{
    m_Error = error;
    LOG_CRITICAL << error;
    return false;
}

bool CEncryptedXMLReader::readEncrypted(const CPath& path, IEncryption* crypter)
{
    m_Path = path;
    m_FilePath = path.toString(false, false);
    QFile file(m_FilePath);
    return readEncrypted(&file, crypter);
}

bool CEncryptedXMLReader::readBounded(QIODevice* device, QByteArray& content)
{
    content.clear();
    const QString tooLarge = QStringLiteral("The encrypted document is too large: more than %1 bytes.");
    if (!device->isSequential()) {
        // The size is known: refused before anything is read.
        const qint64 available = qMax<qint64>(0, device->size() - device->pos());
        if (available > kMaxFileSize)
            return fail(tooLarge.arg(kMaxFileSize) + QStringLiteral(" (%1 bytes)").arg(available));
        content.resize(int(available));
        const qint64 got = available > 0 ? device->read(content.data(), available) : 0;
        if (got < 0)
            return fail(QStringLiteral("The encrypted document could not be read: %1").arg(device->errorString()));
        content.resize(int(got));
        return true;
    }
    // A stream grows the buffer with the bytes that arrive, one past the
    // bound at most.
    static constexpr qint64 kPiece = 64 * 1024;
    while (content.size() <= kMaxFileSize) {
        const qint64 want = qMin(kPiece, kMaxFileSize + 1 - content.size());
        const int at = content.size();
        content.resize(at + int(want));
        const qint64 got = device->read(content.data() + at, want);
        if (got < 0)
            return fail(QStringLiteral("The encrypted document could not be read: %1").arg(device->errorString()));
        content.resize(at + int(got));
        if (got == 0 && !device->waitForReadyRead(30000))
            break;
    }
    if (content.size() > kMaxFileSize) {
        content.clear();
        return fail(tooLarge.arg(kMaxFileSize));
    }
    return true;
}

bool CEncryptedXMLReader::readEncrypted(QIODevice* device, IEncryption* crypter)
{
    m_Data.clear();
    m_Error.clear();
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly))) {
        LOG_CRITICAL << "failed to open device ...";
        m_Error = QStringLiteral("The encrypted document could not be opened.");
        return false;
    }
    QByteArray content;
    const bool read = readBounded(device, content);
    device->close();
    if (!read)
        return false;
    // The framed form: a big-endian length and that many bytes. A length
    // that does not fit the content (as the start of plain XML or of a bare
    // blob reads) means the content is used whole.
    if (content.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(content.constData());
        if (length > 0 && length != 0xffffffffu && qint64(length) <= qint64(content.size()) - 4) {
            content.truncate(int(4 + length));
            content.remove(0, 4);
        }
    }
    return readEncrypted(content, crypter);
}

bool CEncryptedXMLReader::readEncrypted(const QByteArray& data, IEncryption* crypter)
{
    m_Error.clear();
    IEncryption* used = crypter ? crypter : m_Crypter;
    if (!used) {
        LOG_CRITICAL << "no encryption specified ...";
        m_Error = QStringLiteral("The document cannot be decrypted: no key.");
        return false;
    }
    if (data.size() > kMaxEncryptedSize) {
        m_Data.clear();
        return fail(QStringLiteral("The encrypted document is too large: %1 bytes, at most %2.")
                        .arg(data.size())
                        .arg(kMaxEncryptedSize));
    }
    m_Data = data;
    if (m_Data.isEmpty()) {
        LOG_CRITICAL << "no data";
        m_Error = QStringLiteral("The encrypted document is empty.");
        return false;
    }
    if (m_Data.count('\0') == m_Data.size()) {
        LOG_CRITICAL << QStringLiteral("only contains null values: %2").arg(m_Data.size());
        m_Error = QStringLiteral("The encrypted document holds only zero bytes.");
        return false;
    }
    QByteArray plain;
    if (m_Data.startsWith("<?xml version=")) {
        LOG_CRITICAL << "found non encrypted xml data ...";
        plain = m_Data;
    } else if (!used->decrypt(m_Data, plain)) {
        LOG_CRITICAL << "failed to decrypt ...";
        m_Error = QStringLiteral("The document could not be decrypted.");
        return false;
    }
    if (!loadInXMLByByteArray(plain)) {
        m_Error = QStringLiteral("The decrypted document is not valid XML or exceeds the limits of the reader.");
        return false;
    }
    return true;
}
