#pragma once

// A Space with a real database and root folder, the real choice panels and
// the user-action generator, for the importer and the name validators.

#include <QPushButton>
#include <QSignalSpy>

#include "../sync/GenerateEventTestUtil.h"
#include "QuestionTestUtil.h"
#include "models/CNativeChoice.h"
#include "models/CNativeChoiceManager.h"

class FileImportTest : public GenerateEventTest
{
public:
    void SetUp() override
    {
        GenerateEventTest::SetUp();
        CNativeDialogHost::registerHook();
    }
    void TearDown() override
    {
        // A question still on screen is dismissed.
        for (QDialog* window : qmShownQuestions(QStringLiteral("choicePanel")))
            window->close();
        qmWaitFor([] { return CNativeChoiceManager::instance()->pendingCount() == 0; });
        GenerateEventTest::TearDown();
    }

    // A folder row with its folder on disk.
    quint32 folder(const QString& path, const QString& name)
    {
        EXPECT_TRUE(QDir().mkpath(abs(path + name)));
        return row(path, name, CDBFileFlag::Directory);
    }
    // A file outside the Space to import.
    QUrl source(const QString& relative, const QByteArray& data = "content")
    {
        const QString path = m_Outside.filePath(relative);
        EXPECT_TRUE(qmWriteFile(path, data));
        return QUrl::fromLocalFile(path);
    }

    // The events of every group handed over and not yet finished.
    QStringList committed() const
    {
        QStringList lines;
        QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(spaceID());
        for (const QByteArray& group : manager->pendingGroups())
            for (const CEvent& event : manager->pendingEvents(group))
                lines << summary(event);
        return lines;
    }
    int groups() const { return CGuiEventManager::ofSpace(spaceID())->pendingGroups().size(); }
};
