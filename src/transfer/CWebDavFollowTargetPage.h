#pragma once

#include "transfer/CWebDavSteps.h"

// Runs before a message's MOVE onto a target that the end-of-log search moved
// on. Other devices wait only for the temporary files in the page of a
// message name and the page before it (CWebDavPendingMovesStage), so a
// temporary file left two or more pages back would be invisible to them: its
// MOVE could replace their message after they checked it. When the target
// (index 1) lies more than one page after the temporary file (index 0), the
// file is first moved, under its own unique name, into the target's page, and
// index 0 follows it. Otherwise the step passes at once.
// A failed move leaves the file in either place: index 0 then names the new
// place and index 2 the old one, so that the upload removes both and puts the
// message again beside its target.
class CWebDavFollowTargetPage : public CWebDavStep
{
    Q_OBJECT
public:
    static constexpr int kLeftBehindIndex = 2;

    CWebDavFollowTargetPage(
        std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, CWebDavJob* job, QState* parent);

    // The temporary file's path in the target's page; false when it may stay
    // where it is (same page, the page before, or paths that are no message
    // paths).
    static bool followingPath(const CTransferPath& temp, const CTransferPath& target, CTransferPath* moved);

    // The temporary files moved in this process (tests read it).
    int moves() const { return m_Moves; }

protected:
    void start() override;
    void handleFinished(bool error) override;

private:
    CTransferPath m_Destination;
    int m_Moves = 0;
};
