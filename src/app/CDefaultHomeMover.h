#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "CPath.h"

// Swaps a parked installation into the default home: when the DISTRIBUTOR file
// names a registration server for which a sub-folder of the default home holds
// an installation, the current occupant is parked in a sub-folder named after
// its own registration server and the parked one is moved in.
//
// Every move is a rename within one file system. Before the first rename a
// journal in the default home records what is about to move; a start that
// finds the journal (the previous run died half-way) moves everything back
// before anything else happens, so the homes are never left mixed.
class CDefaultHomeMover
{
public:
    CDefaultHomeMover(const CPath& defaultHome, const QString& wantedRegServer);

    // The whole operation; every outcome is reported in the log only.
    void run();
    // Undoes a move that a previous run left unfinished; true when no journal
    // remains.
    bool recover();

    // The entries of a home that move, in the order of moving and undoing.
    static QStringList movedEntries();
    static QString journalFileName();
    // Makes the settings bring the wanted installation into the default home
    // through this class.
    static void registerHook();

private:
    enum class EPhase { eParking = 1, eMovingIn = 2 };

    bool writeJournal(EPhase phase, const CPath& alternative, const CPath& parking, const QStringList& parked,
        const QStringList& incoming) const;
    bool removeJournal() const;
    bool move(const CPath& from, const CPath& to);
    // Moves names back from one folder into another; false when one failed.
    bool moveBack(const QStringList& names, const CPath& from, const CPath& to, const char* failureText);
    void undo(const CPath& alternative, const CPath& parking, const QStringList& parked, const QStringList& incoming);
    static CPath child(const CPath& folder, const QString& name);

    CPath m_DefaultHome;
    QString m_WantedRegServer;
    int m_Steps = 0;

private:
    // What only tests change, through CTestSeam (tests/common/QmTestSeams.h).
    friend class CTestSeam;
    // Called after each rename with the number of renames so far (tests stop
    // the process there).
    static void setStepHook(const std::function<void(int)>& hook);
};
