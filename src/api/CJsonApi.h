#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QUrlQuery>
#include <QVariant>

#include "api/CHttpResponse.h"
#include "CSpacePathKey.h"
#include "api/Cont.h"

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
    QVariantMap makeError(int error, const QString& message);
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
    virtual QVariantMap loginInformationToJson(int loginStatus, bool loginRequired);

    // The page answered for an empty command name.
    static QByteArray indexPage();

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

    // ---- Login, application and settings commands
    QVariant getLoginInformation();
    QVariant login();
    QVariant performExternalAuthentication();
    QVariant logout();
    QVariant quitApplication();
    QVariant about();
    QVariant getSettings();
    QVariant setSetting();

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
