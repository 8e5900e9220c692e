// The commands that change entries: each generates the events of its change,
// stores them as one GUI event group and (but for the final delete) answers
// once the Space's synchronizer has applied the group.
#include "CJsonApi.h"

#include <memory>

#include <QDateTime>

#include "CGlobal.h"
#include "api/CApiVersionPrefetch.h"
#include "api/CGuiEventWaiter.h"
#include "core/CFileNameValidatorCore.h"
#include "core/CGuiItemCache.h"
#include "core/CGuiVersionStatusCache.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceManager.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "sync/CGenerateEvent.h"

namespace {
using FileStep = Cont<void, CDBFile>;
using GroupStep = Cont<void, QByteArray>;
} // namespace

// The direct counterpart of fileByIDCont, for commands that answer at once: the function runs only
// with a valid entry, and its result becomes the reply.
QVariant CJsonApi::withFileID(uint fileID, const std::function<QVariant(const CDBFile&)>& function)
{
    const CDBFile file = CGuiItemCache::instance()->getFileByID(fileID, true);
    if (!file.isValid(true))
        return makeError(Error_Missing_Parameter, QStringLiteral("unknwon id=%1").arg(fileID));
    return function(file);
}

// The first step of the commands that name an entry by ID. A missing ID is looked up as 0, and an
// invalid entry ends the chain with an error, so the steps bound behind it can rely on a valid
// file.
Cont<void, CDBFile> CJsonApi::fileByIDCont(std::optional<uint> fileID)
{
    const CDBFile file = CGuiItemCache::instance()->getFileByID(fileID.value_or(0), true);
    if (file.isValid(true))
        return FileStep::pure(file);
    // fail() yields a step of another type than this method returns, so its result is dropped and
    // a terminal step of the right type is returned instead.
    fail(Error_Missing_Parameter, QString());
    return FileStep::terminal();
}

// Nothing is committed when this method returns: the work is in the returned step and starts when
// that step gets its consumer. The shared pointer keeps the generator alive until then.
Cont<void, QByteArray> CJsonApi::storeAndWait(const std::shared_ptr<CGenerateEvent>& generator)
{
    // The steps can run after this object is gone. The QPointer turns null in that case, so each
    // lambda tests it before using the object.
    const QPointer<CJsonApi> self(this);
    return GroupStep([self, generator](const GroupStep::Consumer& consumer) {
        if (!self)
            return;
        // The group's ID is needed before the commit, because the waiter is created first and has
        // to know which group to listen for.
        const QByteArray group = generator->getGroupGlobalID();
        // The waiter listens before the group is handed over: the
        // synchronizer may finish it on its own thread at once.
        auto* waiter = new CGuiEventWaiter(
            group,
            [self, consumer](const QByteArray& id, bool applied) {
                // An empty ID: the responder is going away; touch nothing.
                if (id.isEmpty() || !self)
                    return;
                // The rest of the chain runs only for an applied group; otherwise the request is
                // answered with an error and the consumer is not called.
                if (applied)
                    consumer(id);
                else
                    self->failGroup();
            },
            self);
        // An empty result means that no group was stored, so there is nothing to wait for. The
        // waiter is cancelled and deleted here, and the error is reported directly.
        if (generator->commit().isEmpty()) {
            waiter->cancel();
            delete waiter;
            self->fail(Error_Internal_Error, QString());
        }
    });
}

void CJsonApi::failGroup()
{
    fail(Error_Internal_Error, tr("The change could not be applied to the Space. Please try again."));
}

// For a group that is known only by its ID: nothing is committed here, so the case of a failed
// commit in storeAndWait does not arise. Both outcomes are handled as they are there.
Cont<void, QByteArray> CJsonApi::waitForGuiEventGroup(const QByteArray& eventGroupID)
{
    const QPointer<CJsonApi> self(this);
    return GroupStep([self, eventGroupID](const GroupStep::Consumer& consumer) {
        if (!self)
            return;
        new CGuiEventWaiter(
            eventGroupID,
            [self, consumer](const QByteArray& id, bool applied) {
                if (id.isEmpty() || !self)
                    return;
                if (applied)
                    consumer(id);
                else
                    self->failGroup();
            },
            self);
    });
}

// The order matters: the path is checked first, then the right to create, then the name, and only
// then is an event generated. A refusal at any of these points leaves the Space unchanged.
Cont<void, QVariant> CJsonApi::createFolder()
{
    const QPointer<CJsonApi> self(this);
    const CSpacePathKey key = spacePathKeyParam(false).value_or(CSpacePathKey());
    return spacePathStep(key).bind([self](const CSpacePathKey& checked) {
        if (!self)
            return JsonHandler::terminal();
        const quint32 spaceID = checked.getSpaceID();
        const CPath root = spaceManager()->getSpaceRoot(spaceID);
        if (!CSpaceActionValidator(spaceID).canCreateFolder())
            return self->fail(Error_Insufficient_Rights, QString());
        // The name is validated against the parent folder as it lies under the Space's root on
        // this device, so the path inside the Space is first rebased onto that root.
        const CPath full = CPath(checked.getPath().toString()).rebased(root);
        const QString name = checked.getPath().lastComponent();
        CPath parent;
        parent.setPath(full.parentToString(true));
        int result = 0;
        if (!validateFileName(name, 0x43, parent, checked.isTrashed(), spaceID, &result)) {
            return self->fail(Error_Invalid_File_Key, CFileNameValidatorCore::resultText(result));
        }
        auto generator = std::make_shared<CGenerateEvent>();
        generator->createDirectory(spaceID, checked.getPath(), checked.isTrashed());
        return self->storeAndWait(generator).bind([self, checked](const QByteArray&) {
            if (!self)
                return JsonHandler::terminal();
            // The new folder can be looked up only now that its group is applied. The step checks
            // the path again, so a Space that was removed during the wait is answered with an
            // error.
            return self->fileAtPathStep(checked).bind([self](const CDBFile& file) {
                if (!self)
                    return JsonHandler::terminal();
                QVariantMap map = makeResult(true);
                map.insert(QStringLiteral("file"), self->fileToJson(file));
                return JsonHandler::pure(map);
            });
        });
    });
}

