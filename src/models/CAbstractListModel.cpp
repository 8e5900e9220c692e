#include "CAbstractListModel.h"

CAbstractListModel::CAbstractListModel(const QString& name, QObject* parent)
    : QAbstractListModel(parent)
    , m_Name(name)
{ }

int CAbstractListModel::rowCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant CAbstractListModel::data(const QModelIndex& index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

void CAbstractListModel::init()
{
    if (m_Initialized)
        return;
    m_Initialized = true;
    emit initializedChanged();
}
