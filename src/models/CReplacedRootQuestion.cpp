/*
 * Follows the error flags of Spaces and puts the question about a replaced folder to the user, by
 * itself at most once while the flag stays set. onSpaceModified() opens or ends such an episode;
 * while no window is shown, the id waits for onWindowShown(). ask() sends the dialog request with
 * the Space's id as its key, and onChoiceDone() reads the id back from the response and passes the
 * answer to the Space through execAsync().
 */
#include "CReplacedRootQuestion.h"

#include <QCoreApplication>

#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"

CReplacedRootQuestion* CReplacedRootQuestion::instance()
{
    static CReplacedRootQuestion* s_Instance = nullptr;
    if (!s_Instance) {
        s_Instance = new CReplacedRootQuestion;
        // The first caller may be on another thread; the move makes queued slots run on the
        // application's thread.
        if (QCoreApplication::instance())
            s_Instance->moveToThread(QCoreApplication::instance()->thread());
    }
    return s_Instance;
}

CReplacedRootQuestion::CReplacedRootQuestion()
{
    qRegisterMetaType<CChoiceResponse>("CChoiceResponse");
    const bool connected = bool(connect(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified, this,
        &CReplacedRootQuestion::onSpaceModified));
    KX_ASSERT(connected);
}

void CReplacedRootQuestion::ask(uint spaceID, const QString& spaceName)
{
    // Marked as asked before the on-screen check, so a later flag notice in the same episode does
    // not ask again.
    m_Waiting.remove(spaceID);
    m_Asked.insert(spaceID);
    if (m_OnScreen.contains(spaceID))
        return;
    m_OnScreen.insert(spaceID);
    CChoiceRequest request = CChoiceRequest::withCancel(this, SLOT(onChoiceDone(CChoiceResponse)),
        QCoreApplication::translate("CSpaceListModel",
            "The folder of Space %1 was replaced or emptied. Keep the server's files and fetch them again, or "
            "delete them on the server as they are gone here?",
            "SPACEFOLDER")
            .arg(spaceName),
        QVariant(spaceID));
    request.addCustomButton(QCoreApplication::translate("CSpaceListModel", "Keep the Server's Files"),
        CNativeButtonDialog::DefaultRole, KeepServerFiles);
    request.addCustomButton(QCoreApplication::translate("CSpaceListModel", "Delete Them on the Server"),
        CNativeButtonDialog::DestructiveRole, DeleteOnServer);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CReplacedRootQuestion::onSpaceModified(uint spaceID)
{
    // A Space that no longer exists counts as not replaced, so its id leaves both sets.
    const QSharedPointer<CSpace> space = spaceManagerExists() ? spaceManager()->getSpace(spaceID) : QSharedPointer<CSpace>();
    const bool replaced = space && (space->getErrorFlags() & CSpace::EF_RootReplaced);
    if (!replaced) {
        // The episode ended (answered, or the known folder came back).
        m_Asked.remove(spaceID);
        m_Waiting.remove(spaceID);
        return;
    }
    if (m_Asked.contains(spaceID))
        return;
    if (windowShown())
        ask(spaceID, space->getSpaceName());
    else
        m_Waiting.insert(spaceID);
}

void CReplacedRootQuestion::onWindowShown()
{
    // Loops over a copy, because onSpaceModified() changes m_Waiting on the way.
    const QSet<uint> waiting = m_Waiting;
    for (uint spaceID : waiting)
        onSpaceModified(spaceID);
}

void CReplacedRootQuestion::onChoiceDone(CChoiceResponse response)
{
    const quint32 spaceID = response.key().toUInt();
    // Cleared for a cancel too, or ask() would return early for this Space from then on.
    m_OnScreen.remove(spaceID);
    const int id = response.buttonID();
    if (id != KeepServerFiles && id != DeleteOnServer)
        return; // not now: Show Error asks again
    const bool keep = id == KeepServerFiles;
    execAsync(this, [spaceID, keep] {
        // Looked up again by id inside the task; a Space gone by then is skipped without a
        // warning.
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
        if (space && !space->resolveReplacedRoot(keep))
            LOG_WARNING << "the answer for the replaced folder of Space" << space->getSpaceName()
                        << "was not taken: the folder is missing";
    });
}
