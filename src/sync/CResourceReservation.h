#pragma once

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

private:
    QByteArray m_ResourceID;
    bool m_Confirmed = false;
};
