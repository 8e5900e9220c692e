#pragma once

#include <QList>
#include <QMutex>
#include <QString>

// The key repository of the login: remembers which Space keys changed so the
// registration-server task can report them. Only the change list is kept here.
class CRegRepository
{
public:
    struct Change
    {
        QString m_Name;
        int m_Kind = 0;
        int m_Detail = 0;
        bool m_Flag = false;
    };

    static CRegRepository* instance();

    // Records a change of a key parcel, merged with one already recorded.
    void addChange(const QString& name, int kind, int detail, bool flag);

    QList<Change> changes() const;
    void clearChanges();
    void setDisabled(bool disabled);

    // Makes the database's key changes reach this repository.
    static void registerHook();

private:
    CRegRepository() = default;

    mutable QMutex m_Mutex;
    bool m_Disabled = false;
    QList<Change> m_Changes;
};
