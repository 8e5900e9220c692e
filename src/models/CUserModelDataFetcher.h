#pragma once

#include "models/CModelDataFetcher.h"

// Builds the member rows of one Space on the model worker thread.
class CUserModelDataFetcher : public CModelDataFetcher
{
    Q_OBJECT

public:
    CUserModelDataFetcher();

    CFetchResult fetch(const CFetchRequest& fetchRequest) override;
};
