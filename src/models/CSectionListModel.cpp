/*
 * Joins several list models into one flat list, the rows of each section following those of the
 * section before. Reads and writes go down: a row is mapped to a section and a child row, a role
 * number to the child's own role. Notices come up: the slots take the child from sender(), shift
 * its rows by the row counts of the sections before it and emit the change as this model's own. No
 * rows are cached, so positions are worked out from the children's current counts at every call.
 * At most one child is remembered as holding the current index, and it is replaced when another
 * child reports one.
 */
#include "CSectionListModel.h"

#include "kernel/CAssertText.h"
#include "kernel/CGlobal.h"

namespace {
const char* const kSectionIndexAssert = "(sectionIndex >= 0) && (sectionIndex < m_SectionModels.size())";
} // namespace

// ---- Construction

CSectionListModel::CSectionListModel(const QList<CDataListModel*>& sectionModels, QObject* parent)
    : CAbstractListModel(parent)
    , m_SectionModels(sectionModels)
{
    // The roles of all sections are numbered in one run that starts at ID. With two sections of
    // four roles each, not counting Section and Selected, the first gets ID to ID + 3 and the
    // second ID + 4 to ID + 7.
    int nextRole = ID;
    for (int s = 0; s < m_SectionModels.size(); ++s) {
        CDataListModel* model = m_SectionModels.at(s);
        connectSection(model);
        // The scope serves as the section's name, which getSectionIndex() searches for.
        KX_ASSERT_TEXT(!model->getScope().isEmpty(), "!sectionModel->getScope().isEmpty()");
        numberRoles(model, s, nextRole);
    }
    // The run must stay clear of the three reserved numbers. If it reached Section or Selected,
    // the inserts below would replace that role's name, and data() would treat the number as the
    // shared role. The checks come before the inserts, as afterwards both numbers are always
    // present.
    KX_ASSERT_TEXT(!m_Roles.contains(Invalid), "!m_Roles.contains(Invalid)");
    KX_ASSERT_TEXT(!m_Roles.contains(Section), "!m_Roles.contains(Section)");
    KX_ASSERT_TEXT(!m_Roles.contains(Selected), "!m_Roles.contains(Selected)");
    m_Roles.insert(Section, QByteArrayLiteral("section"));
    m_Roles.insert(Selected, QByteArrayLiteral("selected"));
}

CSectionListModel::~CSectionListModel()
{
    // The children's notices must not reach a half-destroyed section model.
    for (CDataListModel* model : qAsConst(m_SectionModels))
        disconnect(model, nullptr, this, nullptr);
    // The section models belong to this object from construction on; nobody else may delete them.
    qDeleteAll(m_SectionModels);
}

void CSectionListModel::connectSection(CDataListModel* model)
{
    // Collected with &= and not &&, so every connection is tried even after one has failed.
    bool ok = true;
    // These three notices are passed on just as the child sends them. The state over all sections
    // comes from fetchResultEmpty() and busy().
    ok &= bool(connect(model, &CAbstractListModel::fetchResultEmptyChanged, this,
                       &CAbstractListModel::fetchResultEmptyChanged));
    ok &= bool(connect(model, &CAbstractListModel::busyChanged, this, &CAbstractListModel::busyChanged));
    ok &= bool(connect(model, &CAbstractListModel::sortTypeChanged, this, &CAbstractListModel::sortTypeChanged));
    // From here on most notices carry rows or roles in the child's numbering, so they go through
    // slots that translate them before this model emits its own.
    ok &= bool(connect(model, &QAbstractItemModel::dataChanged, this, &CSectionListModel::sectionDataChanged));
    ok &= bool(connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
                       &CSectionListModel::sectionLayoutAboutToBeChanged));
    ok &= bool(connect(model, &QAbstractItemModel::layoutChanged, this, &CSectionListModel::sectionLayoutChanged));
    ok &= bool(connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                       &CSectionListModel::sectionModelAboutToBeReset));
    ok &= bool(connect(model, &QAbstractItemModel::modelReset, this, &CSectionListModel::sectionModelReset));
    ok &= bool(connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                       &CSectionListModel::sectionRowsAboutToBeInserted));
    ok &= bool(connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                       &CSectionListModel::sectionRowsAboutToBeRemoved));
    ok &= bool(connect(model, &QAbstractItemModel::rowsInserted, this, &CSectionListModel::sectionRowsInserted));
    ok &= bool(connect(model, &QAbstractItemModel::rowsRemoved, this, &CSectionListModel::sectionRowsRemoved));
    ok &= bool(connect(model, &CAbstractListModel::currentIndexChanged, this,
                       &CSectionListModel::sectionCurrentIndexChanged));
    KX_ASSERT_TEXT(ok, "connect_result");
}

