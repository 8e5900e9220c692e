#pragma once

// An action that must follow a write: registered with the open transaction,
// run on the committing thread after the outermost commit (once the database
// lock is released), deleted unrun by a rollback.
class CDBCommitTrigger
{
public:
    CDBCommitTrigger() = default;
    virtual ~CDBCommitTrigger();
    CDBCommitTrigger(const CDBCommitTrigger&) = delete;
    CDBCommitTrigger& operator=(const CDBCommitTrigger&) = delete;

    virtual void run() = 0;
    virtual bool isValid() const = 0;
    // Whether another trigger would do the same thing (registered once).
    virtual bool equals(const CDBCommitTrigger& other) const = 0;

    // Hands the trigger (ownership passes) to the open transaction of the
    // calling thread; false (and the trigger deleted) when it is missing,
    // invalid or no transaction is open.
    static bool addToCurrentTransaction(CDBCommitTrigger* trigger);
    // Whether the calling thread has a transaction open, to which a trigger
    // would go.
    static bool transactionOpen();
};
