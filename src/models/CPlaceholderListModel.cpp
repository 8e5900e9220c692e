/*
 * Answers as an empty list and records a single initialisation.
 */
#include "CPlaceholderListModel.h"

CPlaceholderListModel::CPlaceholderListModel(const QString& name, QObject* parent)
    : CAbstractListModel(parent)
    , m_Name(name)
{ }

int CPlaceholderListModel::rowCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant CPlaceholderListModel::data(const QModelIndex& index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

void CPlaceholderListModel::init()
{
    if (m_Initialized)
        return;
    // Set before the signal, so a slot reads true; later calls return above and emit nothing.
    m_Initialized = true;
    emit initializedChanged();
}
