// The Space list itself: rows, grouping, search, the unread archived
// Spaces, and the helpers every Space action shares.
#include "CSpaceListModel.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QQmlEngine>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "models/CAlertRequest.h"
#include "models/CFileListModel.h"
#include "models/CModelDataFetcherController.h"
#include "models/CModelRowOrder.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"
#include "models/CSpaceModelDataFetcher.h"
#include "models/CSpaceModelKey.h"

namespace {
// The fetcher gets no parent, since Qt refuses to move an object with a parent to another thread.
// Nothing else here owns it, so its deletion hangs on the thread's finished signal; without that
// connection it would outlive the thread.
CSpaceModelDataFetcher* makeSpaceFetcher()
{
    auto* fetcher = new CSpaceModelDataFetcher();
    QThread* thread = CModelDataFetcherController::instance()->fetcherThread();
    fetcher->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, fetcher, &QObject::deleteLater);
    return fetcher;
}

void registerSpaceListTypes()
{
    // A static initialised by a lambda runs its body once, however many Space lists are
    // constructed, and C++ makes that first run thread-safe.
    static const bool registered = [] {
        qRegisterMetaType<SpaceFilterData>("SpaceFilterData");
        qRegisterMetaType<CSpaceListModel::RestoreData>("CSpaceListModel::RestoreData");
        qRegisterMetaType<CSpaceListModel::DeleteOptions>("CSpaceListModel::DeleteOptions");
        qRegisterMetaType<CSpaceListModel::MoveData>("CSpaceListModel::MoveData");
        qRegisterMetaType<CSpaceListModel::UpdateSpacePathData>("CSpaceListModel::UpdateSpacePathData");
        qRegisterMetaType<CChoiceResponse>("CChoiceResponse");
        // Keys compare by value, so a fetch result finds its model's key.
        QMetaType::registerEqualsComparator<SpaceFilterData>();
        return true;
    }();
    Q_UNUSED(registered)
}

SpaceFilterData filterData(const QVariant& key)
{
    // A key of another type reads as filters 0 and address ID 0, so every flag test on it fails
    // quietly. Code that must tell a wrong key from an empty filter has to check the key itself,
    // as createChildModel() does.
    return key.canConvert<SpaceFilterData>() ? key.value<SpaceFilterData>() : SpaceFilterData();
}

} // namespace

// The comma expression registers the meta types before the role names are built. It sits in the
// initialiser list because the base is constructed before the constructor body runs.
// m_HasTrashedPaths is fixed here, whereas spaceFilters() reads the current key on each call.
CSpaceListModel::CSpaceListModel(SpaceFilters filters, int sortSettingsID, const QString& rolePrefix, QObject* parent)
    : CDataListModel(rolePrefix, (registerSpaceListTypes(), makeRoleNames(staticMetaObject, rolePrefix)), makeSpaceFetcher(),
                     AlphabeticalAsc, sortSettingsID, parent,
                     QVariant::fromValue(SpaceFilterData{quint32(filters), 0}))
    , m_HasTrashedPaths(filters.testFlag(HasTrashedPaths))
{
    connectHub();
}

CSpaceListModel::~CSpaceListModel() = default;

void CSpaceListModel::connectHub()
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool ok = connect(hub, &CSwitchBoard::doNewActivities, this, &CSpaceListModel::onNewActivities);
    KX_ASSERT_TEXT(ok, "connect_result");
    // The lambda is generic because the hub's signals are different member pointers. The slot
    // overload without parameters is chosen, so whatever a signal carries is dropped and the whole
    // list is fetched again, throttled, instead of one row being patched.
    const auto refreshOn = [this, hub](auto signal) {
        const bool connected = connect(hub, signal, this, qOverload<>(&CDataListModel::refreshThrottled));
        KX_ASSERT_TEXT(connected, "connect_result");
    };
    refreshOn(&CSwitchBoard::doSpaceAdded);
    refreshOn(&CSwitchBoard::doSpaceDeleted);
    refreshOn(&CSwitchBoard::doSpaceDeletedOnServer);
    refreshOn(&CSwitchBoard::doSpaceModified);
    refreshOn(&CSwitchBoard::doUserModified);
}

CSpaceListModel::SpaceFilters CSpaceListModel::spaceFilters() const
{
    return SpaceFilters(int(filterData(key()).filters));
}

quint32 CSpaceListModel::addressID() const
{
    return filterData(key()).addressID;
}

