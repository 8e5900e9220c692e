/*
 * Presents a transfer list and an activity list as two sections of one model. Reads, writes,
 * sorting and clicks are passed on to the activity list, whose signals are sent on as this
 * object's own. Refreshes go to both lists, the transfers first. The one piece of state kept here
 * is the last known number of transfer rows, which tells a shrinking transfer list from a growing
 * one and so decides when the activities are fetched again.
 */
#include "CTransferActivityListModel.h"

#include "CAssertText.h"

// The two models must be listed in the order of SectionIndex: the getters below pick them by
// position and cast without a check.
CTransferActivityListModel::CTransferActivityListModel(int sortSettingsID, QObject* parent)
    : CSectionListModel({new CTransferListModel(sortSettingsID, QStringLiteral("transfer")),
                         new CActivityListModel(sortSettingsID, QStringLiteral("activity"))},
                        parent)
{
    using A = CActivityListModel;
    using S = CTransferActivityListModel;
    using T = CTransferListModel;
    A* activities = activityListModel();
    bool ok = connect(activities, &A::timerRunningChanged, this, &S::timerRunningChanged);
    // With &= each connect is made even if an earlier one failed, and a single failure is enough
    // to leave ok false for the assertion at the end.
    ok &= bool(connect(activities, &A::newActivitiesCountChanged, this, &S::newActivitiesCountChanged));
    ok &= bool(connect(activities, &A::minActivityViewDateTimeChanged, this, &S::minActivityViewDateTimeChanged));
    ok &= bool(connect(activities, &A::showUser, this, &S::showUser));
    ok &= bool(connect(activities, &A::showSpaceComment, this, &S::showSpaceComment));
    ok &= bool(connect(activities, &A::showFileVersionComment, this, &S::showFileVersionComment));
    ok &= bool(connect(activities, &A::showFileVersion, this, &S::showFileVersion));
    ok &= bool(connect(activities, &A::showFileVersionInformation, this, &S::showFileVersionInformation));
    ok &= bool(connect(activities, &A::sortTypeChanged, this, &S::sortTypeChanged));
    // A transfer that leaves the list has finished: its new versions are
    // activities now, counted at once rather than at the next timer tick.
    T* transfers = transferListModel();
    ok &= bool(connect(transfers, &QAbstractItemModel::rowsRemoved, this, &S::onTransfersChanged));
    ok &= bool(connect(transfers, &QAbstractItemModel::rowsInserted, this, &S::onTransfersChanged));
    ok &= bool(connect(transfers, &QAbstractItemModel::modelReset, this, &S::onTransfersChanged));
    KX_ASSERT_TEXT(ok, "connect_result");
}

// Compares the row count with the one of the previous call. Going from 3 rows to 1 fetches the
// activities again; going from 1 to 2 only records the new count. Insertions and resets must be
// followed too, or a later removal would be measured against an outdated count.
void CTransferActivityListModel::onTransfersChanged()
{
    const int rows = transferListModel()->rowCount();
    const bool finished = rows < m_TransferRows;
    // Stored on each call, whether or not rows were lost, so the next signal is compared with the
    // present state.
    m_TransferRows = rows;
    // In the scope the feed shows now: all Spaces, or the one it follows.
    if (finished)
        activityListModel()->refreshThrottled();
}

CTransferListModel* CTransferActivityListModel::transferListModel() const
{
    // The static cast holds because the constructor placed a CTransferListModel at this index;
    // changing the section order breaks it silently.
    return static_cast<CTransferListModel*>(m_SectionModels.at(TransferIndex));
}

CActivityListModel* CTransferActivityListModel::activityListModel() const
{
    return static_cast<CActivityListModel*>(m_SectionModels.at(ActivityIndex));
}

bool CTransferActivityListModel::timerRunning() const
{
    return activityListModel()->timerRunning();
}

uint CTransferActivityListModel::newActivitiesCount() const
{
    return activityListModel()->newActivitiesCount();
}

QDateTime CTransferActivityListModel::minActivityViewDateTime() const
{
    return activityListModel()->minActivityViewDateTime();
}

void CTransferActivityListModel::setMinActivityViewDateTime(const QDateTime& dt)
{
    activityListModel()->setMinActivityViewDateTime(dt);
}

CAbstractListModel::SortType CTransferActivityListModel::sortType() const
{
    return activityListModel()->sortType();
}

void CTransferActivityListModel::sort(CAbstractListModel::SortType sortType, bool updateSortSettings)
{
    activityListModel()->sort(sortType, updateSortSettings);
}

void CTransferActivityListModel::updateLastViewTime()
{
    activityListModel()->updateLastViewTime();
}

QDateTime CTransferActivityListModel::maxActivityViewDateTime() const
{
    return activityListModel()->maxActivityViewDateTime();
}

void CTransferActivityListModel::activityClicked(const CModelData& item, const QVariantMap& detail)
{
    activityListModel()->activityClicked(item, detail);
}

void CTransferActivityListModel::refreshGlobal(bool userRequested)
{
    transferListModel()->refresh();
    activityListModel()->refreshGlobal(userRequested);
}

void CTransferActivityListModel::refreshSpace(uint spaceID)
{
    // The ID travels as a uint in the variant, and the transfer list and its fetcher read it back
    // with toUInt().
    transferListModel()->refresh(QVariant::fromValue(spaceID));
    activityListModel()->refreshSpace(spaceID);
}

void CTransferActivityListModel::refreshThrottledGlobal(bool userRequested)
{
    transferListModel()->refreshThrottled();
    activityListModel()->refreshThrottledGlobal(userRequested);
}

void CTransferActivityListModel::refreshThrottledSpace(uint spaceID)
{
    transferListModel()->refreshThrottled(QVariant::fromValue(spaceID));
    activityListModel()->refreshThrottledSpace(spaceID);
}
