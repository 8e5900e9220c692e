/*
 * Turns expired trash entries of a Space into one group of delete events, reports that group's
 * state and cancels its items. The items that buildFinalDeleteEvents() hands out as variants are
 * what withdrawItems() unpacks again.
 */
#include "sync/CTrashPurger.h"

#include "core/CSpace.h"
#include "sync/CGenerateEvent.h"
#include "sync/CGuiEventManager.h"

void CTrashPurger::registerHook()
{
    // The hook keeps a plain pointer, so the object must outlive this call; being static, it does.
    static CTrashPurger s_Purger;
    ITrashPurger::setHook(&s_Purger);
}

bool CTrashPurger::buildFinalDeleteEvents(CSpace& space, const QDateTime& cutOff, QByteArray* groupID,
                                          QVariantMap* items)
{
    CGenerateEvent generator;
    generator.deleteTrashedBefore(space.getSpaceID(), cutOff);
    // A conflict with a pending action: the next check tries again.
    if (generator.hasLockConflict() || generator.items().isEmpty())
        return false;
    *groupID = generator.getGroupGlobalID();
    const QMap<quint32, CGenerateEvent::EventItem> committed = generator.commit();
    items->clear();
    for (auto it = committed.cbegin(); it != committed.cend(); ++it)
        items->insert(QString::number(it.key()), QVariant::fromValue(it.value()));
    return !committed.isEmpty();
}

int CTrashPurger::groupState(CSpace& space, const QByteArray& groupID)
{
    switch (CGuiEventManager::ofSpace(space.getSpaceID())->groupState(groupID)) {
    case CGuiEventManager::eGroupOpen: return eGroupOpen;
    case CGuiEventManager::eGroupSucceeded: return eGroupSucceeded;
    case CGuiEventManager::eGroupFailed: return eGroupFailed;
    default: return eGroupUnknown;
    }
}

void CTrashPurger::withdrawItems(CSpace&, const QVariantMap& items)
{
    // Only the values count. The text keys sort "10" before "9", so the list need not follow
    // numeric order.
    QList<CGenerateEvent::EventItem> list;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (it.value().canConvert<CGenerateEvent::EventItem>())
            list << it.value().value<CGenerateEvent::EventItem>();
    }
    CGenerateEvent::cancelItems(list);
}
