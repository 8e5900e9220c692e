#pragma once

#include <QBuffer>
#include <QByteArray>

#include "CPath.h"
#include "cryptography/CXmlStreamWriter.h"

class IEncryption;
class QXmlStreamReader;

// Writes an XML document into memory through the stream-writer interface and
// encrypts it as a whole, into a byte array or a file (a Qt data-stream byte
// array: 32-bit big-endian length and the encryption).
class CEncryptedXMLWriter : public CXmlStreamWriter
{
public:
    explicit CEncryptedXMLWriter(IEncryption* crypter = nullptr);
    ~CEncryptedXMLWriter() override;

    // Copies every token of the reader but the document's start and end;
    // false at the reader's first error.
    bool copyTokens(QXmlStreamReader& reader);

    bool writeEncrypted(QByteArray* out, IEncryption* crypter = nullptr);
    // Replaces the file atomically: a temporary file renamed into place.
    bool writeFileEncrypted(const CPath& path, IEncryption* crypter = nullptr);

    QByteArray plainText() const { return m_Plain; }

private:
    bool encryptPlain(IEncryption* crypter);

    IEncryption* m_Crypter;
    QByteArray m_Plain;
    QBuffer m_PlainDevice;
    QByteArray m_Encrypted;
};
