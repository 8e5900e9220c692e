#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include "models/CSpaceListModel.h"

class QQmlEngine;

// Asks the user for a folder with the Quick Dialogs folder dialog, without
// blocking: the answer (empty when cancelled) continues the action that
// asked. Registered as the Space list's folder question.
class CFolderDialogAsker : public QObject
{
    Q_OBJECT

public:
    explicit CFolderDialogAsker(QQmlEngine* engine, QObject* parent = nullptr);
    ~CFolderDialogAsker() override;

    void ask(const QString& title, const QString& startFolder, const CSpaceListModel::FolderAnswer& answer);

private slots:
    void onAnswered(const QString& folderUrl);

private:
    QPointer<QQmlEngine> m_Engine;
    // The open dialogs and what continues after each.
    QHash<QObject*, CSpaceListModel::FolderAnswer> m_Pending;
};
