// Events about the Space itself: its version limit and its meta values.
#include "sync/CSynchronizer.h"

#include <limits>

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "events/CEventWrapper.h"

namespace {
// The word of an unlimited version count; the Space keeps it as -1.
constexpr quint32 kSpaceNoVersionLimit = 0xFFFFFFFFu;
} // namespace

bool CSynchronizer::processSetServerVersionCount()
{
    if (const StepResult done = startHandler({CEvent::ET_SetServerVersionCount}, eCheckRun | eCheckValid))
        return *done;
    const bool ownReadBack = m_Event.header.isOwnReadBackEvent(int(m_Space->getSpaceID()));
    const quint32 word = CSetServerVersionCountEvent(&m_Event).getServerVersionCount();
    // A count no Space can keep would be refused on every retry.
    if (word == 0 || (word != kSpaceNoVersionLimit && word > quint32(std::numeric_limits<int>::max()))) {
        LOG_WARNING << "CSynchronizer::processSetServerVersionCount" << "event refused: version count" << word
                    << m_Event.toString();
        QM_FSDB_EXIT(Skip);
    }
    const int count = word == kSpaceNoVersionLimit ? -1 : int(word);
    if (!m_Space->setServerVersionCount(count, false))
        QM_FSDB_EXIT(Error);
    if (ownReadBack && !checkAndHandleDeleteVersionsByVersionLimit()) {
        CContext context("checkAndHandleDeleteVersionsByVersionLimit");
        QM_FSDB_EXIT(Error);
    }
    QM_FSDB_EXIT(Success);
}

bool CSynchronizer::processSetSpaceMetaData()
{
    if (const StepResult done = startHandler({CEvent::ET_SetSpaceMetaData}, eCheckRun | eCheckValid))
        return *done;
    const CSetSpaceMetaDataEvent view(&m_Event);
    const QString name = view.getSpaceMetaDataName();
    const QString value = view.getSpaceMetaDataValue();
    const bool created = m_Event.getBool(CEvent::Key::AK_MetaCreated);
    const bool deleted = !created && m_Event.getBool(CEvent::Key::AK_MetaDeleted);
    if (!created && !deleted)
        QM_FSDB_EXIT(Success);
    // What the Space would refuse on every retry ends here.
    if (name.isEmpty() || name.size() > kMaxMetaNameLength || (created && value.isEmpty())
        || value.size() > kMaxMetaValueLength) {
        LOG_WARNING << "CSynchronizer::processSetSpaceMetaData" << "event refused: empty or too long name or value"
                    << name.left(kMaxMetaNameLength) << value.size();
        QM_FSDB_EXIT(Skip);
    }
    if (created ? !m_Space->setSpaceMetaData(name, value) : !m_Space->deleteSpaceMetaData(name))
        QM_FSDB_EXIT(Error);
    QM_FSDB_EXIT(Success);
}