// The last step after publishing and unpublishing. It reads the entry again by the request's
// fileId instead of using the one captured before the change, so the reply is built from the state
// after it.
Cont<void, QVariant> CJsonApi::answerWithFile()
{
    const CDBFile file = CGuiItemCache::instance()->getFileByID(uintParam(QStringLiteral("fileId")).value_or(0), true);
    QVariantMap map = makeResult(true);
    map.insert(QStringLiteral("file"), fileToJson(file));
    return JsonHandler::pure(map);
}

Cont<void, QVariant> CJsonApi::publishFile()
{
    const QPointer<CJsonApi> self(this);
    return fileByIDCont(uintParam(QStringLiteral("fileId"))).bind([self](const CDBFile& file) {
        if (!self)
            return JsonHandler::terminal();
        if (!CSpaceActionValidator(file.getSpaceID()).canPublish())
            return self->fail(Error_Insufficient_Rights, QString());
        // Password and expiry stay optional so that the generator is told separately whether each
        // was given: an empty password is not the same as none.
        const std::optional<QString> password = self->stringParam(QStringLiteral("password"));
        const std::optional<QString> expiryText = self->stringParam(QStringLiteral("expiraryDate"));
        const QDateTime expiry = expiryText ? QDateTime::fromString(*expiryText, Qt::ISODate) : QDateTime();
        const CDBVersion version = CApiVersionPrefetch::currentVersionOf(file, true);
        if (!version.isValid(true))
            return self->fail(Error_Internal_Error, QString());
        // Only the current version counts here: an older version that is published does not stop
        // the current one from being published.
        if (CGuiVersionStatusCache::instance()->isPublished(file.getSpaceID(), file.getID(), version.getID()))
            return self->fail(Error_Invalid_Parameter, QStringLiteral("This version is already published"));
        auto generator = std::make_shared<CGenerateEvent>();
        generator->publishVersion(version.getID(), expiryText.has_value(), expiry, password.has_value(),
                                  password.value_or(QString()));
        return self->storeAndWait(generator).bind([self](const QByteArray&) {
            return self ? self->answerWithFile() : JsonHandler::terminal();
        });
    });
}

Cont<void, QVariant> CJsonApi::unpublishFile()
{
    const QPointer<CJsonApi> self(this);
    return fileByIDCont(uintParam(QStringLiteral("fileId"))).bind([self](const CDBFile& file) {
        if (!self)
            return JsonHandler::terminal();
        if (!CSpaceActionValidator(file.getSpaceID()).canPublish())
            return self->fail(Error_Insufficient_Rights, QString());
        // Unlike publishing, this works on the whole file: one published version is enough to
        // pass, and the event below takes the file's ID, not a version's.
        if (!CGuiVersionStatusCache::instance()->hasPublishedFileVersions(file.getSpaceID(), file.getID()))
            return self->fail(Error_Invalid_Parameter, QStringLiteral("This file is not published"));
        auto generator = std::make_shared<CGenerateEvent>();
        generator->unpublishFile(file.getID());
        return self->storeAndWait(generator).bind([self](const QByteArray&) {
            return self ? self->answerWithFile() : JsonHandler::terminal();
        });
    });
}

Cont<void, QVariant> CJsonApi::setTrashed()
{
    const QPointer<CJsonApi> self(this);
    return fileByIDCont(uintParam(QStringLiteral("fileId"))).bind([self](const CDBFile& file) {
        if (!self)
            return JsonHandler::terminal();
        // Without the parameter the command restores the entry from the trash.
        const bool inTrash = self->boolParam(QStringLiteral("inTrash")).value_or(false);
        if (!CSpaceActionValidator(file.getSpaceID()).canSetTrashed())
            return self->fail(Error_Insufficient_Rights, QString());
        auto generator = std::make_shared<CGenerateEvent>();
        // Both directions use the same move call and differ only in the last argument.
        generator->move(file.getID(), 0, QString(),
                        inTrash ? CGenerateEvent::eMoveToTrash : CGenerateEvent::eRestoreFromTrash);
        return self->storeAndWait(generator).bind([self](const QByteArray&) {
            return self ? JsonHandler::pure(makeResult(true)) : JsonHandler::terminal();
        });
    });
}

// This command answers as soon as its group is stored, without a waiter, so a successful reply
// does not say that the deletion has been applied.
QVariant CJsonApi::deleteFileFromTrash()
{
    return withFileID(uintParam(QStringLiteral("fileId")).value_or(0), [this](const CDBFile& found) -> QVariant {
        const CDBFile file = CGuiItemCache::instance()->getFileByID(found.getID(), true);
        if (!CSpaceActionValidator(file.getSpaceID()).canDeleteFileFromTrash(file))
            return insufficientRights();
        // A local generator is enough here, because the commit happens before the function returns
        // and no later step needs it.
        CGenerateEvent generator;
        generator.deleteFinally(file.getID());
        return makeResult(!generator.commit().isEmpty());
    });
}
