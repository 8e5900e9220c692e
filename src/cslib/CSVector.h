#pragma once

#include "CSObject.h"

// A growable array of objects; it owns one reference to each item.
class CSVector : public CSObject
{
public:
    explicit CSVector(int growth);
    ~CSVector() override;
    CSVector(const CSVector&) = delete;
    CSVector& operator=(const CSVector&) = delete;

    // Takes over the reference (released again when growing fails).
    void add(CSObject* item);
    // Releases the first slot holding that very object; nothing if none does.
    void remove(CSObject* item);
    void clear();

    int size() const { return m_Count; }
    int capacity() const { return m_Capacity; }
    CSObject* get(int index) const { return index >= 0 && index < m_Count ? m_Items[index] : nullptr; }

private:
    int m_Growth;
    int m_Capacity = 0;
    int m_Count = 0;
    CSObject** m_Items = nullptr;
};
