#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "CPath.h"

class CSpaceTask;

// A file or folder for which a task of the Space met a state that only a new
// scan can resolve.
class CRescanErrorInfo
{
    Q_GADGET

public:
    enum Error {
        None = 0,
        NotADirectory = 1,
        NotAFile = 2,
        FileExists = 3,
        FileDoesNotExist = 4,
        DirectoryExists = 5,
        DirectoryDoesNotExist = 6,
        NotIdenticDir = 7,
        NotIdenticFile = 8
    };
    Q_ENUM(Error)

    CRescanErrorInfo() = default;
    CRescanErrorInfo(const CPath& path, const QByteArray& eventMD5, Error error, CSpaceTask* task)
        : m_Path(path)
        , m_EventMD5(eventMD5)
        , m_Error(error)
        , m_Task(task)
    {
    }

    const CPath& path() const { return m_Path; }
    const QByteArray& eventMD5() const { return m_EventMD5; }
    Error error() const { return m_Error; }
    CSpaceTask* task() const { return m_Task; }

    bool isNull() const;
    // "P: <path> E: <error> T: <task name> EMD5: <hex>"
    QString toString() const;
    static QString errorToString(int error);

    bool operator==(const CRescanErrorInfo& other) const;

private:
    friend class CRescanErrorList;

    CPath m_Path;
    QByteArray m_EventMD5;
    Error m_Error = None;
    CSpaceTask* m_Task = nullptr; // not owned: a task of the same Space
};

// The rescan errors of a Space, in the order they were reported. The Space
// guards the list with its lock.
class CRescanErrorList
{
public:
    bool contains(const CPath& pathAndName) const;
    bool contains(const CSpaceTask* task, const QByteArray& eventMD5) const;
    bool containsTask(const CSpaceTask* task) const;
    void set(const CRescanErrorInfo& error);
    void unset(const CSpaceTask* task, const QByteArray& eventMD5);
    void unset(const CSpaceTask* task);

    bool isEmpty() const { return m_RescanErrors.isEmpty(); }
    int size() const { return m_RescanErrors.size(); }
    const QList<CRescanErrorInfo>& entries() const { return m_RescanErrors; }
    void clear() { m_RescanErrors.clear(); }

private:
    QList<CRescanErrorInfo> m_RescanErrors;
};
