#pragma once

#include <cstdint>

#include "CSObject.h"

// A chained hash table of objects keyed by their own key operations; the
// chain runs through the items' hash links. The table owns one reference
// to each item.
class CSHashTable : public CSObject
{
public:
    CSHashTable() = default;
    ~CSHashTable() override;
    CSHashTable(const CSHashTable&) = delete;
    CSHashTable& operator=(const CSHashTable&) = delete;

    // n buckets, all empty; items still held are forgotten, so it is called
    // on an empty table.
    void setSize(uint32_t size);
    // The item with an equal key, without a new reference.
    CSObject* find(CSObject* key);
    // Takes over the reference; replaces (and releases) an item of equal key.
    void add(CSObject* item);
    // Releases the item of that key; false when there is none.
    bool remove(CSObject* key);
    void clear();

private:
    uint32_t m_Size = 0;
    CSObject** m_Buckets = nullptr;
};
