#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QUrlQuery>
#include <QSharedPointer>
#include <QVariant>

#include "api/CHttpResponse.h"
#include "CSpacePathKey.h"
#include "api/Cont.h"

class CDBFile;
class CGenerateEvent;
struct CInviteMember;
class CSpace;
class CUserAddress;

// The responder of one JSON command: it collects a POST body, takes the
// command name from the path, checks the command's access flags, runs its
// handler and writes the JSON reply or the error object. Handlers yield their
// reply through a continuation, so a command may answer at once or later;
// every step after the handler holds the responder through a guarded pointer
// and drops a value that arrives after the responder or its response is gone.
class CJsonApi : public CHttpResponse
{
    Q_OBJECT

public:
    enum ApiError {
        Error_Internal_Error = 1,
        Error_HTTP_Method_Not_Allowed = 2,
        Error_Unknown_Error = 3,
        Error_Missing_Parameter = 20,
        Error_Invalid_Parameter = 21,
        Error_Insufficient_Rights = 30,
        Error_Unknown_Space = 40,
        Error_Unknown_User = 41,
        Error_Unknown_AddressId = 42,
        Error_Invalid_File_Key = 43,
        Error_Missing_Session = 50,
        Error_Wrong_Login = 51
    };
    Q_ENUM(ApiError)

    enum ECommandFlag { ePostOnly = 1, eLoggedIn = 2 };

    // The largest POST body a command takes; more is answered 413 and the
    // connection closes.
    static constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;

    using JsonHandler = Cont<void, QVariant>;
    using RawHandler = Cont<void, QByteArray>;
    struct Command
    {
        int flags = 0;
        std::optional<JsonHandler> json;
        std::optional<RawHandler> raw;
    };
    using CommandTable = QMap<QString, Command>;

    CJsonApi(QHttpRequest* request, QHttpResponse* response, CHttpApi* api, const QString& apiRoot);
    ~CJsonApi() override;

    // ---- Request flow
    void execute(const CommandTable& table);
    Cont<void, bool> waitForEnd();
    Cont<void, bool> dispatch(const CommandTable& table);
    Cont<void, bool> checkAccess(int flags);
    Cont<void, bool> replyJson(const QVariant& value);
    Cont<void, bool> replyData(const QByteArray& body);
    Cont<void, bool> finishResponse();
    Cont<void, bool> endEmpty();
    Cont<void, QVariant> replyNow(const QVariant& value);
    Cont<void, QVariant> fail(ApiError error, const QString& message);

    // ---- Utilities for handlers
    // An error object: its code, the handler's message (the code's phrase
    // when empty) and, as "error_phrase", the sentence a front end shows.
    QVariantMap makeError(int error, const QString& message);
    // An error whose message is already a phrase for the user.
    QVariantMap makeUserError(int error, const QString& phrase);
    // The answer to a command the table does not hold, naming it.
    QVariantMap unknownCommand(const QString& name);
    // Logs a refused login with its phrase; the error.
    static QVariant refusedLogin(const QString& userName, const QVariantMap& error);
    static QVariantMap makeResult(bool result);
    static int statusForError(int error);
    QVariant insufficientRights();
    std::optional<uint> uintParam(const QString& name) const;
    std::optional<bool> boolParam(const QString& name) const;
    std::optional<QString> stringParam(const QString& name) const;
    // "filePath", "spaceId" and "trashed": present for a Space ID from 1 to
    // 2^31 - 1 and a path without "." or ".." segments, control characters or
    // a drive or UNC root.
    std::optional<CSpacePathKey> spacePathKeyParam(bool nativePath) const;
    // Whether a path text from a client may name an entry inside a Space.
    static bool isAcceptablePathText(const QString& text);
    // The value of a text parameter, or the default when it is absent.
    QString stringParamOr(const QString& name, const QString& fallback = QString()) const;
    // Whether the caller counts as logged in: a loaded registration with a
    // logged-in status, and the pipe, a valid session or Basic credentials.
    bool isLoggedIn();