void CSectionListModel::numberRoles(CDataListModel* model, int sectionIndex, int& nextRole)
{
    // Starts with the names of the sections numbered so far: a name must be unique over the whole
    // list, because a delegate reaches a role by name and could not tell two sections' roles
    // apart.
    QSet<QByteArray> roleNames;
    for (const QByteArray& name : qAsConst(m_Roles))
        roleNames.insert(name);
    const QHash<int, QByteArray> roles = model->roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        const int r = it.key();
        // Section and Selected have the same number in every model, so they get no mapping and
        // pass through unchanged.
        if (r == Section || r == Selected)
            continue;
        KX_ASSERT_TEXT(r != Invalid, "r != Invalid");
        KX_ASSERT_TEXT(!roleNames.contains(it.value()), "!roleNames.contains(roles[r])");
        roleNames.insert(it.value());
        // QHash has no fixed order, so which number a role gets within its section's range is not
        // predictable. Go through the two maps and never compute a number from the child's role.
        const int sectionRole = nextRole++;
        m_SectionRoleMapping.insert(sectionRole, qMakePair(sectionIndex, r));
        // The reverse map is keyed by the child as well, since different children use the same
        // role numbers for their own roles.
        m_ReverseSectionRoleMapping.insert(qMakePair(static_cast<QObject*>(model), r), sectionRole);
        m_Roles.insert(sectionRole, it.value());
    }
}

// ---- Mapping

CDataListModel* CSectionListModel::sectionModel(int sectionIndex) const
{
    // The common check for callers that pass a section index: they get null for a bad one and
    // answer with an empty value, or do nothing.
    if (sectionIndex < 0 || sectionIndex >= m_SectionModels.size()) {
        KX_ASSERT_TEXT(false, kSectionIndexAssert);
        return nullptr;
    }
    return m_SectionModels.at(sectionIndex);
}

CModelDataList CSectionListModel::rowsOfSection(int sectionIndex, const CModelDataList& rows) const
{
    CModelDataList own;
    const CDataListModel* model = sectionModel(sectionIndex);
    if (!model)
        return own;
    for (const CModelData& row : rows) {
        // The row is looked up by its ID in the section's present data. What is returned is the
        // model's own copy, so the selected state is the current one and not the caller's.
        const CModelData kept = model->getModelDataByIDRole(row.value(ID));
        // The rows differ at most in whether they are selected.
        CModelData plainKept = kept;
        CModelData plainRow = row;
        plainKept.remove(Selected);
        plainRow.remove(Selected);
        // An unknown ID gives an empty row, and a row whose other values have changed since no
        // longer compares equal; both are left out with a warning.
        if (!kept.isEmpty() && plainKept == plainRow)
            own.append(kept);
        else
            LOG_WARNING << "not a row of section" << model->getScope() << ", left out:" << row.value(ID);
    }
    return own;
}

bool CSectionListModel::mapToSection(int row, int* sectionIndex, int* sectionModelRow) const
{
    KX_ASSERT_TEXT(sectionIndex, "sectionIndex");
    KX_ASSERT_TEXT(sectionModelRow, "sectionModelRow");
    if (!sectionIndex || !sectionModelRow)
        return false;
    *sectionIndex = -1;
    *sectionModelRow = -1;
    // Walks the sections with the number of rows before each. With sections of 3, 0 and 2 rows,
    // row 3 is not below 3, the empty section can hold no row, and the third one takes it as its
    // row 0. Row 5 fits nowhere and returns false with both results at -1.
    int before = 0;
    for (int s = 0; s < m_SectionModels.size(); ++s) {
        const int count = m_SectionModels.at(s)->rowCount();
        if (row >= before && row < before + count) {
            *sectionIndex = s;
            *sectionModelRow = row - before;
            return true;
        }
        before += count;
    }
    KX_ASSERT_TEXT(*sectionIndex != -1, "*sectionIndex != -1");
    return false;
}

