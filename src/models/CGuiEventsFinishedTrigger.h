#pragma once

#include <QList>

#include "CPath.h"

// What is to happen once a group of GUI events has been applied (a version
// restored for opening, for example). Held by shared pointer.
class CGuiEventsFinishedTrigger
{
public:
    virtual ~CGuiEventsFinishedTrigger();
    virtual void run() = 0;
};

// Opens each file with its application, read-only when asked.
class CGuiEventsFinishedOpenFileTrigger : public CGuiEventsFinishedTrigger
{
public:
    CGuiEventsFinishedOpenFileTrigger(const QList<CPath>& paths, bool readOnly);
    void run() override;

private:
    QList<CPath> m_Paths;
    bool m_ReadOnly;
};

// Offers "Open with" for each file, read-only when asked.
class CGuiEventsFinishedOpenFileWithApplicationTrigger : public CGuiEventsFinishedTrigger
{
public:
    CGuiEventsFinishedOpenFileWithApplicationTrigger(const QList<CPath>& paths, bool readOnly);
    void run() override;

private:
    QList<CPath> m_Paths;
    bool m_ReadOnly;
};