QVariant CSpaceListModel::data(const QModelIndex& index, int role) const
{
    // Section is computed from Type and not stored in the row. Type 1 gives the enum key
    // "InactiveSpace"; a type without a key, say 7, gives the text "7"; a row without a type gives
    // an invalid value.
    if (role != Section)
        return CDataListModel::data(index, role);
    const QVariant type = CDataListModel::data(index, Type);
    if (!type.isValid())
        return QVariant();
    const char* name = QMetaEnum::fromType<SpaceType>().valueToKey(type.toInt());
    return name ? QString::fromLatin1(name) : QString::number(type.toInt());
}

// Both directions of a sort type share one role, so the direction has to be taken from m_SortType
// separately.
int CSpaceListModel::sortRole() const
{
    switch (m_SortType) {
    case AlphabeticalAsc:
    case AlphabeticalDesc:
        return Name;
    case NumericalAsc:
    case NumericalDesc:
        return RecentActivityTimeDouble;
    default:
        return Invalid;
    }
}

// The same three roles are listed by name here and by number in the overload below. A text role
// added to one belongs in the other too, or the two would disagree about how it sorts.
bool CSpaceListModel::sortsAsText(const QString& roleName) const
{
    return roleName == QLatin1String("Name") || roleName == QLatin1String("SubTitle")
        || roleName == QLatin1String("OwnerDisplayName");
}

bool CSpaceListModel::sortsAsText(int role) const
{
    return role == Name || role == SubTitle || role == OwnerDisplayName;
}

int CSpaceListModel::sortGroup(const CModelData& row)
{
    // The default of -1 matters: a missing Type would otherwise convert to 0, which is
    // ActiveSpace, and the row would land among the active Spaces instead of in group 3.
    const int type = row.value(Type, -1).toInt();
    if (type == ActiveSpace || type == InactiveSpace || type == ArchivedSpace)
        return type;
    return 3;
}

// The group is compared before the direction is considered, so a descending sort reverses rows
// inside a group but leaves active before inactive before archived. This order must match the one
// dataSort() builds, or rows placed by comparison would not fit a sorted list.
bool CSpaceListModel::rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending) const
{
    if (spaceFilters().testFlag(InactiveSpaces)) {
        const int ga = sortGroup(a);
        const int gb = sortGroup(b);
        if (ga != gb)
            return ga < gb;
    }
    return CDataListModel::rowPrecedes(a, b, sortRole, descending);
}

bool CSpaceListModel::isSameRow(const CModelData& a, const CModelData& b, int sortRole) const
{
    // A Space that turned inactive keeps its name but changes its group.
    if (spaceFilters().testFlag(InactiveSpaces) && sortGroup(a) != sortGroup(b))
        return false;
    return CDataListModel::isSameRow(a, b, sortRole);
}

void CSpaceListModel::dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const
{
    if (!spaceFilters().testFlag(InactiveSpaces)) {
        CDataListModel::dataSort(data, sortRole, order);
        return;
    }
    // Four lists cover the values 0 to 3 that sortGroup() returns, and the index is not checked
    // again. Rows of types 1, 0, 5, 2 come out as 0, 1, 2, 5, with the base order applied within
    // each list. The number in a pair travels with its row.
    QList<QPair<CModelData, int>> groups[4];
    for (const auto& pair : qAsConst(data)) {
        const int group = sortGroup(pair.first);
        if (group == 3)
            LOG_WARNING << "a Space row of unknown type" << pair.first.value(Type) << "sorts last";
        groups[group].append(pair);
    }
    data.clear();
    for (auto& group : groups) {
        CDataListModel::dataSort(group, sortRole, order);
        data.append(group);
    }
}

void CSpaceListModel::dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const
{
    // The base turns the rows into pairs and sorts them with the grouped sort.
    CDataListModel::dataSort(data, sortRole, order);
}

void CSpaceListModel::applyFilter()
{
    // A search filter of the file sections finds no Space.
    if (m_SearchFilter != 0) {
        // An empty list is merged into the shown rows and the base filter is skipped, so the
        // search text plays no part while such a filter is set. m_Data is left alone, and the
        // Spaces can return once the filter is 0 again.
        mergeRows(m_FilteredIDLookup, m_FilteredData, CModelDataList(), true);
        return;
    }
    CDataListModel::applyFilter();
}

void CSpaceListModel::onStartSearch()
{
    filter(Name, m_SearchString);
}

