#include "CAddressListModel.h"

#include "CSwitchBoard.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "kernel/CAssertText.h"
#include "models/CAddressModelDataFetcher.h"
#include "models/CModelCallback.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"

CAddressListModel::CAddressListModel(SortSettingsID sortSettingsID, const QString& scope, QObject* parent)
    : CDataListModel(scope, makeRoleNames(staticMetaObject, scope), onFetcherThread(new CAddressModelDataFetcher),
        AlphabeticalAsc, sortSettingsID, parent)
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    const bool connected
        = connect(hub, &CSwitchBoard::doUserAdded, this, qOverload<>(&CDataListModel::refreshThrottled))
        && connect(hub, &CSwitchBoard::doUserRemoved, this, qOverload<>(&CDataListModel::refreshThrottled))
        && connect(hub, &CSwitchBoard::doProfileChanged, this, qOverload<>(&CDataListModel::refreshThrottled))
        && connect(hub, &CSwitchBoard::doAddressAdded, this, qOverload<>(&CDataListModel::refreshThrottled))
        && connect(hub, &CSwitchBoard::doAddressUpdated, this, qOverload<>(&CDataListModel::refreshThrottled))
        && connect(hub, &CSwitchBoard::doSpaceAdded, this, qOverload<>(&CDataListModel::refreshThrottled))
        && connect(hub, &CSwitchBoard::doSpaceDeleted, this, qOverload<>(&CDataListModel::refreshThrottled))
        && connect(hub, &CSwitchBoard::doSpaceDeletedOnServer, this, qOverload<>(&CDataListModel::refreshThrottled))
        && connect(hub, &CSwitchBoard::doSpaceModified, this, qOverload<>(&CDataListModel::refreshThrottled));
    KX_ASSERT_TEXT(connected, "connect_result");
}

void CAddressListModel::filterBySearchString(const QString& searchString)
{
    m_Filter = makeSearchFilter(QList<int> {DisplayName, Email, UserName, Initials}, searchString);
    applyFilter();
}

void CAddressListModel::hideAddress(const CModelData& item)
{
    if (!item.value(CanBeHidden).toBool()) {
        KX_ASSERT_TEXT(false, "item[CanBeHidden].toBool()");
        return;
    }
    const quint32 addressID = item.value(AddressID).toUInt();
    const CModelCallback<CAddressListModel> back(this);
    execAsync(this, [back, addressID] {
        userManager()->setAddressFlag(addressID, CUserAddress::A_Invisible);
        back.post([](CAddressListModel* model) { model->refresh(); });
    });
}

void CAddressListModel::selectionDone(const CModelDataList& selection)
{
    if (selection.isEmpty())
        return;
    CChoiceRequest request = CChoiceRequest::withCancel(
        this, QByteArrayLiteral("1onSelectionChoiceDone(CChoiceResponse)"), QString(), QVariant::fromValue(selection));
    request.addStandardButton(CNativeButtonDialog::Remove, ChoiceHide);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CAddressListModel::onSelectionChoiceDone(CChoiceResponse response)
{
    if (response.buttonID() <= 0)
        return;
    if (response.buttonID() != ChoiceHide) {
        KX_ASSERT_TEXT(false, "(response.buttonID() == ChoiceHide)");
        return;
    }
    const QVariant key = response.key();
    if (key.isNull() || !key.isValid() || !key.canConvert<CModelDataList>()) {
        KX_ASSERT_TEXT(false,
            "!response.key().isNull() && response.key().isValid() && response.key().canConvert<CModelDataList>()");
        return;
    }
    for (const CModelData& item : key.value<CModelDataList>())
        hideAddress(item);
}

int CAddressListModel::sortRole() const
{
    return m_SortType == AlphabeticalAsc || m_SortType == AlphabeticalDesc ? DisplayName : AddressID;
}

bool CAddressListModel::sortsAsText(const QString& roleName) const
{
    static const QStringList names {
        QStringLiteral("DisplayName"), QStringLiteral("Initials"), QStringLiteral("UserName"), QStringLiteral("Email")};
    return names.contains(roleName);
}

bool CAddressListModel::sortsAsText(int role) const
{
    return role == DisplayName || role == Initials || role == UserName || role == Email;
}
