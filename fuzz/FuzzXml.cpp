// Fuzz target of the XML reader and of the encrypted XML reader: any bytes
// load as a document or fail cleanly, without a crash, a leak or memory out
// of proportion to the input; a loaded document's text loads again.
//
// Input: a mode byte (EXmlMode), then the document as bytes, as UTF-8 text,
// as plain text that the target encrypts with the built-in crypter, or as the
// bytes an encrypted file holds.
#include <cstddef>
#include <cstdint>

#include <QDomElement>
#include <QMap>

#include "FuzzSupport.h"
#include "CXMLReader.h"
#include "cryptography/CEncryptedXMLReader.h"
#include "cryptography/CSAESWrapper.h"
#include "cryptography/CStaticMasterCrypter.h"

namespace {

// The documents the program reads (settings, backups of Spaces and servers)
// are far below this; the reader's memory on large inputs is covered by its
// unit tests.
constexpr size_t kMaxInput = 256 * 1024;

void exercise(CXMLReader& reader)
{
    const QDomDocument document = reader.getDocument();
    const QString root = document.documentElement().tagName();
    if (root.isEmpty())
        return;
    bool found = false;
    (void)reader.getValue(root, QString(), &found);
    QM_FUZZ_CHECK(found);
    (void)reader.getUInt(root, 7);
    (void)reader.getLongLong(root, 7);
    QMap<QString, QString> attributes;
    (void)reader.getAttributes(root, attributes);
    const QDomElement first = document.documentElement().firstChildElement();
    if (!first.isNull())
        (void)reader.getString(first.tagName());

    CXMLReader again;
    QM_FUZZ_CHECK(again.loadInXMLByString(reader.toString()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qmfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > kMaxInput)
        return 0;
    const int mode = data[0] % qmfuzz::eXmlModeCount;
    const QByteArray payload = qmfuzz::bytesOf(data + 1, size - 1);
    CStaticMasterCrypter crypter;
    CEncryptedXMLReader reader(&crypter);
    bool loaded = false;
    switch (mode) {
    case qmfuzz::eXmlBytes: loaded = reader.loadInXMLByByteArray(payload); break;
    case qmfuzz::eXmlText: loaded = reader.loadInXMLByString(QString::fromUtf8(payload)); break;
    case qmfuzz::eXmlEncrypted: {
        QByteArray encrypted;
        QM_FUZZ_CHECK(crypter.encrypt(payload, encrypted));
        loaded = reader.readEncrypted(encrypted);
        break;
    }
    case qmfuzz::eXmlRawEncrypted:
        loaded = reader.readEncrypted(payload);
        break;
    default: return 0;
    }
    QM_FUZZ_CHECK(loaded == reader.isLoaded());
    if (loaded)
        exercise(reader);
    return 0;
}
