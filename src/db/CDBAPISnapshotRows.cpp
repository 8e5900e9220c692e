/*
 * Deletes the tbl_spacemeta rows of one Space that carry one Type, leaving its others.
 */
#include "db/CDBAPI.h"

#include "db/CDBQuery.h"

bool CDBAPI::deleteSpaceMetaOfType(quint32 spaceId, int type)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM tbl_spacemeta WHERE SpaceID = ? AND Type = ?"));
    query.bind(0, spaceId);
    query.bind(1, type);
    return query.execute();
}
