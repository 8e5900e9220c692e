#pragma once

#include <QObject>

#include "models/IFolderChooser.h"

// The folder question of the models as a Qt Quick Dialogs folder dialog: made
// on the GUI thread in the program's QML engine, shown without blocking, and
// answered once (the chosen local folder, or empty when cancelled).
class CQuickFolderChooser : public QObject, public IFolderChooser
{
    Q_OBJECT

public:
    // Makes the chooser on the GUI thread and registers it.
    static void registerHook();

    void chooseFolder(const QString& caption, const QString& startFolder, const Answer& answer) override;

private:
    void show(const QString& caption, const QString& startFolder, const Answer& answer);
};

// One shown folder dialog: passes its one answer on and goes with the dialog.
class CFolderDialogAnswer : public QObject
{
    Q_OBJECT

public:
    CFolderDialogAnswer(const IFolderChooser::Answer& answer, QObject* dialog);
    ~CFolderDialogAnswer() override;

public slots:
    // The dialog's URL of the chosen folder; empty when it was cancelled.
    void onChosen(const QString& url);

private:
    IFolderChooser::Answer m_Answer;
    bool m_Answered = false;
};
