#include "cryptography/CEncryptedXMLReader.h"

#include <QDataStream>
#include <QFile>

#include "CGlobal.h"
#include "cryptography/IEncryption.h"

CEncryptedXMLReader::CEncryptedXMLReader(IEncryption* crypter)
    : m_Crypter(crypter)
{ }

CEncryptedXMLReader::~CEncryptedXMLReader() = default;

bool CEncryptedXMLReader::readEncrypted(const CPath& path, IEncryption* crypter)
{
    m_Path = path;
    m_FilePath = path.toString(false, false);
    QFile file(m_FilePath);
    return readEncrypted(&file, crypter);
}

bool CEncryptedXMLReader::readEncrypted(QIODevice* device, IEncryption* crypter)
{
    m_Data.clear();
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly))) {
        LOG_CRITICAL << "failed to open device ...";
        return false;
    }
    QByteArray framed;
    {
        QDataStream stream(device);
        stream >> framed;
    }
    device->close();
    if (framed.isEmpty()) {
        // Not in the framed form: a plain file, used whole.
        if (!device->open(QIODevice::ReadOnly)) {
            LOG_CRITICAL << "failed to open device ...";
            return false;
        }
        framed = device->readAll();
        device->close();
    }
    return readEncrypted(framed, crypter);
}

bool CEncryptedXMLReader::readEncrypted(const QByteArray& data, IEncryption* crypter)
{
    IEncryption* used = crypter ? crypter : m_Crypter;
    if (!used) {
        LOG_CRITICAL << "no encryption specified ...";
        return false;
    }
    m_Data = data;
    if (m_Data.isEmpty()) {
        LOG_CRITICAL << "no data";
        return false;
    }
    if (m_Data.count('\0') == m_Data.size()) {
        LOG_CRITICAL << QStringLiteral("only contains null values: %2").arg(m_Data.size());
        return false;
    }
    QByteArray plain;
    if (m_Data.startsWith("<?xml version=")) {
        LOG_CRITICAL << "found non encrypted xml data ...";
        plain = m_Data;
    } else if (!used->decrypt(m_Data, plain)) {
        LOG_CRITICAL << "failed to decrypt ...";
        return false;
    }
    return loadInXMLByByteArray(plain);
}
