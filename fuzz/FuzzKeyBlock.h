#pragma once

// Pieces shared by the key-library targets and the corpus maker.

#include "FuzzSupport.h"
#include "cryptography/CSAsymKey.h"

namespace qmfuzz {

// Armours an inner key text as the key store does: encrypted under the store
// pass phrase, Base64 in lines of 76, between the block lines.
inline bool armourKeyText(const CSVarbin& inner, bool privatePart, CSVarchar& out)
{
    CSBaseKey codec;
    CSVarbin storeKey;
    CSVarbin blob;
    CSVarchar encoded;
    CSBase64 base64;
    const char* kind = privatePart ? "PRIVATE" : "PUBLIC";
    out.clear();
    return md5OfText(CSBaseKey::keyStorePassPhrase(), storeKey)
        && codec.encryptWithPassPhrase(1, storeKey.data(), storeKey.length(), 16, inner.data(), inner.length(), blob)
        && base64.encode(blob.data(), blob.length(), 76, encoded) && out.appendBlockBegin(kind)
        && out.appendLine("Version: 2.0") && out.appendText("\r\n") && out.appendWithLineEnd(encoded.data(), encoded.length())
        && out.appendTexts("-----END XRGM ", kind, " KEY BLOCK-----");
}

// The Base64 body of an armoured text as the key library reads it: after the
// first blank line, up to "-----END".
inline bool armouredBody(const char* text, CSVarbin& out)
{
    CSVarchar armour;
    CSBase64 base64;
    if (!armour.setText(text))
        return false;
    armour.dropThroughBlankLine();
    armour.cutAtEnd();
    return base64.decode(armour.chars(), armour.length(), out);
}

} // namespace qmfuzz
