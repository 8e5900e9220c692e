#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSharedPointer>

class CSpace;

// The registered Spaces of the client, looked up by Space number.
class CSpaceManager
{
public:
    CSpaceManager();
    virtual ~CSpaceManager();

    // The Space with that number, empty when there is none.
    QSharedPointer<CSpace> getSpace(int spaceNumber) const;
    QList<int> getSpaceIDs() const;

    void addSpace(const QSharedPointer<CSpace>& space);
    void removeSpace(int spaceNumber);

private:
    mutable QMutex m_Mutex; // guards m_Spaces
    QHash<int, QSharedPointer<CSpace>> m_Spaces;
};

CSpaceManager* spaceManager();
bool spaceManagerExists();
