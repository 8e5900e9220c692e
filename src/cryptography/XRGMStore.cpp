/*
 * Creates, installs, exports and removes the key blocks held in XRGMCache, and encrypts or
 * decrypts messages with them. initialize has to succeed first; until then the other operations
 * fail with ErrorNotInitialized. Operations that change the store do their lookup, edit and save
 * between beginChange and endChange. An entry found by a lookup is held until release, so its
 * block is read before that call. Errors of the key objects are copied into m_Error.
 */
#include "XRGMStore.h"

#include <cstring>

#include "cryptography/CSAsymKey.h"
#include "cryptography/XRGMCache.h"

namespace {

// createKey gives a key of this name 1024 bits instead of 2048.
const char s_XRGMStoreTemporaryKey[] = "$temporary-key$";

// Start of a line beginning with prefix, or none.
const char* xrgmStoreFindLine(const char* text, const char* prefix)
{
    const size_t length = strlen(prefix);
    // Moves from line start to line start, so a prefix in the middle of a line does not match. A
    // null text finds nothing.
    for (const char* line = text; line && *line;) {
        if (strncmp(line, prefix, length) == 0)
            return line;
        line = strchr(line, '\n');
        if (line)
            ++line;
    }
    return nullptr;
}

} // namespace

// Without a cache the process-wide one is used. The store does not own the cache, which must
// outlive it.
XRGMStore::XRGMStore(XRGMCache* cache)
    : m_Cache(cache ? cache : &XRGMCache::instance())
{
}

bool XRGMStore::checkInitialized()
{
    // Public operations pass through here first, so error() does not keep the failure of an
    // earlier call.
    m_Error.clear();
    if (!m_Cache->isInitialized()) {
        m_Error.set(ErrorNotInitialized, "XRGM not initialized");
        return false;
    }
    return true;
}

bool XRGMStore::checkName(const char* name)
{
    // Names are fields of the key file, which ";" and line ends delimit.
    if (!name || !*name || strpbrk(name, ";\r\n")) {
        m_Error.setFormat(ErrorDevice, "Install error: '%s' != '%s'", name ? name : "", "");
        return false;
    }
    return true;
}

bool XRGMStore::initialize()
{
    m_Error.clear();
    m_Cache->lock().lockWrite();
    // Looked at under the write lock: of two threads that start together, one loads and the other
    // finds the work done.
    if (m_Cache->isInitialized()) {
        m_Cache->lock().unlock();
        return true;
    }
    const bool ok = m_Cache->load(m_Error);
    // The store counts as initialized only after a successful load, so a failed one can be tried
    // again.
    if (ok)
        m_Cache->setInitialized(CSBaseKey::keyStorePassPhrase());
    m_Cache->lock().unlock();
    return ok;
}

// Must be called between beginChange and endChange. A failed save does not mean that the entry is
// gone: it can remain in memory as unsaved.
bool XRGMStore::addAndSave(const char* name, const char* blockText)
{
    if (!m_Cache->addEntry(m_Cache->takeNextNumber(), name, blockText)) {
        m_Error.setOutOfMemory("XRGM");
        return false;
    }
    return m_Cache->save(m_Error);
}

bool XRGMStore::generateKey(int kind, int bits, const char* name)
{
    if (!checkInitialized() || !checkName(name))
        return false;
    if (!m_Cache->beginChange(m_Error))
        return false;
    // The number is taken before the key is made because it becomes part of the key: number 17
    // gives the key code "17#". The entry is added under the same number, by which
    // decryptMessageWith finds it again.
    const int number = m_Cache->takeNextNumber();
    char keyCode[24];
    snprintf(keyCode, sizeof(keyCode), "%d#", number);
    CSAsymKey key;
    CSVarchar block;
    bool ok = key.generate(kind, bits, keyCode, name) && key.privateBlock(m_Cache->storePassPhrase(), block);
    if (!ok) {
        m_Error.copyFrom(key.error());
    } else {
        // The version can be read only from the finished block, so the check for an existing key
        // comes after the generation. A name may have one key of each version; the same name with
        // the same version is refused, and the number taken then goes unused.
        const int version = keyBlockVersion(block.text());
        if (m_Cache->findKey(name, version)) {
            m_Cache->release();
            m_Error.setKeyExists(name, version);
            ok = false;
        } else if (!m_Cache->addEntry(number, name, block.text())) {
            m_Error.setOutOfMemory("XRGM");
            ok = false;
        } else {
            ok = m_Cache->save(m_Error);
        }
    }
    // Every path after a successful beginChange comes through here, the failed ones too.
    m_Cache->endChange();
    return ok;
}

bool XRGMStore::createKey(const char* name)
{
    const bool temporary = name && strcmp(name, s_XRGMStoreTemporaryKey) == 0;
    return generateKey(CSAsymKey::KindRSA, temporary ? 1024 : 2048, name);
}

