#pragma once

#include <QByteArray>

#include "db/CDBCommitTrigger.h"

// Lists a queued content-blob upload with the transfer manager once the row
// that carries it is committed; a rolled-back row is never announced.
class CDBAddUploadCommitTrigger : public CDBCommitTrigger
{
public:
    CDBAddUploadCommitTrigger(quint32 rowId, quint32 spaceId, const QByteArray& globalId, double createTime);

    void run() override;
    bool isValid() const override;
    bool equals(const CDBCommitTrigger& other) const override;

private:
    quint32 m_RowID = 0;
    quint32 m_SpaceID = 0;
    QByteArray m_GlobalID;
    double m_CreateTime = 0.0;
};
