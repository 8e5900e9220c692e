#include "CRegRepository.h"

#include "db/IKeyChangeRecorder.h"

CRegRepository* CRegRepository::instance()
{
    static CRegRepository s_Instance;
    return &s_Instance;
}

void CRegRepository::addChange(const QString& name, int kind, int detail, bool flag)
{
    QMutexLocker locker(&m_Mutex);
    if (m_Disabled)
        return;
    for (int i = 0; i < m_Changes.size(); ++i) {
        Change& change = m_Changes[i];
        if (change.m_Name != name)
            continue;
        if (detail != 0)
            change.m_Detail = detail;
        if (!change.m_Flag)
            change.m_Flag = flag;
        switch (change.m_Kind) {
        case 0:
            if (kind == 2) {
                m_Changes.removeAt(i);
                return;
            }
            break;
        case 1: change.m_Kind = kind; break;
        case 2:
            if (kind == 0)
                change.m_Kind = 0;
            break;
        case 3:
            if (kind != 1)
                change.m_Kind = kind;
            break;
        default: break;
        }
        return;
    }
    Change change;
    change.m_Name = name;
    change.m_Kind = kind;
    change.m_Detail = detail;
    change.m_Flag = flag;
    m_Changes << change;
}

QList<CRegRepository::Change> CRegRepository::changes() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Changes;
}

void CRegRepository::clearChanges()
{
    QMutexLocker locker(&m_Mutex);
    m_Changes.clear();
}

void CRegRepository::setDisabled(bool disabled)
{
    QMutexLocker locker(&m_Mutex);
    m_Disabled = disabled;
}

namespace {
class CRegRepositoryHook final : public IKeyChangeRecorder
{
public:
    void addChange(const QString& name, int kind, int detail, bool flag) override
    {
        CRegRepository::instance()->addChange(name, kind, detail, flag);
    }
};
} // namespace

void CRegRepository::registerHook()
{
    static CRegRepositoryHook* const s_Hook = new CRegRepositoryHook();
    IKeyChangeRecorder::setHook(s_Hook);
}
