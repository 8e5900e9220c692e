/*
 * Turns a key and its descriptive fields into an armoured text block and back, and does the same
 * for messages encrypted with the key. Writing a block collects "name=value" lines, encrypts them
 * under the MD5 of the store pass phrase, encodes them as Base64 and adds header and end lines;
 * load undoes these steps in reverse. m_Kind, set by generate or load, selects the RSA or the
 * Diffie-Hellman base class for the work on the key itself. Failures of the helpers are gathered
 * in m_Error, where the caller finds them.
 */
#include "CSAsymKey.h"

#include <cstring>
#include <initializer_list>

namespace {

const char s_CSAsymKeyOldVersion[] = "1.0/DH-256/AES-256";

// Field values end at CR LF; a value holding a line end would forge fields.
bool csAsymKeyIsLineSafe(const char* text)
{
    // A null text is refused too, so generate can hand both of its arguments on without a check of
    // its own.
    return text && !strchr(text, '\r') && !strchr(text, '\n');
}

// A value runs to CR LF, so it may hold a bare line feed; written back, that
// starts a line of its own. Where such a line holds "=", the reader takes it
// for a field, ahead of the real one the writer puts after it (a second
// "dh-prime-number=" in the device name), and the written block no longer
// loads as the same key. A bare line feed without "=" after it stays allowed.
bool csAsymKeyValueHidesField(const CSVarchar& value)
{
    // Looking from the first line feed is enough, as a "=" behind any later one is also behind the
    // first. "PC\nhome" passes, while "PC\ndh-prime-number=5" is caught.
    const char* lineFeed = strchr(value.text(), '\n');
    return lineFeed && strchr(lineFeed, '=');
}

} // namespace

CSAsymKey::CSAsymKey() = default;

CSAsymKey::~CSAsymKey() = default;