// Installs a public key for the named device. The block is loaded to check it, but what is stored
// is the given text.
bool XRGMStore::installKey(const char* name, const char* blockText)
{
    if (!checkInitialized() || !checkName(name))
        return false;
    const int version = keyBlockVersion(blockText);
    CSAsymKey key;
    if (!key.load(m_Cache->storePassPhrase(), blockText, true, CSBaseKey::defaultPassPhrase())) {
        m_Error.copyFrom(key.error());
        return false;
    }
    if (!*key.deviceName()) {
        m_Error.set(ErrorDevice, "Key has no device");
        return false;
    }
    // The device named inside the block must match exactly, case included, so a key made for one
    // device cannot be filed under another name.
    if (strcmp(key.deviceName(), name) != 0) {
        m_Error.setFormat(ErrorDevice, "Install error: '%s' != '%s'", name, key.deviceName());
        return false;
    }
    // The change begins after the checks on the block, so their early returns have no endChange to
    // make up for.
    if (!m_Cache->beginChange(m_Error))
        return false;
    bool ok = true;
    if (m_Cache->findKey(name, version)) {
        m_Cache->release();
        m_Error.setKeyExists(name, version);
        ok = false;
    } else {
        ok = addAndSave(key.deviceName(), blockText);
    }
    m_Cache->endChange();
    return ok;
}

bool XRGMStore::loadDeviceKey(const char* blockText, bool publicOnly, CSAsymKey& key)
{
    if (!checkInitialized())
        return false;
    if (!key.load(m_Cache->storePassPhrase(), blockText, publicOnly, CSBaseKey::defaultPassPhrase())) {
        m_Error.copyFrom(key.error());
        return false;
    }
    if (!*key.deviceName()) {
        m_Error.set(ErrorDevice, "Key has no device");
        return false;
    }
    return true;
}

// Takes the name from the block itself. deviceName is filled on success and also when the key
// already exists, so that the caller can name it; after other failures it is empty.
bool XRGMStore::installPrivateKey(const char* blockText, CSVarchar& deviceName)
{
    deviceName.clear();
    CSAsymKey key;
    if (!loadDeviceKey(blockText, false, key))
        return false;
    if (!checkName(key.deviceName()))
        return false;
    const int version = keyBlockVersion(blockText);
    if (!m_Cache->beginChange(m_Error))
        return false;
    bool ok = true;
    if (m_Cache->findKey(key.deviceName(), version)) {
        m_Cache->release();
        m_Error.setKeyExists(key.deviceName(), version);
        ok = false;
        deviceName.setText(key.deviceName());
    } else {
        ok = addAndSave(key.deviceName(), blockText);
        if (ok)
            deviceName.setText(key.deviceName());
    }
    m_Cache->endChange();
    return ok;
}

// With firstBlock given, a key of version 1000 must exist. secondBlock receives the newest key if
// that has another version and otherwise stays empty with a true result. An unknown name is
// therefore an error with firstBlock, but not without it.
bool XRGMStore::exportPublicKeyBlocks(const char* name, CSVarchar* firstBlock, CSVarchar& secondBlock)
{
    secondBlock.clear();
    if (!checkInitialized())
        return false;
    if (firstBlock) {
        firstBlock->clear();
        XRGMCacheEntry* entry = m_Cache->findKey(name, 1000);
        if (!entry) {
            m_Error.setFormat(ErrorNotFound, "Key '%s' not found", name);
            return false;
        }
        CSAsymKey key;
        const bool ok = key.load(m_Cache->storePassPhrase(), entry->block.text(), false, CSBaseKey::defaultPassPhrase())
            && key.publicBlock(m_Cache->storePassPhrase(), *firstBlock);
        // Released after the last use of entry and before the result is looked at, so success and
        // failure both give it back.
        m_Cache->release();
        if (!ok) {
            m_Error.copyFrom(key.error());
            return false;
        }
    }
    XRGMCacheEntry* newest = m_Cache->findNewest(name);
    if (!newest)
        return true;
    if (newest->version == 1000) {
        m_Cache->release();
        return true;
    }
    CSAsymKey key;
    const bool ok = key.load(m_Cache->storePassPhrase(), newest->block.text(), false, CSBaseKey::defaultPassPhrase())
        && key.publicBlock(m_Cache->storePassPhrase(), secondBlock);
    m_Cache->release();
    if (!ok)
        m_Error.copyFrom(key.error());
    return ok;
}

// An empty out with a true result means that the name has no key or that its newest one has
// version 1000; callers have to test out as well.
bool XRGMStore::getNewestKeyBlock(const char* name, CSVarchar& out)
{
    out.clear();
    if (!checkInitialized())
        return false;
    XRGMCacheEntry* newest = m_Cache->findNewest(name);
    if (!newest)
        return true;
    bool ok = true;
    if (newest->version != 1000 && !newest->block.copyText(out)) {
        m_Error.setOutOfMemory("XRGM");
        ok = false;
    }
    m_Cache->release();
    return ok;
}