bool CSectionListModel::mapToSection(const QModelIndex& index, int* sectionIndex,
                                     QModelIndex* sectionModelIndex) const
{
    KX_ASSERT_TEXT(sectionModelIndex, "sectionModelIndex");
    if (!sectionModelIndex)
        return false;
    // The result of the row lookup is not needed here: on failure the section index stays -1,
    // which the next check catches together with a null pointer.
    int row = -1;
    mapToSection(index.row(), sectionIndex, &row);
    if (!sectionIndex || *sectionIndex < 0 || *sectionIndex >= m_SectionModels.size()) {
        KX_ASSERT_TEXT(false, "(*sectionIndex >= 0) && (*sectionIndex < m_SectionModels.size())");
        return false;
    }
    *sectionModelIndex = m_SectionModels.at(*sectionIndex)->index(row, index.column(), index.parent());
    return true;
}

int CSectionListModel::mapFromSection(const CDataListModel* sectionModel, int sectionModelRow) const
{
    // Counts only the sections before the given one, so its own row count does not matter and the
    // row is not range-checked. That lets the insert slots map rows the child does not have yet.
    // With sections of 3, 0 and 2 rows, row 1 of the third becomes row 4.
    int before = 0;
    for (const CDataListModel* model : m_SectionModels) {
        if (model == sectionModel)
            break;
        before += model->rowCount();
    }
    return sectionModelRow + before;
}

QModelIndex CSectionListModel::mapFromSection(const CDataListModel* sectionModel,
                                              const QModelIndex& sectionModelIndex) const
{
    return index(mapFromSection(sectionModel, sectionModelIndex.row()), sectionModelIndex.column(),
                 sectionModelIndex.parent());
}

// ---- Rows and roles

int CSectionListModel::rowCount(const QModelIndex& parent) const
{
    // A list: rows have no children, or views would walk into them.
    if (parent.isValid())
        return 0;
    int rows = 0;
    for (const CDataListModel* model : m_SectionModels)
        rows += model->rowCount();
    return rows;
}

QVariant CSectionListModel::data(const QModelIndex& idx, int role) const
{
    // The roles below the rows' own (display, tool tip ...) are what any
    // view may ask for: the rows have no value for them.
    if (role < Qt::UserRole)
        return QVariant();
    // Reached only for the model's own role numbers; an invalid index with a lower role has
    // already returned quietly.
    if (!idx.isValid()) {
        KX_ASSERT_TEXT(false, "idx.isValid()");
        return QVariant();
    }
    int section = -1;
    QModelIndex child;
    if (!mapToSection(idx, &section, &child))
        return QVariant();
    // These two are not in the mapping, so they must be answered before the lookup below.
    if (role == Section || role == Selected)
        return m_SectionModels.at(section)->data(child, role);
    const auto mapping = m_SectionRoleMapping.constFind(role);
    if (mapping == m_SectionRoleMapping.cend()) {
        LOG_CRITICAL << "no section role" << role << "for section" << section;
        KX_ASSERT_TEXT(false, "m_SectionRoleMapping.contains(role)");
        return QVariant();
    }
    // A row has no value for the roles of other sections.
    if (mapping->first != section)
        return QVariant();
    return m_SectionModels.at(section)->data(child, mapping->second);
}

bool CSectionListModel::setData(const QModelIndex& idx, const QVariant& value, int role)
{
    KX_ASSERT_TEXT(role != Invalid, "role != Invalid");
    int section = -1;
    QModelIndex child;
    if (!idx.isValid() || !mapToSection(idx, &section, &child))
        return false;
    if (role == Section || role == Selected)
        return m_SectionModels.at(section)->setData(child, value, role);
    const auto mapping = m_SectionRoleMapping.constFind(role);
    // Stricter than data(): reading another section's role just gives no value, but writing one is
    // a caller's mistake and asserts.
    if (mapping == m_SectionRoleMapping.cend() || mapping->first != section) {
        KX_ASSERT_TEXT(false, "m_SectionRoleMapping.contains(role)");
        return false;
    }
    return m_SectionModels.at(section)->setData(child, value, mapping->second);
}

bool CSectionListModel::fetchResultEmpty() const
{
    // Empty only when every section is empty, while busy() needs just one busy section. Without
    // sections the list counts as empty and not busy.
    for (const CDataListModel* model : m_SectionModels)
        if (!model->fetchResultEmpty())
            return false;
    return true;
}

bool CSectionListModel::busy() const
{
    for (const CDataListModel* model : m_SectionModels)
        if (model->busy())
            return true;
    return false;
}

