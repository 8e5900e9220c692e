/*
 * Registers the value types that the models' signals carry and finds a role's number by its QML
 * name.
 */
#include "CAbstractListModel.h"

CAbstractListModel::CAbstractListModel(QObject* parent)
    : QAbstractListModel(parent)
{
    // The signals carry these through queued connections and into QML.
    qRegisterMetaType<CAbstractListModel::SortType>("CAbstractListModel::SortType");
    qRegisterMetaType<CModelData>("CModelData");
    qRegisterMetaType<CModelDataList>("CModelDataList");
    qRegisterMetaType<QSet<int>>("QSet<int>");
}

// Searches the role hash by value, byte for byte, so case counts: "Selected" does not find
// "selected".
int CAbstractListModel::roleNumber(const QString& roleName) const
{
    const QByteArray name = roleName.toLatin1();
    const QHash<int, QByteArray> roles = roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        if (it.value() == name)
            return it.key();
    return -1;
}
