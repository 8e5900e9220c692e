#include "cryptography/CEncryptedXMLWriter.h"

#include <QDataStream>
#include <QSaveFile>
#include <QXmlStreamReader>

#include "CGlobal.h"
#include "CPrivateFile.h"
#include "cryptography/IEncryption.h"

CEncryptedXMLWriter::CEncryptedXMLWriter(IEncryption* crypter)
    : m_Crypter(crypter)
    , m_PlainDevice(&m_Plain)
{
    m_PlainDevice.open(QIODevice::WriteOnly);
    setDevice(&m_PlainDevice);
}

CEncryptedXMLWriter::~CEncryptedXMLWriter() = default;

bool CEncryptedXMLWriter::copyTokens(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return false;
        if (reader.tokenType() == QXmlStreamReader::StartDocument
            || reader.tokenType() == QXmlStreamReader::EndDocument)
            continue;
        writeCurrentToken(reader);
    }
    return !reader.hasError();
}

bool CEncryptedXMLWriter::encryptPlain(IEncryption* crypter)
{
    m_Encrypted.clear();
    if (!crypter->encrypt(m_Plain, m_Encrypted)) {
        LOG_CRITICAL << "failed to encrypt ...";
        return false;
    }
    return true;
}

bool CEncryptedXMLWriter::writeEncrypted(QByteArray* out, IEncryption* crypter)
{
    if (m_Plain.isEmpty()) {
        LOG_CRITICAL << "nothing to encrypt ...";
        return false;
    }
    IEncryption* used = crypter ? crypter : m_Crypter;
    if (!used) {
        LOG_CRITICAL << "no encryption specified ...";
        return false;
    }
    if (!out) {
        LOG_CRITICAL << "no array specified ...";
        return false;
    }
    if (!encryptPlain(used))
        return false;
    *out = m_Encrypted;
    return true;
}

bool CEncryptedXMLWriter::writeFileEncrypted(const CPath& path, IEncryption* crypter)
{
    if (m_Plain.isEmpty()) {
        LOG_CRITICAL << "nothing to encrypt ...";
        return false;
    }
    IEncryption* used = crypter ? crypter : m_Crypter;
    if (!used) {
        LOG_CRITICAL << "no encryption specified ...";
        return false;
    }
    if (!encryptPlain(used))
        return false;
    QSaveFile file(path.toString(false, false));
    if (!file.open(QIODevice::WriteOnly)) {
        LOG_CRITICAL << "failed to open/create" << path.toString(false, false) << file.errorString();
        return false;
    }
    // Whatever the umask or the old file's mode, only the user may read it.
    CPrivateFile::restrict(file);
    QDataStream stream(&file);
    stream << m_Encrypted;
    if (stream.status() != QDataStream::Ok || !file.commit()) {
        LOG_CRITICAL << "failed to write" << path.toString(false, false) << file.errorString();
        return false;
    }
    return true;
}
