#pragma once

#include "models/CModelDataFetcher.h"

class CServer;
class CStringHelper;
class CTransferUrl;

// Builds one row per known hosting server on the model worker thread; with
// the key true only servers of the types the settings enable.
class CServerModelDataFetcher : public CModelDataFetcher
{
    Q_OBJECT

public:
    CServerModelDataFetcher();

    CFetchResult fetch(const CFetchRequest& fetchRequest) override;

    // The row of a server (an empty row for a server of no known type).
    static CModelData makeRow(const CServer& server, const CStringHelper& sizes, const QString& defaultName);
    // The roles that follow from a URL alone: type, its name and whether it
    // is enabled, display URL, path, host, credentials and port.
    static void addUrlRoles(CModelData& row, const CTransferUrl& url);
};