QString CSectionListModel::getSectionname(int sectionIndex) const
{
    const CDataListModel* model = sectionModel(sectionIndex);
    return model ? model->getScope() : QString();
}

int CSectionListModel::getSectionIndex(const QString& sectionName) const
{
    // If two sections share a name, the first one is found.
    for (int s = 0; s < m_SectionModels.size(); ++s)
        if (m_SectionModels.at(s)->getScope() == sectionName)
            return s;
    KX_ASSERT_TEXT(false, "sectionIndex != -1");
    return -1;
}

QVariant CSectionListModel::key(int sectionIndex) const
{
    const CDataListModel* model = sectionModel(sectionIndex);
    return model ? model->key() : QVariant();
}

int CSectionListModel::getRowByIDRole(int sectionIndex, const QVariant& id) const
{
    const CDataListModel* model = sectionModel(sectionIndex);
    const int row = model ? model->getRowByIDRole(id) : -1;
    // The -1 must not be mapped: with sections of 3, 0 and 2 rows, -1 in the third would become 2,
    // a real row of the first section.
    return row < 0 ? -1 : mapFromSection(model, row);
}

CModelData CSectionListModel::getModelData(int row) const
{
    int section = -1;
    int childRow = -1;
    // The data comes from the child as it is, so its keys are the child's role numbers and not the
    // ones data() takes here.
    return mapToSection(row, &section, &childRow) ? m_SectionModels.at(section)->getModelData(childRow)
                                                   : CModelData();
}

QVariantMap CSectionListModel::getVariant(int row, bool invalidateIndex) const
{
    int section = -1;
    int childRow = -1;
    return mapToSection(row, &section, &childRow)
               ? m_SectionModels.at(section)->getVariant(childRow, invalidateIndex)
               : QVariantMap();
}

CModelData CSectionListModel::getModelDataByIDRole(int sectionIndex, const QVariant& id) const
{
    const CDataListModel* model = sectionModel(sectionIndex);
    return model ? model->getModelDataByIDRole(id) : CModelData();
}

CModelDataList CSectionListModel::getModelDataByIDRoles(int sectionIndex, const QVariantList& ids) const
{
    const CDataListModel* model = sectionModel(sectionIndex);
    return model ? model->getModelDataByIDRoles(ids) : CModelDataList();
}

QVariantMap CSectionListModel::getVariantByIDRole(int sectionIndex, const QVariant& id) const
{
    const CDataListModel* model = sectionModel(sectionIndex);
    return model ? model->getVariantByIDRole(id) : QVariantMap();
}

QVariantList CSectionListModel::getVariantByIDRoles(int sectionIndex, const QVariantList& ids) const
{
    const CDataListModel* model = sectionModel(sectionIndex);
    return model ? model->getVariantByIDRoles(ids) : QVariantList();
}

// ---- Current index and selection

CModelData CSectionListModel::getModelDataCurrentIndex() const
{
    // Null until a child first reports a current row. It is kept when that child's index is
    // cleared, so the answer is then whatever the child gives without a current row.
    return m_CurrentSectionModel ? m_CurrentSectionModel->getModelDataCurrentIndex() : CModelData();
}

QVariantMap CSectionListModel::getVariantCurrentIndex() const
{
    return m_CurrentSectionModel ? m_CurrentSectionModel->getVariantCurrentIndex() : QVariantMap();
}

CModelDataList CSectionListModel::getModelDataSelection(int sectionIndex) const
{
    const CDataListModel* model = sectionModel(sectionIndex);
    return model ? model->getModelDataSelection() : CModelDataList();
}

QVariantList CSectionListModel::getVariantSelection(int sectionIndex) const
{
    const CDataListModel* model = sectionModel(sectionIndex);
    return model ? model->getVariantSelection() : QVariantList();
}

CModelDataList CSectionListModel::getModelDataSelection() const
{
    CModelDataList rows;
    // A selection may span sections; each child keeps its own, and the rows are only joined here.
    forEachSection([&rows](CDataListModel* model) { rows += model->getModelDataSelection(); });
    return rows;
}

QVariantList CSectionListModel::getVariantSelection() const
{
    QVariantList maps;
    forEachSection([&maps](CDataListModel* model) { maps += model->getVariantSelection(); });
    return maps;
}

void CSectionListModel::clearSelection()
{
    forEachSection([](CDataListModel* model) { model->clearSelection(); });
}

