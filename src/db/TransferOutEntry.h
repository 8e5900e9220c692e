#pragma once

#include <QByteArray>
#include <QMap>

#include "events/CEvent.h"

// One upload that the message builder queues together with its message.
struct TransferOutEntry
{
    // 1 publish blob, 2 publish meta data, anything else a content blob.
    int m_Kind = 0;
    QByteArray m_GlobalID;
    QByteArray m_BlobMD5;
    qint64 m_Value = 0;
    CEvent m_Event;
};

using TransferOutEntryMap = QMap<QByteArray, TransferOutEntry>;