    const QString& apiRoot() const { return m_ApiRoot; }
    bool hasError() const { return m_Error; }
    int statusCode() const { return m_StatusCode; }

    // ---- JSON writers
    // Space ids and invitation ids share one number space: an id with this
    // bit set names a pending invitation by the rest of its bits.
    static constexpr quint32 kInvitationIdBit = 0x80000000u;

    // A Space or invitation object, or the error object of an unknown id.
    virtual QVariant spaceToJson(quint32 id);
    // A file or folder entry; an invalid entry gives an empty object.
    virtual QVariantMap fileToJson(const CDBFile& file);
    // A hosting server, or the error object of an unknown ID.
    virtual QVariant serverToJson(quint32 serverID);
    virtual QVariantMap loginInformationToJson(int loginStatus, bool loginRequired);
    virtual QVariantMap addressToJson(const CUserAddress& address);
    // The compact state of an entry that overlays and event streams show.
    static QVariantMap fileStateToJson(const CDBFile& file);
    // Whether the Space's folder is away or an error stops the Space: then
    // none of its files is in step.
    static bool isSpaceStopped(quint32 spaceID);
    // List items of an entry: its state object, or its ID alone.
    QVariant fileStateListItem(const CDBFile& file) { return fileStateToJson(file); }
    static QVariant fileIdListItem(const CDBFile& file);

    // ---- Space paths
    using KeyFunction = std::function<QVariant(const CSpacePathKey&)>;
    // The function's value for a key of a Space the Space manager holds; else
    // the error object of an invalid key (43) or of an unknown Space (40).
    QVariant withSpacePath(const CSpacePathKey& key, const KeyFunction& function);
    // The same check as a step: an error is answered at once and the chain
    // stops; else an empty value follows.
    Cont<void, QVariant> checkSpacePath(const CSpacePathKey& key);
    // withSpacePath for the request's "spaceId", "filePath" and "trashed"; an
    // unacceptable key counts as the invalid key.
    QVariant withRequestSpacePath(bool nativePath, const KeyFunction& function);
    // Steps for the commands that change entries: the checked key, or the
    // entry at it. An invalid key, an unknown Space or a key that names no
    // entry is answered at once and the chain stops.
    Cont<void, CSpacePathKey> spacePathStep(const CSpacePathKey& key);
    Cont<void, CDBFile> fileAtPathStep(const CSpacePathKey& key);
    // The function's value for the entry at the key, or the error object of a
    // key that names no entry.
    QVariant withFileAtPath(const CSpacePathKey& key, const std::function<QVariant(const CDBFile&)>& function);

    // ---- Space lookups without the Space lock
    using SpaceRef = QSharedPointer<CSpace>;
    // The value of the function for the Space, or the error object of id 0
    // or of an id that names no Space.
    QVariant getSpaceNoLockByID(quint32 id, const std::function<QVariant(const SpaceRef&)>& function);
    // The same checks; ends early with the error object, or hands the Space on.
    Cont<QVariant, SpaceRef> getSpaceNoLockByIDCont(quint32 id);

    // The page answered without a command name: "index.html" of the working
    // folder, else the built-in test client; html false when neither opens
    // (the body is then the reason, as plain text).
    static QByteArray indexPage(bool* html);
    // The text of a member's status.
    static QString memberStatusText(quint32 status);

public slots:
    void onEnd() override;

protected:
    // A handler from a member function of the serving responder, called when
    // the dispatch reaches it.
    template <typename T> static void addCommand(CommandTable& table, T* self, const QString& name, int flags,
                                                 QVariant (T::*function)());
    template <typename T> static void addCommand(CommandTable& table, T* self, const QString& name, int flags,
                                                 Cont<void, QVariant> (T::*function)());
    template <typename T> static void addCommand(CommandTable& table, T* self, const QString& name, int flags,
                                                 QByteArray (T::*function)());
    // The commands that the pipe, TCP and web interfaces answer alike. The
    // handlers run on self; a table of a null self only names the commands.
    static void addSharedCommands(CommandTable& table, CJsonApi* self);
    // Each command of the table with its flags (ePostOnly, eLoggedIn).
    static QMap<QString, int> commandFlags(const CommandTable& table);