void CSectionListModel::setCurrentIndex(int row, int column)
{
    int section = -1;
    int childRow = -1;
    // m_CurrentSectionModel is not set here but in sectionCurrentIndexChanged(), when the child
    // reports its new row. A row of -1 belongs to no section and asserts; use clearCurrentIndex()
    // to have none.
    if (mapToSection(row, &section, &childRow))
        m_SectionModels.at(section)->setCurrentIndex(childRow, column);
}

void CSectionListModel::clearCurrentIndex()
{
    if (m_CurrentSectionModel)
        m_CurrentSectionModel->clearCurrentIndex();
}

// ---- Passed to all children

void CSectionListModel::sort(CAbstractListModel::SortType sortType, bool updateSortSettings)
{
    forEachSection([=](CDataListModel* model) { model->sort(sortType, updateSortSettings); });
}

void CSectionListModel::search(const QString& searchString, int searchFilter)
{
    forEachSection([&](CDataListModel* model) { model->search(searchString, searchFilter); });
}

void CSectionListModel::startSearch()
{
    forEachSection([](CDataListModel* model) { model->startSearch(); });
}

void CSectionListModel::init()
{
    forEachSection([](CDataListModel* model) { model->init(); });
}

void CSectionListModel::refresh()
{
    forEachSection([](CDataListModel* model) { model->refresh(); });
}

void CSectionListModel::refreshThrottled()
{
    forEachSection([](CDataListModel* model) { model->refreshThrottled(); });
}

void CSectionListModel::clear()
{
    forEachSection([](CDataListModel* model) { model->clear(); });
}

void CSectionListModel::refresh(int sectionIndex)
{
    if (CDataListModel* model = sectionModel(sectionIndex))
        model->refresh();
}

void CSectionListModel::refreshThrottled(int sectionIndex)
{
    if (CDataListModel* model = sectionModel(sectionIndex))
        model->refreshThrottled();
}

void CSectionListModel::clear(int sectionIndex)
{
    if (CDataListModel* model = sectionModel(sectionIndex))
        model->clear();
}

void CSectionListModel::refresh(int sectionIndex, const QVariant& key)
{
    if (CDataListModel* model = sectionModel(sectionIndex))
        model->refresh(key);
}

void CSectionListModel::refreshThrottled(int sectionIndex, const QVariant& key)
{
    if (CDataListModel* model = sectionModel(sectionIndex))
        model->refreshThrottled(key);
}

void CSectionListModel::refresh(const QVariantList& keys)
{
    // One key for each section, in section order. The count is checked first, so a wrong list
    // refreshes no section at all.
    if (keys.size() != m_SectionModels.size()) {
        KX_ASSERT_TEXT(false, "keys.size() == m_SectionModels.size()");
        return;
    }
    for (int s = 0; s < keys.size(); ++s)
        m_SectionModels.at(s)->refresh(keys.at(s));
}

void CSectionListModel::refreshThrottled(const QVariantList& keys)
{
    if (keys.size() != m_SectionModels.size()) {
        KX_ASSERT_TEXT(false, "keys.size() == m_SectionModels.size()");
        return;
    }
    for (int s = 0; s < keys.size(); ++s)
        m_SectionModels.at(s)->refreshThrottled(keys.at(s));
}

// ---- The children's notices

void CSectionListModel::sectionDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                           const QVector<int>& roles)
{
    auto* model = qobject_cast<CDataListModel*>(sender());
    if (!model)
        return;
    // An empty role list stays empty, which in Qt means that any role may have changed.
    QVector<int> sectionRoles;
    sectionRoles.reserve(roles.size());
    for (int role : roles) {
        if (role == Section || role == Selected) {
            sectionRoles.append(role);
            continue;
        }
        KX_ASSERT_TEXT(role != Invalid, "role != Invalid");
        const auto found = m_ReverseSectionRoleMapping.constFind(qMakePair(static_cast<QObject*>(model), role));
        if (found == m_ReverseSectionRoleMapping.cend()) {
            KX_ASSERT_TEXT(false, "m_ReverseSectionRoleMapping.contains(qMakePair(sender(),role))");
            return;
        }
        sectionRoles.append(found.value());
    }
    // Both corners lie in the same child, so they shift by the same offset and the range stays
    // unbroken.
    emit dataChanged(mapFromSection(model, topLeft), mapFromSection(model, bottomRight), sectionRoles);
}

