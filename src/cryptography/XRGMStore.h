#pragma once

// Operations of the local key store: the device's own key pairs and the
// public keys installed for other devices, one key block per entry. The
// object is stateless but for its error record; the entries live in the
// process-wide XRGMCache (or a given one).

#include "CSErrorRecord.h"
#include "CSVarchar.h"

class CSAsymKey;
class XRGMCache;

class XRGMStore
{
public:
    static constexpr int ErrorNotInitialized = -29737;
    static constexpr int ErrorExists = -29735;
    static constexpr int ErrorNotFound = -29734;
    static constexpr int ErrorDevice = -29733;

    explicit XRGMStore(XRGMCache* cache = nullptr);

    bool initialize();
    bool generateKey(int kind, int bits, const char* name);
    bool createKey(const char* name);
    bool installKey(const char* name, const char* blockText);
    bool installPrivateKey(const char* blockText, CSVarchar& deviceName);
    bool exportPublicKeyBlocks(const char* name, CSVarchar* firstBlock, CSVarchar& secondBlock);
    bool getNewestKeyBlock(const char* name, CSVarchar& out);
    bool removeKey(const char* name);
    // The device name a public key block was made for, without storing it.
    bool keyBlockDeviceName(const char* blockText, CSVarchar& deviceName);
    bool encryptMessageFor(const void* data, size_t length, const char* name, const char* passPhrase, CSVarchar& out);
    bool encryptMessage(const char* text, const char* name, CSVarchar& out);
    bool decryptMessageWith(const char* armouredText, const char* name, const char* passPhrase, CSVarbin& out);
    bool decryptMessage(const char* armouredText, const char* passPhrase, CSVarbin& out);

    const CSErrorRecord& error() const { return m_Error; }

private:
    bool checkInitialized();
    bool checkName(const char* name);
    // Loads a key block that names its device; false with the error set.
    bool loadDeviceKey(const char* blockText, bool publicOnly, CSAsymKey& key);
    bool addAndSave(const char* name, const char* blockText);

    XRGMCache* m_Cache;
    CSErrorRecord m_Error;
};
