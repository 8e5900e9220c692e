#pragma once

// The file lists on a real Space: database rows for folders, files and
// versions, the Space folder on disk, the user-action generator's groups,
// the real question windows, and the fetchers' gate open.

#include <atomic>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "FileImportTestUtil.h"
#include "ListModelTestUtil.h"
#include "core/CGuiItemCache.h"
#include "models/CFileListModel.h"
#include "models/CFileModelDataFetcher.h"
#include "models/CSpaceModelKey.h"
#include "models/CVersionListModel.h"

// A file ID as the rows' identity.
inline QVariant qmFileID(quint32 id)
{
    return QVariant::fromValue(uint(id));
}

// The model with its request signal and result intake in reach of the tests.
class QmFileList : public CFileListModel
{
public:
    using CFileListModel::CFileListModel;
    using CFileListModel::applyFetchResult;
    bool throttlePending() const { return m_ThrottleTimer.isActive(); }
    bool partialPending() const { return !m_PendingPartialKeys.isEmpty(); }
};

class FileListTest : public FileImportTest
{
public:
    void SetUp() override
    {
        FileImportTest::SetUp();
        CLoginGate::open();
        // File lists follow the version list's current row, as in the program.
        m_Versions = std::make_unique<CVersionListModel>();
        CFileListModel::setVersionListModel(m_Versions.get());
    }
    void TearDown() override
    {
        m_Versions.reset();
        FileImportTest::TearDown();
    }

    CSpaceModelKey folderKey(const QString& path, bool trash = false, const QString& search = QString(),
                             int searchFilter = 0, quint32 space = 0) const
    {
        return CSpaceModelKey(space ? space : spaceID(), CPath(path), trash, 1, searchFilter, search);
    }

    // A full fetch as the model's worker thread runs it.
    static CModelDataList fetchRows(const CSpaceModelKey& key)
    {
        CFileModelDataFetcher fetcher;
        CFetchRequest request(CFetchInfo::FullFetch);
        request.setKey(key.toVariant());
        return fetcher.fetch(request).modelDataList();
    }
    static QMap<QVariant, CModelData> fetchPartial(const CSpaceModelKey& key, const QList<uint>& ids)
    {
        CFileModelDataFetcher fetcher;
        CFetchRequest request(CFetchInfo::PartialFetch);
        request.setKey(key.toVariant());
        QVariantList keys;
        for (const uint id : ids)
            keys << QVariant::fromValue(id);
        request.setKeys(keys);
        return fetcher.fetch(request).partialModelData();
    }
    static CModelData rowNamed(const CModelDataList& rows, const QString& name)
    {
        for (const CModelData& row : rows)
            if (row.value(CFileListModel::FileName).toString() == name)
                return row;
        return CModelData();
    }
    static QStringList namesOf(const CModelDataList& rows)
    {
        QStringList names;
        for (const CModelData& row : rows)
            names << row.value(CFileListModel::FileName).toString();
        names.sort();
        return names;
    }
    static QStringList shownNames(const CDataListModel& model)
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.getModelData(row).value(CFileListModel::FileName).toString();
        return names;
    }
    // Lets queued answers arrive and the worker run what they started.
    static void settle()
    {
        qmWaitFor([] { return CNativeChoiceManager::instance()->pendingCount() == 0; });
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            drainWorker();
        }
    }
    // Waits until the worker thread has run everything queued so far.
    static void drainWorker()
    {
        std::atomic<bool> done {false};
        QObject guard;
        execAsync(&guard, [&] { done = true; });
        EXPECT_TRUE(qmWaitFor([&] { return done.load(); }));
    }
    // A model of a folder with its first rows in.
    std::unique_ptr<QmFileList> folderModel(const QString& path, bool trash = false)
    {
        auto model = std::make_unique<QmFileList>(0, QString(), path, QStringLiteral("Scans"),
                                                  CSpaceListModel::ActiveSpace, trash,
                                                  CSpaceListModel::ActiveSpaces, CAbstractListModel::SSID_None,
                                                  QStringLiteral("file"));
        QSignalSpy fetched(model.get(), &CDataListModel::dataFetched);
        model->refresh(folderKey(path, trash).toVariant());
        EXPECT_TRUE(qmWaitFor([&] { return !fetched.isEmpty(); }));
        return model;
    }

private:
    std::unique_ptr<CVersionListModel> m_Versions;
};
