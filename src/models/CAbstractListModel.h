#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "models/CModelData.h"

// The root of every list model the screens use: rows as role maps, a
// current index, a selection, a sort type and a search, all reachable from
// QML. CDataListModel shows one fetched list, CSectionListModel the lists of
// several data list models one after another.
class CAbstractListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(bool fetchResultEmpty READ fetchResultEmpty NOTIFY fetchResultEmptyChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(CAbstractListModel::SortType sortType READ sortType NOTIFY sortTypeChanged)

public:
    // Row roles start above the roles views and item models give a meaning
    // of their own (display, tool tip, size hint, check state ...).
    enum Role { Invalid = 0, Section = Qt::UserRole + 1, Selected = Qt::UserRole + 2, ID = Qt::UserRole + 3 };
    Q_ENUM(Role)
    enum SortType { AlphabeticalAsc = 0, AlphabeticalDesc = 1, NumericalAsc = 2, NumericalDesc = 3 };
    Q_ENUM(SortType)
    enum SortSettingsID {
        SSID_None = 0,
        SSID_ActiveSpaces = 1,
        SSID_InactiveSpaces = 2,
        SSID_Invitations = 3,
        SSID_Activities = 4,
        SSID_AddressBook = 5,
        SSID_Trash = 6
    };
    Q_ENUM(SortSettingsID)

    explicit CAbstractListModel(QObject* parent = nullptr);

    virtual bool fetchResultEmpty() const = 0;
    virtual bool busy() const = 0;
    Q_INVOKABLE virtual CModelData getModelData(int row) const = 0;
    Q_INVOKABLE virtual QVariantMap getVariant(int row, bool invalidateIndex) const = 0;
    Q_INVOKABLE QVariantMap getVariant(int row) const { return getVariant(row, false); }
    Q_INVOKABLE virtual CModelData getModelDataCurrentIndex() const = 0;
    Q_INVOKABLE virtual QVariantMap getVariantCurrentIndex() const = 0;
    Q_INVOKABLE virtual CModelDataList getModelDataSelection() const = 0;
    Q_INVOKABLE virtual QVariantList getVariantSelection() const = 0;
    Q_INVOKABLE virtual void clearSelection() = 0;
    Q_INVOKABLE virtual void setCurrentIndex(int row, int column) = 0;
    Q_INVOKABLE void setCurrentIndex(int row) { setCurrentIndex(row, 0); }
    Q_INVOKABLE virtual void clearCurrentIndex() = 0;
    Q_INVOKABLE virtual void sort(CAbstractListModel::SortType sortType, bool updateSortSettings) = 0;
    virtual SortType sortType() const = 0;
    Q_INVOKABLE virtual void search(const QString& searchString, int searchFilter) = 0;
    Q_INVOKABLE void search(const QString& searchString) { search(searchString, 0); }
    Q_INVOKABLE virtual void startSearch() = 0;
    // The number of a role by its name in QML ("selected", "file_fileName"),
    // so that screens never write role numbers; -1 when the model has none.
    Q_INVOKABLE int roleNumber(const QString& roleName) const;

public slots:
    virtual void init() = 0;
    virtual void refresh() = 0;
    virtual void clear() = 0;

signals:
    void currentIndexChanged(int row, int column);
    void selectionChanged(QSet<int> selection);
    void fetchResultEmptyChanged();
    void busyChanged(bool busy);
    void sortTypeChanged(CAbstractListModel::SortType sortType);
};
