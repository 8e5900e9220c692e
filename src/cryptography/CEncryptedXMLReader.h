#pragma once

#include <QByteArray>
#include <QString>

#include "CPath.h"
#include "CXMLReader.h"

class IEncryption;
class QIODevice;

// Reads an XML document that is encrypted as a whole (or, for local files,
// plain XML) and hands it to the XML reader.
//
// The input is bounded by the largest encrypted form of the largest document
// the XML reader takes, so that a huge file or a lying length is refused
// before its bytes are read or memory is taken for them.
class CEncryptedXMLReader : public CXMLReader
{
public:
    // The EVP form adds the most: a 4-byte length and the 16-byte IV, a
    // 4-byte length and at most one block of padding; the blob adds 22.
    static constexpr qint64 kMaxEncryptedSize = CXMLReader::kMaxDocumentSize + 40;
    // A file holds the encrypted form behind its 4-byte length.
    static constexpr qint64 kMaxFileSize = kMaxEncryptedSize + 4;

    explicit CEncryptedXMLReader(IEncryption* crypter = nullptr);
    ~CEncryptedXMLReader() override;

    bool readEncrypted(const CPath& path, IEncryption* crypter = nullptr);
    bool readEncrypted(QIODevice* device, IEncryption* crypter = nullptr);
    bool readEncrypted(const QByteArray& data, IEncryption* crypter = nullptr);

    QByteArray data() const { return m_Data; }
    CPath path() const { return m_Path; }
    // Why the last read failed, for the user; empty after a success.
    QString errorString() const { return m_Error; }

private:
    bool fail(const QString& error);
    // The device's content from its position, at most kMaxFileSize bytes.
    bool readBounded(QIODevice* device, QByteArray& content);

    IEncryption* m_Crypter;
    QByteArray m_Data;
    CPath m_Path;
    QString m_Error;
};
