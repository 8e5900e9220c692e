#pragma once

#include <atomic>

#include <QObject>
#include <QQmlParserStatus>

#include "models/CDataListModel.h"
#include "models/CModelDataFetcher.h"

// The files in the root folder of one Space, as a list screen shows them:
// by name (alphabetical sorts) or by creation time (numerical sorts),
// searchable by name.
class QmFileListModel : public CDataListModel
{
    Q_OBJECT

public:
    enum Role { FileID = Qt::UserRole + 3, FileName = Qt::UserRole + 4, CreateTime = Qt::UserRole + 5 };
    Q_ENUM(Role)

    QmFileListModel(CModelDataFetcher* fetcher, int sortSettingsID, QObject* parent);

protected:
    int sortRole() const override;
    bool sortsAsText(const QString& roleName) const override;
    bool sortsAsText(int role) const override;
    void onStartSearch() override;
};

// Reads the rows of QmFileListModel from the database on the model worker
// thread, optionally taking its time, and counts what it served.
class QmFileListFetcher : public CModelDataFetcher
{
    Q_OBJECT

public:
    explicit QmFileListFetcher(quint32 spaceID);

    CFetchResult fetch(const CFetchRequest& request) override;

    std::atomic<int> m_Fetches {0};
    std::atomic<int> m_DelayMs {0};

private:
    const quint32 m_SpaceID;
};

// What a Qt Quick test needs of a real list model: a Space of its own in the
// test database, files written into it and taken out of it, and the model
// over it with its fetcher on the model worker thread.
class QmFileListFixture : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* model READ model NOTIFY modelChanged)
    // Where the model saves its order (0: nowhere); read when it is made.
    Q_PROPERTY(int sortSettingsID MEMBER m_SortSettingsID)
    // How long each fetch takes at least, in milliseconds.
    Q_PROPERTY(int fetchDelay READ fetchDelay WRITE setFetchDelay)

public:
    explicit QmFileListFixture(QObject* parent = nullptr);
    ~QmFileListFixture() override;

    QObject* model() const { return m_Model; }
    int fetchDelay() const;
    void setFetchDelay(int delayMs);

    void classBegin() override { }
    void componentComplete() override;

    // A file in the Space's root folder; its ID, 0 on failure.
    Q_INVOKABLE int addFile(const QString& name, double createTime);
    Q_INVOKABLE bool removeFile(int fileID);
    // How many requests the fetcher served.
    Q_INVOKABLE int fetchCount() const;
    // The order saved under the model's settings ID, -1 when none is.
    Q_INVOKABLE int savedSortType() const;
    Q_INVOKABLE void forgetSavedSortType();

signals:
    void modelChanged();

private:
    static bool openDatabase();

    const quint32 m_SpaceID;
    int m_SortSettingsID = 0;
    QmFileListFetcher* m_Fetcher = nullptr;
    QmFileListModel* m_Model = nullptr;
};