// The unread IDs are rebuilt from m_FilteredData, so the base must have taken in the result first,
// and rows hidden by a search are not counted. If the base rejects the result, the old IDs stay.
bool CSpaceListModel::onNewData(const CFetchResult& fetchResult)
{
    if (!CDataListModel::onNewData(fetchResult))
        return false;
    if (!spaceFilters().testFlag(InactiveSpaces))
        return true;
    const int before = m_UnreadIDs.size();
    m_UnreadIDs.clear();
    bool complete = true;
    for (const CModelData& row : qAsConst(m_FilteredData)) {
        if (!row.value(Unread).toBool())
            continue;
        bool ok = false;
        const quint32 id = row.value(ID).toUInt(&ok);
        // An ID that is not a number ends the scan. The IDs gathered before it are kept and
        // counted, but the caller gets false.
        if (!ok) {
            KX_ASSERT_TEXT(false, "ok");
            complete = false;
            break;
        }
        m_UnreadIDs.append(id);
    }
    // The signal follows the count alone: if one Space is read while another becomes unread, the
    // IDs change without a signal.
    if (m_UnreadIDs.size() != before)
        emit unreadArchivedSpacesCountChanged(uint(m_UnreadIDs.size()));
    return complete;
}

void CSpaceListModel::onNewActivities(uint spaceID)
{
    Q_UNUSED(spaceID)
    const SpaceFilters filters = spaceFilters();
    // Activity refreshes lists of active or inactive Spaces, but not one with HasTrashedPaths.
    // Filters 3 (1 + 2) refresh, 5 (1 + 4) and 0 do not.
    if ((filters & (ActiveSpaces | InactiveSpaces)) && !filters.testFlag(HasTrashedPaths))
        refreshThrottled();
}

void CSpaceListModel::markAsRead()
{
    // The worker gets copies of the IDs and of the flag, since onNewData() may rebuild m_UnreadIDs
    // while it runs.
    const QList<quint32> ids = m_UnreadIDs;
    if (ids.isEmpty())
        return;
    const bool inactive = spaceFilters().testFlag(InactiveSpaces);
    execAsync(this, [ids, inactive] {
        if (!inactive) {
            KX_ASSERT_TEXT(false, "spaceFilters.testFlag(InactiveSpaces)");
            return;
        }
        for (const quint32 id : ids) {
            const QSharedPointer<CSpace> space = spaceManager()->getSpace(id, 0, __FILE__, __LINE__);
            // A Space that no longer exists is skipped. Clearing bit 0x2 keeps the other flags, so
            // 0x7 becomes 0x5.
            if (space)
                space->setFlags(space->getFlags() & ~0x2);
        }
    });
}

QObject* CSpaceListModel::createChildModel(uint id)
{
    const CModelData space = getModelDataByIDRole(QVariant::fromValue(id));
    // The presence of Name serves as the test that a row was found for the ID.
    if (!space.contains(Name)) {
        KX_ASSERT_TEXT(false, "space.contains(CSpaceListModel::Name)");
        return nullptr;
    }
    // spaceFilters() would turn a wrong key into 0 without a word, so the type is checked before
    // the filters go into the child's key.
    if (!key().canConvert<SpaceFilterData>()) {
        KX_ASSERT_TEXT(false, "key().canConvert<SpaceFilterData>()");
        return nullptr;
    }
    const QString name = space.value(Name).toString();
    const SpaceFilters filters = spaceFilters();
    auto* child = new CFileListModel(space.value(RootFileId).toUInt(), name, name, name,
                                     SpaceType(space.value(Type).toInt()), m_HasTrashedPaths, filters,
                                     m_SortSettingsID, QStringLiteral("file"));
    // The child starts fetching at the Space's root folder before it is returned, with the same
    // filters as this list.
    child->refresh(CSpaceModelKey(id, CPath(QStringLiteral("/")), m_HasTrashedPaths, int(filters), 0, QString())
                       .toVariant());
    // The child has no parent, so the QML engine is made its owner and frees it once no script
    // refers to it.
    QQmlEngine::setObjectOwnership(child, QQmlEngine::JavaScriptOwnership);
    return child;
}

bool CSpaceListModel::isExistingFolder(const QString& pathAndName) const
{
    // The absolute test comes first because QFileInfo would resolve a relative path against the
    // working directory and could find an unrelated folder.
    return CPath::isAbsolutePath(pathAndName) && QFileInfo(pathAndName).isDir();
}

bool CSpaceListModel::isActiveOrUnpurgingPhase(int phase)
{
    // Negative phases are excluded before the cast, which would turn -1 into 4294967295.
    return phase >= 0 && CSpace::isFilePhase(quint32(phase));
}

bool CSpaceListModel::isActivePhase(int phase)
{
    return phase >= 0 && CSpace::isActivePhase(quint32(phase));
}

