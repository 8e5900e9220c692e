#pragma once

#include <QHash>
#include <QSet>
#include <QTimer>

#include "transfer/CDAVListing.h"
#include "transfer/CWebDavSteps.h"

// Lists one page collection of the log near the target message (index 1) and
// adds the temporary message files in it to a set: uploads of other devices
// whose MOVE may still be on its way. pagesBack 0 lists the target's page, 1
// the page before it (an upload whose own page was full moves from there onto
// a later page); a page before page 0 lists nothing. Given a table of tags,
// it also notes each message file's entity tag and length there.
class CWebDavListPendingMoves : public CWebDavStep
{
    Q_OBJECT
public:
    CWebDavListPendingMoves(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, CWebDavJob* job,
        int pagesBack, QSet<QString>* found, QState* parent,
        QHash<QString, CDAVListing::CListedEntry>* tags = nullptr);

protected:
    CTransferUrl getUrl() const override;
    void start() override;
    void handleFinished(bool error) override;

private:
    // The listed collection; false when there is none to list.
    bool pagePath(CTransferPath* page) const;

    int m_PagesBack;
    QSet<QString>* m_Found;
    QHash<QString, CDAVListing::CListedEntry>* m_Tags;
};

// Runs between a message's MOVE and its verification. A WebDAV server checks
// that a MOVE's destination is free before it renames, and the rename
// replaces: a MOVE of another device that passed its check before this
// message's rename can still replace this message after it was read back.
// Until its rename, such a MOVE's temporary file stays in the page collection
// it was uploaded to. So the stage lists the target's page and the page before
// it and waits, with growing pauses, until none of the temporary files seen in
// the first listing is left; the verification that follows then reads what
// stays on the name. Temporary files that never go (a device that stopped
// half-way) end the wait after kMaxListings rounds, with a warning.
// Every outcome leads on to the verification: the message has been moved,
// and failing the upload here would append it twice.
// With eWithTags (a log read) the target's page is listed with the entity
// tags and lengths of its message files; those of the last listing, taken
// once the wait is over, tell which messages read before may have changed.
class CWebDavPendingMovesStage : public CWebDavStage
{
    Q_OBJECT
public:
    enum EListing { eNamesOnly, eWithTags };
    static constexpr int kFirstPauseMs = 10;
    static constexpr int kMaxListings = 9;

    CWebDavPendingMovesStage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, CWebDavJob* job,
        QState* parent, EListing listing = eNamesOnly);

    // The listings of the last run.
    int listings() const { return m_Listings; }
    // The message files of the target's page in the last listing, by name.
    const QHash<QString, CDAVListing::CListedEntry>& listedTags() const { return m_Tags; }
    // Whether the last run ended with every upload it saw gone (not given up,
    // not failed).
    bool settledCleanly() const { return m_Clean; }
    // Of the last listing, the message files that a listing of the page
    // before the first round already showed: any move that could still
    // replace one of them had its temporary file there when the first round
    // listed, and was waited for, so they hold what stays.
    QHash<QString, CDAVListing::CListedEntry> settledTags() const;

signals:
    void settled();
    void pending();

protected:
    void onEntry(QEvent* event) override;
    void onExit(QEvent* event) override;

private slots:
    void onListed();
    void onWaiting();

private:
    QSet<QString> m_Found;
    QSet<QString> m_Pending;
    QHash<QString, CDAVListing::CListedEntry> m_Tags;
    // With tags: a listing of the target's page before the first round; the
    // message files it shows were renamed before that round's listings.
    QSet<QString> m_EarlyFound;
    QHash<QString, CDAVListing::CListedEntry> m_EarlyTags;
    QSet<QString> m_FirstNames;
    bool m_Clean = false;
    int m_Listings = 0;
    QTimer m_Timer;
};
