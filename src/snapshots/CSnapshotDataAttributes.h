#pragma once

#include <QString>

// The declared type of every snapshot data key and the key classes the record
// writer and reader need.
class CSnapshotDataAttributes
{
public:
    // The declared attribute type of a key; 0 (AT_Unknown) with a logged
    // assertion for a key outside 1 to 72.
    static int typeOfKey(int key);
    // The same without the assertion.
    static int declaredTypeOfKey(int key);

    static bool isKnownKey(int key) { return key >= 1 && key <= 72; }
    // The attribute flag byte the writer gives a key: 1 (may ignore) for the
    // publication expiry and flags, which older readers do not know.
    static int flagOfKey(int key) { return key == 71 || key == 72 ? 1 : 0; }
};

// The type test of snapshot data: whether a key takes a value of the Qt type id.
bool isValidSnapshotValueType(int key, int typeId);

// Log texts of a snapshot data key and of an attribute type code.
QString snapshotDataKeyToString(int key);
QString snapshotDataAttributeTypeToString(int code);