    // ---- Space read and create commands
    QVariant getSpace();
    QVariant getSpaceIds();
    QVariant getSpaceList();
    QVariant getSpaces();
    QVariant createSpace();

    // ---- File and folder read commands
    QVariant getFile();
    QVariant getFiles();
    QVariant getFullFolderContent();
    QVariant getFolderContent();
    QVariant getFolderContentState();

    // ---- Login, application and settings commands
    QVariant getLoginInformation();
    QVariant login();
    // The login, checked once the client's delay after failed logins ran out.
    Cont<void, QVariant> throttledLogin();
    // The client address the request came from, for the login throttle.
    QString clientAddress() const;
    QVariant performExternalAuthentication();
    QVariant logout();
    QVariant quitApplication();
    QVariant about();
    QVariant getSettings();
    QVariant setSetting();

    // ---- File change commands
    Cont<void, QVariant> createFolder();
    Cont<void, QVariant> publishFile();
    Cont<void, QVariant> unpublishFile();
    Cont<void, QVariant> setTrashed();
    QVariant deleteFileFromTrash();
    // The function's value for the entry with the ID, or the error object of
    // an unknown ID (20, "unknwon id=").
    QVariant withFileID(uint fileID, const std::function<QVariant(const CDBFile&)>& function);
    // The entry with the ID; an unknown one is answered (20) and the chain stops.
    Cont<void, CDBFile> fileByIDCont(std::optional<uint> fileID);
    // Commits the generator's group and yields its ID once the synchronizer
    // has applied it; a group that stored nothing, or that failed, is
    // answered with an error (1). The waiter listens before the commit.
    Cont<void, QByteArray> storeAndWait(const std::shared_ptr<CGenerateEvent>& generator);
    // Answers a change whose group the synchronizer could not apply.
    void failGroup();
    // Yields the ID once the group was processed (never when the responder
    // goes away first).
    Cont<void, QByteArray> waitForGuiEventGroup(const QByteArray& eventGroupID);
    // {"result": true, "file"} of the request's "fileId".
    Cont<void, QVariant> answerWithFile();

    // ---- Move, local copies and versions
    QVariant moveFile();
    QVariant removeLocallyFile();
    QVariant restoreLocallyFile();
    QVariant getVersion();
    QVariant setLocalCopy(bool on);

    // ---- User search and address book
    Cont<void, QVariant> findUser();
    QVariant getAddressbookIds();
    QVariant getAddressbook();
    QVariant getFullAddressbook();
    QVariant addAddressbook();

    // ---- Member commands
    Cont<void, QVariant> inviteMember();
    QVariant kickMember();
    QVariant getSpaceMemberIds();
    QVariant getMember();
    // The result object of one invitation by address-book entry, or the
    // error object of its refusal.
    QVariant inviteByAddressId(quint32 spaceID, quint32 addressID, const QString& text);
    // Searches the names one after another and invites each user found;
    // yields the results, or answers the first failure at once.
    Cont<void, QVariant> inviteByNames(const QVariantList& results, const QList<QVariantMap>& entries);
    // Stores the invitation as a job of the registration-server client;
    // false when it was not stored.
    static bool queueInvitation(quint32 spaceID, const CInviteMember& member, const QString& text);
    static quint32 defaultInvitationRights();

    // ---- Space administration commands
    QVariant deleteSpace();
    QVariant deleteSpaceWeb();
    QVariant joinSpace();
    QVariant joinSpaceWeb();
    QVariant setSpaceSetting();
    // The user's answer for a Space stopped because its folder was replaced
    // or emptied: "choice" is "keepServerFiles" (fetch them again) or
    // "deleteFiles" (the folder as it is: the missing files are deleted).
    QVariant resolveSpaceRoot();
    QVariant createSpaceWeb();
    QVariant deleteSpaceWith(quint32 id, bool deleteInFs, bool deleteOnServer);
    QVariant joinSpaceWith(quint32 id, const CPath& path, bool fileSystem);
    // A join that failed: its reason as the phrase, with a fitting status.
    QVariantMap joinFailure(const QString& reason);

