#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QPersistentModelIndex>

#include "models/CAbstractListModel.h"
#include "models/CDataListModel.h"

// Shows the rows of several data list models one after another, as sections
// of one list (QML groups them by the role "section"). Holds no rows of its
// own: it translates row numbers, indexes and role numbers between its row
// space and its children's, passes every operation to the child that owns
// the row and forwards the children's change notices with their rows
// shifted. Owns its children; the sections never change.
class CSectionListModel : public CAbstractListModel
{
    Q_OBJECT

public:
    CSectionListModel(const QList<CDataListModel*>& sectionModels, QObject* parent = nullptr);
    ~CSectionListModel() override;

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override { return m_Roles; }

    // CAbstractListModel
    using CAbstractListModel::getVariant;
    using CAbstractListModel::search;
    using CAbstractListModel::setCurrentIndex;
    bool fetchResultEmpty() const override;
    bool busy() const override;
    CModelData getModelData(int row) const override;
    QVariantMap getVariant(int row, bool invalidateIndex) const override;
    CModelData getModelDataCurrentIndex() const override;
    QVariantMap getVariantCurrentIndex() const override;
    CModelDataList getModelDataSelection() const override;
    QVariantList getVariantSelection() const override;
    void clearSelection() override;
    void setCurrentIndex(int row, int column) override;
    void clearCurrentIndex() override;
    void sort(CAbstractListModel::SortType sortType, bool updateSortSettings) override;
    void search(const QString& searchString, int searchFilter) override;
    void startSearch() override;

    Q_INVOKABLE virtual int getSectionCount() const { return m_SectionModels.size(); }
    Q_INVOKABLE virtual QString getSectionname(int sectionIndex) const;
    Q_INVOKABLE virtual int getSectionIndex(const QString& sectionName) const;
    Q_INVOKABLE virtual QVariant key(int sectionIndex) const;
    Q_INVOKABLE int getRowByIDRole(int sectionIndex, const QVariant& id) const;
    Q_INVOKABLE virtual CModelData getModelDataByIDRole(int sectionIndex, const QVariant& id) const;
    Q_INVOKABLE virtual CModelDataList getModelDataByIDRoles(int sectionIndex, const QVariantList& ids) const;
    Q_INVOKABLE virtual QVariantMap getVariantByIDRole(int sectionIndex, const QVariant& id) const;
    Q_INVOKABLE virtual QVariantList getVariantByIDRoles(int sectionIndex, const QVariantList& ids) const;
    Q_INVOKABLE virtual CModelDataList getModelDataSelection(int sectionIndex) const;
    Q_INVOKABLE virtual QVariantList getVariantSelection(int sectionIndex) const;

public slots:
    void init() override;
    void refresh() override;
    void clear() override;
    virtual void refresh(int sectionIndex);
    virtual void refresh(int sectionIndex, const QVariant& key);
    virtual void refresh(const QVariantList& keys);
    virtual void refreshThrottled();
    virtual void refreshThrottled(int sectionIndex);
    virtual void refreshThrottled(int sectionIndex, const QVariant& key);
    virtual void refreshThrottled(const QVariantList& keys);
    virtual void clear(int sectionIndex);
    virtual void sectionDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QVector<int>& roles = QVector<int>());
    virtual void sectionLayoutAboutToBeChanged(const QList<QPersistentModelIndex>& parents,
                                               QAbstractItemModel::LayoutChangeHint hint);
    virtual void sectionLayoutChanged(const QList<QPersistentModelIndex>& parents,
                                      QAbstractItemModel::LayoutChangeHint hint);
    virtual void sectionModelAboutToBeReset();
    virtual void sectionModelReset();
    virtual void sectionRowsAboutToBeInserted(const QModelIndex& parent, int start, int end);
    virtual void sectionRowsAboutToBeRemoved(const QModelIndex& parent, int start, int end);
    virtual void sectionRowsInserted();
    virtual void sectionRowsRemoved();
    virtual void sectionCurrentIndexChanged(int row, int column);

protected:
    bool mapToSection(int row, int* sectionIndex, int* sectionModelRow) const;
    bool mapToSection(const QModelIndex& index, int* sectionIndex, QModelIndex* sectionModelIndex) const;
    int mapFromSection(const CDataListModel* sectionModel, int sectionModelRow) const;
    QModelIndex mapFromSection(const CDataListModel* sectionModel, const QModelIndex& sectionModelIndex) const;

    // The child at a section index, with the out-of-range report; null when none.
    CDataListModel* sectionModel(int sectionIndex) const;
    // The rows handed in that are rows of that section (the section's own row
    // of the same identity, unchanged), in their order; the others are logged
    // and left out. A row of another section may carry the same identity
    // number, so an action of one section never takes another's rows.
    CModelDataList rowsOfSection(int sectionIndex, const CModelDataList& rows) const;

    QList<CDataListModel*> m_SectionModels;
    QHash<int, QPair<int, int>> m_SectionRoleMapping;
    QHash<QPair<QObject*, int>, int> m_ReverseSectionRoleMapping;
    QHash<int, QByteArray> m_Roles;
    CDataListModel* m_CurrentSectionModel = nullptr;
    QList<QPersistentModelIndex> m_LayoutChangeProxyIndexes;
    QList<QPersistentModelIndex> m_LayoutChangeSectionIndexes;

private:
    void connectSection(CDataListModel* model);
    void numberRoles(CDataListModel* model, int sectionIndex, int& nextRole);
    template <typename Call> void forEachSection(Call call) const
    {
        for (CDataListModel* model : m_SectionModels)
            call(model);
    }
};
