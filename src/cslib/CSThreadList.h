#pragma once

#include "CSLinkedList.h"
#include "CSLock.h"

// A list of running threads with its own lock.
class CSThreadList : public CSLinkedList, public CSLock
{
};
