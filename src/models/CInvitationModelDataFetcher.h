#pragma once

#include <QSharedPointer>

#include "models/CModelDataFetcher.h"

class CInvitation;

// Builds the rows of the received invitations on the model worker thread,
// from the registration client's invitations in ascending ID order.
class CInvitationModelDataFetcher : public CModelDataFetcher
{
    Q_OBJECT

public:
    CInvitationModelDataFetcher();

    CFetchResult fetch(const CFetchRequest& fetchRequest) override;

    static CModelData makeRow(const CInvitation& invitation);
};
