#pragma once

#include "CStreamingAttribute.h"
#include "events/CEventAttributeBase.h"
#include "events/CEventAttributes.h"

// Stream traits of events: their key enumeration and declared types.
class CEventAttribute : public CStreamingAttribute<CEventAttributeBase, CEventAttributeBase::EventAttributeKey>
{
public:
    static int declaredTypeOfKey(int key) { return CEventAttributes::declaredTypeOfKey(key); }
};
