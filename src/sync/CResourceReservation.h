#pragma once

#include <functional>
#include <vector>

#include <QByteArray>

// An exclusive claim of one resource ID, by which the transfer tasks and the
// clean-up keep from deleting a file that another task uses. Never waited for:
// who does not get it skips the resource.
class CResourceReservation
{
public:
    explicit CResourceReservation(const QByteArray& resourceID);
    virtual ~CResourceReservation();
    CResourceReservation(const CResourceReservation&) = delete;
    CResourceReservation& operator=(const CResourceReservation&) = delete;

    bool isConfirmed() const { return m_Confirmed; }
    void release();

    // Whether some holder claims the ID now; only a hint, since the answer
    // may change at once, and asking never claims it (so never makes another
    // task's claim fail).
    static bool isClaimed(const QByteArray& resourceID);

    // Writes the queue rows of claimed files in one transaction (insertRows)
    // and ends the claims just before it is committed. A task may start on
    // those rows the moment they are committed, and one that finds a claim
    // still held gives up for minutes. The transaction's database lock keeps
    // the start-up sweep of orphaned files from meeting the files unclaimed
    // while their rows are not yet there. When insertRows fails the claims
    // stay held and nothing is committed.
    static bool releaseOnCommit(const std::vector<CResourceReservation*>& claims,
                                const std::function<bool()>& insertRows);

private:
    QByteArray m_ResourceID;
    bool m_Confirmed = false;
};
