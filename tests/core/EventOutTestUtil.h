/*
 * Reads a Space's outgoing event queue back from the database; an event that fails to deserialize
 * fails the test but stays in the list.
 */
#pragma once

#include <QList>

#include <gtest/gtest.h>

#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "events/CEvent.h"

// The outgoing events a Space has queued, oldest first.
inline QList<CEvent> qmEventsOut(quint32 spaceID)
{
    QList<CEvent> events;
    CDBQuery query = CDBAPI().getEventsOut(spaceID, 0);
    while (query.next()) {
        CEvent event;
        EXPECT_TRUE(event.deserialize(query.getByteArray(QStringLiteral("Event"))));
        events.append(event);
    }
    return events;
}
