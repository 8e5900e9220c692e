/*
 * Keeps objects in buckets chosen by hash modulo the bucket count, chaining those that share a
 * bucket through their own hash links. Adding first removes an item of equal key, so a key occurs
 * once, and both remove and clear reset an item's link before giving up the reference.
 */
#include "CSHashTable.h"

#include <cstring>

#include "CSMemory.h"
#include "CSReleaser.h"

CSHashTable::~CSHashTable()
{
    clear();
    cs_free(m_Buckets);
}

void CSHashTable::setSize(uint32_t size)
{
    // At least one bucket keeps the modulo in the other methods from dividing by zero.
    if (size == 0)
        size = 1;
    m_Buckets = static_cast<CSObject**>(cs_realloc(m_Buckets, size * sizeof(CSObject*)));
    std::memset(m_Buckets, 0, size * sizeof(CSObject*));
    m_Size = size;
}

CSObject* CSHashTable::find(CSObject* key)
{
    if (!m_Buckets)
        return nullptr;
    const uint32_t hash = key->hashKey();
    for (CSObject* item = m_Buckets[hash % m_Size]; item; item = item->getHashLink()) {
        // With 5 buckets, hashes 8 and 13 share bucket 3; comparing the hashes first spares the
        // key comparison.
        if (item->hashKey() == hash && item->compareKey(key) == 0)
            return item;
    }
    return nullptr;
}

void CSHashTable::add(CSObject* item)
{
    // Until the item is linked, an exception releases it.
    CSReleaser guard(CSReleaser::eRelease, item);
    if (!m_Buckets)
        setSize(1);
    remove(item->getKey());
    CSObject*& head = m_Buckets[item->hashKey() % m_Size];
    item->setHashLink(head);
    head = item;
    guard.handOver();
}

bool CSHashTable::remove(CSObject* key)
{
    if (!m_Buckets)
        return false;
    const uint32_t hash = key->hashKey();
    CSObject* previous = nullptr;
    for (CSObject* item = m_Buckets[hash % m_Size]; item; previous = item, item = item->getHashLink()) {
        if (item->hashKey() != hash || item->compareKey(key) != 0)
            continue;
        if (previous)
            previous->setHashLink(item->getHashLink());
        else
            m_Buckets[hash % m_Size] = item->getHashLink();
        item->setHashLink(nullptr);
        item->release();
        return true;
    }
    return false;
}

void CSHashTable::clear()
{
    for (uint32_t i = 0; m_Buckets && i < m_Size; ++i) {
        CSObject* item = m_Buckets[i];
        m_Buckets[i] = nullptr;
        while (item) {
            // Read before the release, which may destroy the item.
            CSObject* next = item->getHashLink();
            item->setHashLink(nullptr);
            item->release();
            item = next;
        }
    }
}