bool CSpaceListModel::isLeavingOrDeletePhase(int phase)
{
    // The listed phases are the exceptions and everything else counts as leaving or deleting. So 7
    // gives false, while 8, 25 and also -1 give true, unlike the two tests above, which answer
    // false for negative values.
    return !((phase >= 0 && phase <= 7) || phase == 23 || phase == 24 || phase == 26 || phase == 28 || phase == 29);
}

void CSpaceListModel::refreshByAddressID(uint addressID)
{
    KX_ASSERT_TEXT(!key().isNull() && key().isValid() && key().canConvert<SpaceFilterData>(),
                   "!key().isNull() && key().isValid() && key().canConvert<SpaceFilterData>()");
    SpaceFilterData data = filterData(key());
    // Just the address changes and the filters are carried over. The new key must be set before
    // the refresh, which fetches for it.
    data.addressID = addressID;
    setKey(QVariant::fromValue(data));
    refresh(key());
}

// ---- Helpers of the actions ---------------------------------------------------

void CSpaceListModel::setRowValue(quint32 spaceID, int role, const QVariant& value)
{
    setRowValues(spaceID, {{role, value}});
}

void CSpaceListModel::setRowValues(quint32 spaceID, const QMap<int, QVariant>& values)
{
    const QVariant id = QVariant::fromValue(uint(spaceID));
    // The kept row too, so that the next filter or merge starts from it.
    const auto kept = m_IDRoleLookup.constFind(id);
    // The kept row and the shown row are written separately. A Space hidden by a filter has no
    // valid index below, so its new values reach m_Data alone and show when the filter lets it
    // through. The range check guards against a lookup entry that does not fit m_Data.
    if (kept != m_IDRoleLookup.cend() && kept.value() >= 0 && kept.value() < m_Data.size()) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            m_Data[kept.value()].insert(it.key(), it.value());
    }
    const QModelIndex index = getIndexByIDRole(id);
    if (!index.isValid())
        return;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        setData(index, it.value(), it.key());
}

void CSpaceListModel::postRowValues(const CModelCallback<CSpaceListModel>& back, quint32 spaceID,
                                    const QMap<int, QVariant>& values)
{
    back.post([spaceID, values](CSpaceListModel* self) { self->setRowValues(spaceID, values); });
}

CChoiceRequest CSpaceListModel::makeChoice(const QString& title, const QVariant& userData, const char* member) const
{
    CChoiceRequest request = unaddressedChoice(title, userData, member);
    request.setReceiver(const_cast<CSpaceListModel*>(this));
    return request;
}

CChoiceRequest CSpaceListModel::unaddressedChoice(const QString& title, const QVariant& userData, const char* member)
{
    CChoiceRequest request;
    request.setTitle(title);
    request.setKey(userData);
    // Callers pass the slot as text in the form Qt's SLOT() macro produces, a leading 1 and then
    // the signature. The compiler does not check it, so renaming a slot means changing these
    // strings too.
    request.setMember(member);
    return request;
}

void CSpaceListModel::postChoice(const CModelCallback<CSpaceListModel>& back, const CChoiceRequest& request)
{
    back.post([request](CSpaceListModel* self) {
        // The captured request is const inside the lambda, hence the copy that takes the receiver.
        CChoiceRequest addressed = request;
        addressed.setReceiver(self);
        postChoice(addressed);
    });
}

void CSpaceListModel::postChoice(const CChoiceRequest& request)
{
    CNativeChoiceManager::instance()->showChoice(request);
}

void CSpaceListModel::postAlert(const QString& title, const QString& text)
{
    CAlertRequest request;
    request.setTitle(title);
    request.setText(text);
    request.standardButtons = CNativeButtonDialog::Ok;
    CNativeAlertManager::instance()->showAlert(request);
}

void CSpaceListModel::postInvalidPath(const QString& reason)
{
    postAlert(tr("Invalid Path"), tr("%1\nPlease choose a different path.").arg(reason));
}

// Button 0 is Cancel in the questions of this class, so 0 and -1 are dropped silently, while an
// unknown ID asserts. With {13} expected, 13 is accepted, 0 ignored and 5 asserted. With
// anyNonNegative the list is not consulted and 0 counts as an answer.
bool CSpaceListModel::acceptsAnswer(const CChoiceResponse& response, std::initializer_list<int> expected,
                                    const char* assertText, bool anyNonNegative)
{
    const int id = response.buttonID();
    if (anyNonNegative)
        return id >= 0;
    if (id == 0 || id == -1)
        return false;
    for (const int e : expected) {
        if (id == e)
            return true;
    }
    KX_ASSERT_TEXT(false, assertText);
    return false;
}