bool CSAsymKey::generate(int kind, int bits, const char* keyCode, const char* deviceName)
{
    m_Error.clear();
    if (!csAsymKeyIsLineSafe(keyCode) || !csAsymKeyIsLineSafe(deviceName)) {
        m_Error.set(ErrorKeyInfo, "Cannot extract key information, check password");
        return false;
    }
    // Every kind other than KindDH is treated as RSA and stored as KindRSA, so m_Kind holds one of
    // the two constants.
    if (kind != KindDH) {
        m_Kind = KindRSA;
        if (!CSPemKey::generate(bits))
            return false;
        // load recognises an RSA key by the "PEM" in this text, so the two must change together.
        if (!m_Version.setText("1.0/RSA/PEM")) {
            m_Error.setOutOfMemory("ASYM");
            return false;
        }
    } else {
        m_Kind = KindDH;
        // No larger than a loaded key may be (CSDH::MaxPrimeBits): the
        // library never makes a key that it or a peer would refuse.
        if (bits < 256 || bits > CSDH::MaxPrimeBits) {
            m_Error.set(ErrorVersion, "Unsupported DH key length");
            return false;
        }
        if (bits % 8 != 0) {
            m_Error.set(ErrorVersion, "Key length must be divisible by 8");
            return false;
        }
        if (!XRGMKey::generate(bits) || !versionString(m_Version))
            return false;
    }
    // The chain stops at the first text that cannot be stored, so a single check below covers all
    // the fields.
    bool ok = m_KeyCode.setText(keyCode) && m_Name.setText("Quillmere Key ") && m_Name.appendText(keyCode)
        && m_Comment.setText("This key was created by your Quillmere software") && m_DeviceName.setText(deviceName);
    if (!ok) {
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    return true;
}

bool CSAsymKey::publicBlock(const char* storePassPhrase, CSVarchar& out)
{
    return armourKey(false, storePassPhrase, out);
}

bool CSAsymKey::privateBlock(const char* storePassPhrase, CSVarchar& out)
{
    return armourKey(true, storePassPhrase, out);
}

// Builds both kinds of block. They differ in the key part written into the inner text and in the
// word PRIVATE or PUBLIC in the armour; the descriptive fields are the same.
bool CSAsymKey::armourKey(bool privatePart, const char* storePassPhrase, CSVarchar& out)
{
    out.clear();
    CSVarchar inner;
    // These names are the ones load asks for, and it requires all five. They stand ahead of the
    // key part, which is why checkFieldValues has to refuse values that could be read as part of
    // the key.
    bool ok = inner.appendTexts("version=", m_Version.text(), "\r\n")
        && inner.appendTexts("key-code=", m_KeyCode.text(), "\r\n") && inner.appendTexts("name=", m_Name.text(), "\r\n")
        && inner.appendTexts("comment=", m_Comment.text(), "\r\n")
        && inner.appendTexts("devicename=", m_DeviceName.text(), "\r\n");
    if (!ok) {
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    if (m_Kind == KindRSA) {
        // The key part is written with defaultPassPhrase(), not with storePassPhrase, which serves
        // for the outer layer alone. Whoever loads a private block therefore deals with two
        // separate pass phrases.
        ok = privatePart ? privateText(inner, defaultPassPhrase()) : publicText(inner);
    } else {
        ok = keyText(privatePart ? defaultPassPhrase() : nullptr, inner);
    }
    if (!ok)
        return false;
    CSVarbin storeKey;
    CSVarbin blob;
    if (!md5OfText(storePassPhrase, storeKey)) {
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    // load passes the same MD5 key and the same 16 to decryptWithPassPhrase; a change here without
    // one there would make stored blocks unreadable.
    if (!encryptWithPassPhrase(1, storeKey.data(), storeKey.length(), 16, inner.data(), inner.length(), blob))
        return false;
    CSVarchar encoded;
    if (!m_Base64.encode(blob.data(), blob.length(), 76, encoded)) {
        // The Base64 codec keeps an error record of its own, so it is copied to where callers of
        // this class look.
        m_Error.copyFrom(m_Base64.error());
        return false;
    }
    const char* kind = privatePart ? "PRIVATE" : "PUBLIC";
    const bool oldVersion = strcmp(m_Version.text(), s_CSAsymKeyOldVersion) == 0;
    // The lone CR LF makes the blank line that separates the header from the Base64 text. load
    // drops everything through that line, so the version shown here does not affect how a block is
    // read.
    ok = out.appendBlockBegin(kind) && out.appendLine(oldVersion ? "Version: 1.0" : "Version: 2.0")
        && out.appendText("\r\n") && out.appendWithLineEnd(encoded.data(), encoded.length())
        && out.appendTexts("-----END XRGM ", kind, " KEY BLOCK-----");
    if (!ok) {
        out.clear();
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    return true;
}

bool CSAsymKey::load(const char* storePassPhrase, const char* blockText, bool publicOnly, const char* passPhrase)
{
    m_Error.clear();
    if (!blockText || !*blockText) {
        m_Error.set(ErrorKeyInfo, "Unable to unpack key, input is empty");
        return false;
    }
    CSVarchar armour;
    if (!armour.setText(blockText)) {
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    // The header lines and the end line must go before decoding, or their letters would be taken
    // for Base64 digits.
    armour.dropThroughBlankLine();
    armour.cutAtEnd();
    CSVarbin blob;
    if (!m_Base64.decode(armour.chars(), armour.length(), blob)) {
        m_Error.copyFrom(m_Base64.error());
        return false;
    }
    CSVarbin storeKey;
    CSVarbin inner;
    if (!md5OfText(storePassPhrase, storeKey)) {
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    // storePassPhrase has to be the one the block was written with, since its MD5 is the key of
    // this layer.
    if (!decryptWithPassPhrase(storeKey.data(), storeKey.length(), 16, blob.data(), blob.length(), inner))
        return false;
    if (!getField(inner, "version", true, m_Version) || !getField(inner, "key-code", true, m_KeyCode)
        || !getField(inner, "name", true, m_Name) || !getField(inner, "comment", true, m_Comment)
        || !getField(inner, "devicename", true, m_DeviceName))
        return false;
    // The version field decides the kind: "1.0/RSA/PEM" leads to the RSA reader,
    // "1.0/DH-256/AES-256" to the Diffie-Hellman one.
    const bool pem = strstr(m_Version.text(), "PEM") != nullptr;
    if (!checkFieldValues(pem))
        return false;
    if (pem) {
        // From here publicOnly plays no part for an RSA key; it matters in the Diffie-Hellman
        // branch below.
        m_Kind = KindRSA;
        return CSPemKey::fromText(inner, passPhrase);
    }
    m_Kind = KindDH;
    if (!XRGMKey::fromText(inner, publicOnly))
        return false;
    // A public load is complete without a pass phrase. Otherwise the load succeeds only if the
    // private part can be unlocked.
    return publicOnly || unlock(passPhrase);
}

bool CSAsymKey::checkFieldValues(bool pem)
{
    // Covers the same five fields that armourKey writes; a field added there belongs in this list
    // as well.
    for (const CSVarchar* value : { &m_Version, &m_KeyCode, &m_Name, &m_Comment, &m_DeviceName }) {
        if (csAsymKeyValueHidesField(*value)) {
            m_Error.set(ErrorKeyInfo, "Key field holds a line that reads as a field");
            return false;
        }
        // The PEM key is read from the first marker anywhere in the text; the
        // writer puts these values ahead of the key, so a marker in one would
        // be read instead of the key when the written block is loaded.
        if (pem && holdsKeyMarker(value->text())) {
            m_Error.set(ErrorKeyInfo, "Key field holds a key marker");
            return false;
        }
    }
    return true;
}

bool CSAsymKey::encryptMessage(const unsigned char* data, size_t length, CSVarchar& out)
{
    m_Error.clear();
    out.clear();
    CSVarchar message;
    bool ok = message.appendTexts("version=", m_Version.text(), "\r\n")
        && message.appendTexts("key-code=", m_KeyCode.text(), "\r\n");
    if (!ok) {
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    // The base class adds its part behind the version and key-code lines already in message, and
    // armouring follows only if that succeeded.
    ok = m_Kind == KindRSA ? CSPemKey::encryptMessage(data, length, message)
                           : XRGMKey::encryptMessage(data, length, message);
    return ok && armourMessage(message, out);
}

bool CSAsymKey::decryptMessage(const char* armouredText, CSVarbin& out)
{
    m_Error.clear();
    out.clear();
    CSVarbin message;
    if (!unarmourMessage(armouredText, message))
        return false;
    // The kind is taken from this key, not from the message, so the key must have been generated
    // or loaded first.
    return m_Kind == KindRSA ? CSPemKey::decryptMessage(message, out) : XRGMKey::decryptMessage(message, out);
}

bool CSAsymKey::armourMessage(const CSVarchar& message, CSVarchar& out)
{
    CSVarchar encoded;
    if (!m_Base64.encode(message.data(), message.length(), 76, encoded)) {
        m_Error.copyFrom(m_Base64.error());
        return false;
    }
    // The key code also stands in the armour header, outside the Base64 text, so it can be read
    // without decoding the message.
    const bool ok = out.appendLine("-----BEGIN XRGM MESSAGE-----") && out.appendLine("Version: 1.0")
        && out.appendTexts("Key-Code: ", m_KeyCode.text(), "\r\n") && out.appendText("\r\n")
        && out.appendWithLineEnd(encoded.data(), encoded.length()) && out.appendLine("-----END XRGM MESSAGE-----");
    if (!ok) {
        out.clear();
        m_Error.setOutOfMemory("ASYM");
    }
    return ok;
}

bool CSAsymKey::unarmourMessage(const char* armouredText, CSVarbin& out)
{
    CSVarchar armour;
    if (!armour.setText(armouredText)) {
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    armour.dropThroughBlankLine();
    armour.cutAtEnd();
    if (!m_Base64.decode(armour.chars(), armour.length(), out)) {
        m_Error.copyFrom(m_Base64.error());
        return false;
    }
    // Decoding can succeed and still yield no bytes; that counts as an error here, so
    // decryptMessage does not go on with an empty message.
    if (out.isEmpty()) {
        m_Error.set(ErrorKeyInfo, "Unable to unpack key, input is empty");
        return false;
    }
    return true;
}
