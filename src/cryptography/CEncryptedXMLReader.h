#pragma once

#include <QByteArray>

#include "CPath.h"
#include "CXMLReader.h"

class IEncryption;
class QIODevice;

// Reads an XML document that is encrypted as a whole (or, for local files,
// plain XML) and hands it to the XML reader.
class CEncryptedXMLReader : public CXMLReader
{
public:
    explicit CEncryptedXMLReader(IEncryption* crypter = nullptr);
    ~CEncryptedXMLReader() override;

    bool readEncrypted(const CPath& path, IEncryption* crypter = nullptr);
    bool readEncrypted(QIODevice* device, IEncryption* crypter = nullptr);
    bool readEncrypted(const QByteArray& data, IEncryption* crypter = nullptr);

    QByteArray data() const { return m_Data; }
    CPath path() const { return m_Path; }

private:
    IEncryption* m_Crypter;
    QByteArray m_Data;
    CPath m_Path;
};
