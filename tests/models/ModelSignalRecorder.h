#pragma once

#include <QAbstractItemModel>
#include <QStringList>

// Writes down the row signals of a model, one text each, in order:
// "insert 1-1", "remove 2-2", "changed 0-0 [item_note]" (the changed roles by
// name), "reset", "layout".
class ModelSignalRecorder : public QObject
{
public:
    explicit ModelSignalRecorder(QAbstractItemModel* model)
    {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { add("insert", first, last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { add("remove", first, last); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { seen << QStringLiteral("reset"); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { seen << QStringLiteral("layout"); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this, model](const QModelIndex& from, const QModelIndex& to, const QVector<int>& roles) {
                    const QHash<int, QByteArray> names = model->roleNames();
                    QStringList numbers;
                    for (int role : roles)
                        numbers << QString::fromLatin1(names.value(role, QByteArray::number(role)));
                    seen << QStringLiteral("changed %1-%2 [%3]")
                                   .arg(from.row())
                                   .arg(to.row())
                                   .arg(numbers.join(QLatin1Char(',')));
                });
    }

    QStringList seen;

private:
    void add(const char* what, int first, int last)
    {
        seen << QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last);
    }
};
