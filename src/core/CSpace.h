#pragma once

#include <QString>

class CTaskCoordinator;

// One shared folder of the client. Owns the coordinator that keeps its
// scanner, synchronizer, archiver and offline tasks from overlapping.
class CSpace
{
public:
    CSpace(int spaceNumber, const QString& name);
    virtual ~CSpace();

    int spaceNumber() const { return m_SpaceNumber; }
    QString name() const { return m_Name; }
    CTaskCoordinator* taskCoordinator() const { return m_TaskCoordinator; }

private:
    const int m_SpaceNumber;
    const QString m_Name;
    CTaskCoordinator* const m_TaskCoordinator;
};
