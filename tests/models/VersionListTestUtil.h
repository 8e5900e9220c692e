#pragma once

// The version and comment lists on a real Space: the file list fixture's
// database rows, question windows and event groups, plus helpers for the
// versions of one file and the events a group handed over.

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "FileListTestUtil.h"
#include "models/CVersionListModel.h"

class VersionListTest : public FileListTest
{
public:
    // Answers the question on screen (-1: closes it); its title.
    QString answer(int id)
    {
        QDialog* window = qmWaitForQuestion(QStringLiteral("choicePanel"));
        if (!window)
            return QString();
        const QString title = qmQuestionTitle(window);
        if (id < 0)
            window->close();
        else
            EXPECT_TRUE(qmClickAnswer(window, id));
        qmWaitFor([&] { return !window->isVisible(); });
        return title;
    }
    // The types of the events of every group handed over and not finished.
    QList<int> committedTypes() const
    {
        QList<int> result;
        QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(spaceID());
        for (const QByteArray& group : manager->pendingGroups())
            for (const CEvent& event : manager->pendingEvents(group))
                result << int(event.getEventType());
        return result;
    }
    // A version with its parent.
    quint32 versionOf(quint32 fileID, quint32 number, quint32 parentID, int flags = 0)
    {
        quint32 id = 0;
        const QByteArray gid = QByteArray("VP") + QByteArray::number(++m_Counter);
        EXPECT_TRUE(CDBAPI().insertVersion(spaceID(), fileID, parentID, 0, m_Space->record().LocalDevice, 0,
                                           1600000001000.0 + m_Counter, 0.0, 0.0, 0.0, 10, number, flags,
                                           QByteArray("fp"), gid, QByteArray("R") + gid, &id));
        return id;
    }
    // The version list of a file with its first rows in.
    static std::unique_ptr<CVersionListModel> versionModel(quint32 fileID)
    {
        auto model = std::make_unique<CVersionListModel>();
        QSignalSpy fetched(model.get(), &CDataListModel::dataFetched);
        model->refresh(QVariant::fromValue(uint(fileID)));
        EXPECT_TRUE(qmWaitFor([&] { return !fetched.isEmpty(); }));
        return model;
    }
    static QStringList shownNumbers(const CDataListModel& model)
    {
        QStringList numbers;
        for (int row = 0; row < model.rowCount(); ++row)
            numbers << model.getModelData(row).value(CVersionListModel::VersionDisplayNumber).toString();
        return numbers;
    }
    static QVariant id(quint32 versionID) { return QVariant::fromValue(uint(versionID)); }
};
