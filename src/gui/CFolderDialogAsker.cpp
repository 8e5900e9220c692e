#include "CFolderDialogAsker.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include "CGlobal.h"

namespace {
const char kDialogSource[] = "import QtQuick 2.12\n"
                             "import QtQuick.Dialogs 1.3\n"
                             "FileDialog {\n"
                             "    signal answered(string folderUrl)\n"
                             "    selectFolder: true\n"
                             "    onAccepted: answered(fileUrl.toString())\n"
                             "    onRejected: answered(\"\")\n"
                             "}\n";
}

CFolderDialogAsker::CFolderDialogAsker(QQmlEngine* engine, QObject* parent)
    : QObject(parent)
    , m_Engine(engine)
{
    QPointer<CFolderDialogAsker> self(this);
    CSpaceListModel::setFolderAsker([self](const QString& title, const QString& start,
                                           CSpaceListModel::FolderAnswer answer) {
        if (self)
            self->ask(title, start, answer);
        else
            answer(QString());
    });
}

CFolderDialogAsker::~CFolderDialogAsker()
{
    CSpaceListModel::setFolderAsker({});
}

void CFolderDialogAsker::ask(const QString& title, const QString& startFolder,
                             const CSpaceListModel::FolderAnswer& answer)
{
    if (!m_Engine) {
        answer(QString());
        return;
    }
    QQmlComponent component(m_Engine);
    component.setData(kDialogSource, QUrl());
    QObject* dialog = component.create();
    if (!dialog) {
        LOG_WARNING << "the folder dialog cannot be made:" << component.errorString();
        answer(QString());
        return;
    }
    dialog->setParent(this);
    dialog->setProperty("title", title);
    dialog->setProperty("folder", QUrl::fromLocalFile(startFolder));
    m_Pending.insert(dialog, answer);
    connect(dialog, SIGNAL(answered(QString)), this, SLOT(onAnswered(QString)));
    QMetaObject::invokeMethod(dialog, "open");
}

void CFolderDialogAsker::onAnswered(const QString& folderUrl)
{
    QObject* dialog = sender();
    const CSpaceListModel::FolderAnswer answer = m_Pending.take(dialog);
    if (dialog)
        dialog->deleteLater();
    if (answer)
        answer(folderUrl.isEmpty() ? QString() : QUrl(folderUrl).toLocalFile());
}
