#pragma once

#include "models/CModelDataFetcher.h"

// Builds the transfer rows on the model worker thread from the transfer
// manager, the Space manager and the item cache: one row per Space and
// direction, in ascending Space order with uploads first.
class CTransferModelDataFetcher : public CModelDataFetcher
{
    Q_OBJECT

public:
    CTransferModelDataFetcher();

    CFetchResult fetch(const CFetchRequest& fetchRequest) override;
};
