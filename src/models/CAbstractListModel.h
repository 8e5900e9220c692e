#pragma once

#include <QAbstractListModel>
#include <QString>

// The base of the user interface's list models. Until the models come, every
// list of the shell is one of these: empty, with its name and the init slot
// that the start-up's initializeDataModels reaches.
class CAbstractListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool initialized READ isInitialized NOTIFY initializedChanged)

public:
    enum SortType { SortNone = 0, SortAscending = 1, SortDescending = 2 };
    Q_ENUM(SortType)

    explicit CAbstractListModel(const QString& name, QObject* parent = nullptr);

    QString name() const { return m_Name; }
    bool isInitialized() const { return m_Initialized; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

public slots:
    // The kernel is up: the model may fill itself.
    void init();

signals:
    void initializedChanged();

private:
    QString m_Name;
    bool m_Initialized = false;
};
