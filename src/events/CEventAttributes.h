#pragma once

#include <QString>

// The declared type of every event attribute key and the key classes the
// record writer and reader need.
class CEventAttributes
{
public:
    // The declared attribute type of a key; 0 (AT_Unknown) with a logged
    // assertion for a key outside the table.
    static int typeOfKey(int key);
    // The same without the assertion, for callers that test unknown keys.
    static int declaredTypeOfKey(int key);

    static bool isGlobalKey(int key) { return key >= 1 && key <= 70; }
    static bool isLocalKey(int key) { return key >= 10001 && key <= 10031; }
    static bool isKnownKey(int key) { return isGlobalKey(key) || isLocalKey(key); }
    // Keys left out of the fingerprint form: times, local counters and origins.
    static bool isExcludedFromFingerprint(int key);
    // The attribute flag byte the writer gives a key: 1 (may ignore) for the
    // keys that older readers do not know.
    static int flagOfKey(int key) { return key >= 66 && key <= 70 ? 1 : 0; }
};

// The type test of events: whether a key takes a value of the Qt type id. The
// list keys take only the list setters' element ids (CValueStore::ListOf).
bool isValidAttributeValueType(int key, int typeId);

// Log texts of an attribute key and of an attribute type code.
QString attributeKeyToString(int key);
QString attributeTypeToString(int code);
