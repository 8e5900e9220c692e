#pragma once

#include "CStreamingAttribute.h"
#include "snapshots/CSnapshotDataAttributeBase.h"
#include "snapshots/CSnapshotDataAttributes.h"

// Stream traits of snapshot data: their key enumeration and declared types.
class CSnapshotDataAttribute
    : public CStreamingAttribute<CSnapshotDataAttributeBase, CSnapshotDataAttributeBase::SnapshotDataAttributeKey>
{
public:
    static int declaredTypeOfKey(int key) { return CSnapshotDataAttributes::declaredTypeOfKey(key); }
};