void CSectionListModel::sectionLayoutAboutToBeChanged(const QList<QPersistentModelIndex>& parents,
                                                      QAbstractItemModel::LayoutChangeHint hint)
{
    Q_UNUSED(parents)
    emit layoutAboutToBeChanged(QList<QPersistentModelIndex>(), hint);
    // Saved after the signal above, because views and proxies may create persistent indexes while
    // handling it, and those must be moved too.
    m_LayoutChangeProxyIndexes.clear();
    m_LayoutChangeSectionIndexes.clear();
    // Covers the indexes of all sections, not only of the one that changes; those of the others
    // map back to the same row later.
    const QModelIndexList own = persistentIndexList();
    for (const QModelIndex& proxy : own) {
        m_LayoutChangeProxyIndexes.append(proxy);
        int section = -1;
        QModelIndex child;
        mapToSection(proxy, &section, &child);
        m_LayoutChangeSectionIndexes.append(child);
    }
}

void CSectionListModel::sectionLayoutChanged(const QList<QPersistentModelIndex>& parents,
                                             QAbstractItemModel::LayoutChangeHint hint)
{
    Q_UNUSED(parents)
    QModelIndexList from;
    QModelIndexList to;
    for (int i = 0; i < m_LayoutChangeProxyIndexes.size(); ++i) {
        from.append(m_LayoutChangeProxyIndexes.at(i));
        // A persistent index of the child follows its row through the child's change, so its row
        // is now the new position.
        const QPersistentModelIndex& child = m_LayoutChangeSectionIndexes.at(i);
        const auto* model = child.isValid() ? qobject_cast<const CDataListModel*>(child.model()) : nullptr;
        // A child index that did not survive the change maps to an invalid one, which makes the
        // matching index of this model invalid as well.
        to.append(model ? index(mapFromSection(model, child.row()), child.column()) : QModelIndex());
    }
    // Must happen before layoutChanged() goes out, since receivers read their persistent indexes
    // in answer to it.
    changePersistentIndexList(from, to);
    m_LayoutChangeProxyIndexes.clear();
    m_LayoutChangeSectionIndexes.clear();
    emit layoutChanged(QList<QPersistentModelIndex>(), hint);
}

void CSectionListModel::sectionModelAboutToBeReset()
{
    // A reset of one child resets the whole list, so views also drop their state for the other
    // sections.
    beginResetModel();
}

void CSectionListModel::sectionModelReset()
{
    endResetModel();
}

void CSectionListModel::sectionRowsAboutToBeInserted(const QModelIndex& parent, int start, int end)
{
    auto* model = qobject_cast<CDataListModel*>(sender());
    if (!model)
        return;
    // Must run before the child adds its rows, as Qt requires. With sections of 3, 0 and 2 rows,
    // two rows added at the end of the third come as 2 to 3 and are announced as 5 to 6.
    beginInsertRows(parent, mapFromSection(model, start), mapFromSection(model, end));
}

void CSectionListModel::sectionRowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    auto* model = qobject_cast<CDataListModel*>(sender());
    if (!model)
        return;
    // The rows are still in the child at this moment, so views can read them one last time under
    // their old positions.
    beginRemoveRows(parent, mapFromSection(model, start), mapFromSection(model, end));
}

void CSectionListModel::sectionRowsInserted()
{
    // Needs no sender: Qt remembers the range from beginInsertRows(). Each begin must therefore be
    // closed before another child's change starts.
    endInsertRows();
}

void CSectionListModel::sectionRowsRemoved()
{
    endRemoveRows();
}

void CSectionListModel::sectionCurrentIndexChanged(int row, int column)
{
    auto* sendingModel = qobject_cast<CDataListModel*>(sender());
    KX_ASSERT_TEXT(sendingModel, "sendingModel");
    if (!sendingModel)
        return;
    // Only the loss of the current section's index is passed on; a cleared index in another
    // section does not change what is current here.
    if (row == -1) {
        if (sendingModel == m_CurrentSectionModel)
            emit currentIndexChanged(-1, -1);
        return;
    }
    CDataListModel* previous = m_CurrentSectionModel;
    // Set before the previous child is cleared. That child's own notice with -1 then no longer
    // comes from the current section and is swallowed above; in the other order, listeners would
    // be told that nothing is current just before they get the new row.
    m_CurrentSectionModel = sendingModel;
    if (previous && previous != sendingModel)
        previous->clearCurrentIndex();
    // Sent last, when the earlier section has already given up its index, so listeners find at
    // most one current row.
    emit currentIndexChanged(mapFromSection(sendingModel, row), column);
}