    // ---- Server commands
    QVariant getServerIds();
    QVariant getServer();
    QVariant addServer();

    // ---- Shell-integration commands
    QVariant getOverlayHoverText();
    QVariant getServerInfo();
    QVariant contextMenuItems();
    QVariant contextMenuAction();
    QByteArray qrc();
    // The menu of an absolute path (links below the Spaces folder followed).
    QVariant menuItemsFor(const CPath& path, bool selected);
    QVariant contextMenuActionByPath(const CPath& path, uint id);
    QVariant menuFileAction(const CSpace& space, const CDBFile& file, uint id, bool inactive, const CPath& fullPath,
                            const CPath& inSpace);
    // "path" of the menu commands: an absolute path without "." or ".."
    // segments or control characters.
    std::optional<CPath> menuPathParam() const;
    // Forgets an error object made on the way that is not the answer.
    void clearError()
    {
        m_Error = false;
        m_StatusCode = 400;
    }

    // Whether this API writes the web forms of its objects.
    virtual bool isWebForm() const { return false; }
    // {"result"} of a Space creation, or the error object of its failure text.
    QVariant createSpaceResult(bool success, const QString& errorText);
    // Why a folder named by a client may not become a Space folder; empty
    // when it may.
    static QString refusedSpaceFolder(const CPath& parent, const QString& name);

    // The members that the public and the web forms of an object share.
    QVariant invitationToJson(quint32 id, bool webForm);
    QVariantMap spaceMembersToJson(const SpaceRef& space, bool webForm);
    QVariantMap fileMembersToJson(const CDBFile& file, bool webForm);

public:
    // refusedSpaceFolder for the helpers of the command files.
    static QString refusedSpaceFolderText(const CPath& parent, const QString& name)
    {
        return refusedSpaceFolder(parent, name);
    }

private:
    // Parameters from the JSON object body when it has members, else from
    // the query.
    const QVariantMap* jsonParams() const;
    QVariant replyValueOrInternalError(const QVariant& value);

    QList<std::function<void(const bool&)>> m_EndConsumers;
    bool m_Ended = false;
    QUrlQuery m_Query;
    QVariant m_JsonBody;
    QString m_ApiRoot;
    bool m_Error = false;
    int m_StatusCode = 400;
};

// The enumeration text "CJsonApi::ApiError (<name>)" of a value.
QString apiErrorText(int error);
// The sentence for the user that goes with an error code, in the user's language.
QString apiErrorPhrase(int error);

template <typename T>
void CJsonApi::addCommand(CommandTable& table, T* self, const QString& name, int flags, QVariant (T::*function)())
{
    const QPointer<T> guard(self);
    Command command;
    command.flags = flags;
    command.json = Cont<void, bool>::pure(true).bind([guard, function](const bool&) {
        if (!guard)
            return JsonHandler::terminal();
        return JsonHandler::pure((guard.data()->*function)());
    });
    table.insert(name, command);
}

template <typename T>
void CJsonApi::addCommand(CommandTable& table, T* self, const QString& name, int flags,
                          Cont<void, QVariant> (T::*function)())
{
    const QPointer<T> guard(self);
    Command command;
    command.flags = flags;
    command.json = Cont<void, bool>::pure(true).bind([guard, function](const bool&) {
        if (!guard)
            return JsonHandler::terminal();
        return (guard.data()->*function)();
    });
    table.insert(name, command);
}

template <typename T>
void CJsonApi::addCommand(CommandTable& table, T* self, const QString& name, int flags, QByteArray (T::*function)())
{
    const QPointer<T> guard(self);
    Command command;
    command.flags = flags;
    command.raw = Cont<void, bool>::pure(true).bind([guard, function](const bool&) {
        if (!guard)
            return RawHandler::terminal();
        return RawHandler::pure((guard.data()->*function)());
    });
    table.insert(name, command);
}
