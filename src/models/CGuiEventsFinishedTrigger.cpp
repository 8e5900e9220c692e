/*
 * Stores a list of paths and a read-only flag at construction, and hands the paths one by one, in
 * list order, to a file browser created for that single run() call.
 */
#include "models/CGuiEventsFinishedTrigger.h"

#include "models/CFileBrowser.h"

CGuiEventsFinishedTrigger::~CGuiEventsFinishedTrigger() = default;

// The list is copied, so the caller may change its own before run() is called.
CGuiEventsFinishedOpenFileTrigger::CGuiEventsFinishedOpenFileTrigger(const QList<CPath>& paths, bool readOnly)
    : m_Paths(paths)
    , m_ReadOnly(readOnly)
{ }

// The browser logs its own failures.
void CGuiEventsFinishedOpenFileTrigger::run()
{
    CFileBrowser browser;
    for (const CPath& path : qAsConst(m_Paths))
        browser.openFile(path, m_ReadOnly, CFileBrowser::ShowNormal);
}

CGuiEventsFinishedOpenFileWithApplicationTrigger::CGuiEventsFinishedOpenFileWithApplicationTrigger(
    const QList<CPath>& paths, bool readOnly)
    : m_Paths(paths)
    , m_ReadOnly(readOnly)
{ }

void CGuiEventsFinishedOpenFileWithApplicationTrigger::run()
{
    CFileBrowser browser;
    for (const CPath& path : qAsConst(m_Paths))
        browser.openFileWithApplication(path, QString(), m_ReadOnly, CFileBrowser::ShowNormal);
}