// Needs an initialized store although it stores nothing, because loading the block uses the
// store's pass phrase.
bool XRGMStore::keyBlockDeviceName(const char* blockText, CSVarchar& deviceName)
{
    deviceName.clear();
    CSAsymKey key;
    if (!loadDeviceKey(blockText, true, key))
        return false;
    if (!deviceName.setText(key.deviceName())) {
        m_Error.setOutOfMemory("XRGM");
        return false;
    }
    return true;
}

bool XRGMStore::removeKey(const char* name)
{
    if (!checkInitialized())
        return false;
    if (!m_Cache->beginChange(m_Error))
        return false;
    int removed = 0;
    for (;;) {
        XRGMCacheEntry* entry = m_Cache->findKey(name, 0);
        if (!entry)
            break;
        // The number is copied while the entry is still held; after release and removal entry must
        // not be touched. The search then starts afresh until no key of this name is found.
        const int number = entry->number;
        m_Cache->release();
        m_Cache->removeEntry(number);
        ++removed;
    }
    // Removing a name that has no key succeeds and does not write the key file.
    const bool ok = removed == 0 || m_Cache->save(m_Error);
    m_Cache->endChange();
    return ok;
}

bool XRGMStore::encryptMessageFor(
    const void* data, size_t length, const char* name, const char* passPhrase, CSVarchar& out)
{
    out.clear();
    if (!checkInitialized())
        return false;
    XRGMCacheEntry* entry = nullptr;
    // From 20000 bytes on a key of version 1000 is preferred, with the newest key as the fallback.
    // A message of 19999 bytes goes straight to the newest key.
    if (length > 19999)
        entry = m_Cache->findKey(name, 1000);
    if (!entry)
        entry = m_Cache->findNewest(name);
    if (!entry) {
        m_Error.setFormat(ErrorNotFound, "Key '%s' not found", name);
        return false;
    }
    CSAsymKey key;
    // Encrypting needs just the public part. Once loaded, key works without the entry, which is
    // released before the longer work of encrypting.
    const bool loaded = key.load(m_Cache->storePassPhrase(), entry->block.text(), true, passPhrase);
    m_Cache->release();
    if (!loaded || !key.encryptMessage(static_cast<const unsigned char*>(data), length, out)) {
        m_Error.copyFrom(key.error());
        return false;
    }
    return true;
}

bool XRGMStore::encryptMessage(const char* text, const char* name, CSVarchar& out)
{
    return encryptMessageFor(text, text ? strlen(text) : 0, name, CSBaseKey::defaultPassPhrase(), out);
}

// With a name the newest key of that name is used. Without one the number in the message's
// "Key-Code: " line picks the entry: "Key-Code: 17#" leads to entry 17.
bool XRGMStore::decryptMessageWith(const char* armouredText, const char* name, const char* passPhrase, CSVarbin& out)
{
    out.clear();
    if (!checkInitialized())
        return false;
    XRGMCacheEntry* entry = nullptr;
    if (name) {
        entry = m_Cache->findNewest(name);
        if (!entry) {
            m_Error.setFormat(ErrorNotFound, "Key '%s' not found", name);
            return false;
        }
    } else {
        const char* line = armouredText ? xrgmStoreFindLine(armouredText, "Key-Code: ") : nullptr;
        if (!line) {
            m_Error.set(ErrorNotFound, "Private key code not found");
            return false;
        }
        line += strlen("Key-Code: ");
        char code[101];
        size_t length = 0;
        // Stops at 100 characters, which leaves room for the terminating zero. A longer code is
        // cut here and then refused for its length.
        while (length < 100 && line[length] && line[length] != '#' && line[length] != '\r' && line[length] != '\n') {
            code[length] = line[length];
            ++length;
        }
        code[length] = '\0';
        // The code is a plain decimal entry number.
        long long number = 0;
        // Ten digits at most keep number below 10000000000, well within a long long, so the range
        // check below sees the true value before it is narrowed to int.
        bool valid = length > 0 && length <= 10;
        for (size_t i = 0; valid && i < length; ++i) {
            valid = code[i] >= '0' && code[i] <= '9';
            number = number * 10 + (code[i] - '0');
        }
        if (!valid || number <= 0 || number > 2147483647LL) {
            m_Error.setFormat(ErrorNotFound, "Private key with code '%s' invalid", code);
            return false;
        }
        entry = m_Cache->findNumber(int(number));
        if (!entry) {
            m_Error.setFormat(ErrorNotFound, "Private key with code '%s' not found", code);
            return false;
        }
    }
    CSAsymKey key;
    const bool loaded = key.load(m_Cache->storePassPhrase(), entry->block.text(), false, passPhrase);
    m_Cache->release();
    if (!loaded || !key.decryptMessage(armouredText, out)) {
        m_Error.copyFrom(key.error());
        return false;
    }
    return true;
}

bool XRGMStore::decryptMessage(const char* armouredText, const char* passPhrase, CSVarbin& out)
{
    return decryptMessageWith(armouredText, nullptr, passPhrase, out);
}
