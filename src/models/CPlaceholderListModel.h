#pragma once

#include <QString>

#include "models/CAbstractListModel.h"

// An empty list under a model's name, for the lists of the shell whose own
// model does not exist yet: it answers every question with nothing and only
// remembers that the start-up has initialised it.
class CPlaceholderListModel : public CAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool initialized READ isInitialized NOTIFY initializedChanged)

public:
    explicit CPlaceholderListModel(const QString& name, QObject* parent = nullptr);

    QString name() const { return m_Name; }
    bool isInitialized() const { return m_Initialized; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    using CAbstractListModel::getVariant;
    using CAbstractListModel::search;
    using CAbstractListModel::setCurrentIndex;
    bool fetchResultEmpty() const override { return false; }
    bool busy() const override { return false; }
    CModelData getModelData(int) const override { return CModelData(); }
    QVariantMap getVariant(int, bool) const override { return QVariantMap(); }
    CModelData getModelDataCurrentIndex() const override { return CModelData(); }
    QVariantMap getVariantCurrentIndex() const override { return QVariantMap(); }
    CModelDataList getModelDataSelection() const override { return CModelDataList(); }
    QVariantList getVariantSelection() const override { return QVariantList(); }
    void clearSelection() override { }
    void setCurrentIndex(int, int) override { }
    void clearCurrentIndex() override { }
    void sort(CAbstractListModel::SortType, bool) override { }
    SortType sortType() const override { return AlphabeticalAsc; }
    void search(const QString&, int) override { }
    void startSearch() override { }

public slots:
    // The kernel is up: the model may fill itself.
    void init() override;
    void refresh() override { }
    void clear() override { }

signals:
    void initializedChanged();

private:
    QString m_Name;
    bool m_Initialized = false;
};
