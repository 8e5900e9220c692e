#pragma once

#include "CSObject.h"

// An intrusive doubly linked list: the items carry the links. An item's
// previous link points towards the back (added before it), its next link
// towards the front. The list owns one reference to each item.
class CSLinkedList : public CSObject
{
public:
    CSLinkedList() = default;
    ~CSLinkedList() override;
    CSLinkedList(const CSLinkedList&) = delete;
    CSLinkedList& operator=(const CSLinkedList&) = delete;

    // Takes over the reference. The front item again: the extra reference
    // goes; another present item moves to the front.
    void addFront(CSObject* item);
    // Releases the item if it was in the list; false (nothing released) if not.
    bool remove(CSObject* item);
    void clear();

    int getSize() const { return m_Count; }
    CSObject* getFront() const { return m_Front; }
    CSObject* getBack() const { return m_Back; }

private:
    int m_Count = 0;
    CSObject* m_Front = nullptr;
    CSObject* m_Back = nullptr;
};
