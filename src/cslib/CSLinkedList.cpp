/*
 * Moves items in and out of the list by rewiring the links stored in them; clear, the destructor
 * and re-adding rely on remove.
 */
#include "CSLinkedList.h"

CSLinkedList::~CSLinkedList()
{
    clear();
}

void CSLinkedList::addFront(CSObject* item)
{
    if (item == m_Front) {
        item->release();
        return;
    }
    // If present, the item loses the list's old reference here and the one passed in takes its
    // place.
    remove(item);
    item->setNextLink(nullptr);
    item->setPrevLink(m_Front);
    if (m_Front)
        m_Front->setNextLink(item);
    else
        m_Back = item;
    m_Front = item;
    ++m_Count;
}

bool CSLinkedList::remove(CSObject* item)
{
    CSObject* next = item->getNextLink();
    CSObject* previous = item->getPrevLink();
    // No neighbours and not an end means not listed; a lone item is both front and back.
    if (!next && !previous && item != m_Front && item != m_Back) {
        item->setNextLink(nullptr);
        item->setPrevLink(nullptr);
        return false;
    }
    if (next)
        next->setPrevLink(previous);
    if (previous)
        previous->setNextLink(next);
    if (m_Front == item)
        m_Front = previous;
    if (m_Back == item)
        m_Back = next;
    item->setNextLink(nullptr);
    item->setPrevLink(nullptr);
    --m_Count;
    item->release();
    return true;
}

void CSLinkedList::clear()
{
    while (m_Front)
        remove(m_Front);
}
