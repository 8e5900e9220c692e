#pragma once

// The transfer list of one Space, as the activity screens show it, watched
// while the hosting test server holds a transfer back: what its row said and
// how far it had come, read before the server lets the transfer finish.

#include <QSignalSpy>

#include "../models/ListModelTestUtil.h"
#include "QmLogPageServer.h"
#include "QmTestUtil.h"
#include "models/CTransferListModel.h"

class TransferRowWatch
{
public:
    explicit TransferRowWatch(quint32 spaceID)
    {
        QSignalSpy fetched(&m_Model, &CDataListModel::dataFetched);
        m_Model.refresh(QVariant::fromValue(uint(spaceID)));
        EXPECT_TRUE(qmWaitFor([&] { return !fetched.isEmpty(); }));
    }

    // Waits until the server holds one answer and the list shows its row
    // with a known progress (above zero when some bytes must have come),
    // notes them, then releases the server in any case (the worker's run
    // must end).
    void whileHeld(QmLogPageServer& server, bool bytesCame)
    {
        held = qmWaitFor([&] { return server.heldCount() == 1; });
        shown = held && qmWaitFor([&] { return m_Model.rowCount() == 1 && (bytesCame ? progress() > 0.0 : progress() >= 0.0); });
        if (m_Model.rowCount() == 1) {
            message = m_Model.getModelData(0).value(CTransferListModel::Message).toString();
            reported = progress();
        }
        server.releaseHeld();
    }

    // Whether the row went once the transfer ended.
    bool rowGoes() { return qmWaitFor([&] { return m_Model.rowCount() == 0; }); }

    bool held = false;
    bool shown = false;
    QString message;
    double reported = -1.0;

private:
    // The lists fetch once the login has finished.
    CLoginGate m_Login;

    double progress() const
    {
        return m_Model.getModelData(0).value(CTransferListModel::TransferProgress).toDouble();
    }

    CTransferListModel m_Model {CTransferListModel::SSID_None, QStringLiteral("transfer")};
};
