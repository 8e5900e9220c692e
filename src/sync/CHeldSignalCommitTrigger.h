#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

#include "db/CDBCommitTrigger.h"

// A change signal held back until the transaction that made the change has
// committed; a rollback drops it unsent, so nobody hears of rows that do not
// exist. The emission runs only while its sender still exists.
class CHeldSignalCommitTrigger : public CDBCommitTrigger
{
public:
    CHeldSignalCommitTrigger(QObject* sender, std::function<void()> emission);

    void run() override;
    bool isValid() const override { return !m_Sender.isNull() && bool(m_Emission); }
    // Every signal is sent, in the order it was held.
    bool equals(const CDBCommitTrigger& other) const override { return &other == this; }

private:
    QPointer<QObject> m_Sender;
    std::function<void()> m_Emission;
};
