#include "CSupportPage.h"

#include <QPointer>

#include "models/CModelDataFetcherController.h"

CSupportPage::CSupportPage(QObject* parent)
    : CSendLogFiles(parent)
{
    onInitialize();
    QPointer<CSupportPage> self(this);
    execAsync(this, [self] {
        const QStringList lines = getSpaceList();
        execCallback(self.data(), [self, lines] { self->collectInfo(lines); });
    });
}

void CSupportPage::send()
{
    QPointer<CSupportPage> self(this);
    execAsync(this, [self] {
        if (self->prepareLogs())
            execCallback(self.data(), [self] { self->upload(); });
    });
}
