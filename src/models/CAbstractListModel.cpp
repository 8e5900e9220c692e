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
