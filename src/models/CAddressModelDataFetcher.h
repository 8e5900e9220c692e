#pragma once

#include <QHash>

#include "models/CModelDataFetcher.h"

class CUserAddress;

// Builds the address book's rows on the model worker thread: every visible
// entry of the user manager, or with a Space ID as key the visible addresses
// of that Space's members, each with the number of Spaces shared with it.
class CAddressModelDataFetcher : public CModelDataFetcher
{
    Q_OBJECT

public:
    CAddressModelDataFetcher();

    CFetchResult fetch(const CFetchRequest& fetchRequest) override;

    // Address ID to the number of Spaces that count it: the member is neither
    // gone nor kicked, and the local member sees all members or is that member.
    static QHash<quint32, int> countSharedSpaces();
    static CModelData makeRow(const CUserAddress& address, int spaceCount);

private:
    static bool spaceAddresses(quint32 spaceID, QList<CUserAddress>* addresses);
};
