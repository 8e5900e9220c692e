#include "CQuickFolderChooser.h"

#include <QQmlComponent>
#include <QUrl>

#include "CGlobal.h"
#include "gui/CSingleQmlApplicationEngine.h"

namespace {

const char kFolderDialog[] = "import QtQuick 2.12\n"
                             "import QtQuick.Dialogs 1.3\n"
                             "FileDialog {\n"
                             "    signal chosen(string url)\n"
                             "    selectFolder: true\n"
                             "    selectExisting: true\n"
                             "    modality: Qt.NonModal\n"
                             "    onAccepted: chosen(fileUrl.toString())\n"
                             "    onRejected: chosen(\"\")\n"
                             "}\n";

} // namespace

void CQuickFolderChooser::registerHook()
{
    // Lives as long as the process: a registered hook is never destroyed.
    static CQuickFolderChooser* chooser = new CQuickFolderChooser;
    IFolderChooser::setHook(chooser);
}

void CQuickFolderChooser::chooseFolder(const QString& caption, const QString& startFolder, const Answer& answer)
{
    // Asked from any thread; the dialog lives on the GUI thread.
    QMetaObject::invokeMethod(
        this, [this, caption, startFolder, answer] { show(caption, startFolder, answer); }, Qt::QueuedConnection);
}

void CQuickFolderChooser::show(const QString& caption, const QString& startFolder, const Answer& answer)
{
    QQmlComponent component(CSingleQmlApplicationEngine::instance());
    component.setData(kFolderDialog, QUrl());
    QObject* dialog = component.create();
    if (!dialog) {
        LOG_WARNING << "folder dialog not made:" << component.errorString();
        answer(QString());
        return;
    }
    dialog->setProperty("title", caption);
    dialog->setProperty("folder", QUrl::fromLocalFile(startFolder));
    auto* relay = new CFolderDialogAnswer(answer, dialog);
    const bool connected = connect(dialog, SIGNAL(chosen(QString)), relay, SLOT(onChosen(QString)));
    KX_ASSERT(connected);
    QMetaObject::invokeMethod(dialog, "open");
    // A dialog of the platform's widgets is made on opening and starts in
    // the working folder: it takes the starting folder only once it exists.
    dialog->setProperty("folder", QUrl::fromLocalFile(startFolder));
}

CFolderDialogAnswer::CFolderDialogAnswer(const IFolderChooser::Answer& answer, QObject* dialog)
    : QObject(dialog)
    , m_Answer(answer)
{ }

// A dialog that goes unanswered counts as cancelled.
CFolderDialogAnswer::~CFolderDialogAnswer()
{
    if (!m_Answered)
        m_Answer(QString());
}

void CFolderDialogAnswer::onChosen(const QString& url)
{
    if (m_Answered)
        return;
    m_Answered = true;
    m_Answer(url.isEmpty() ? QString() : QUrl(url).toLocalFile());
    parent()->deleteLater();
}
