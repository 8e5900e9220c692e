/*
 * Offers the program's settings to the user interface as values with change signals. m_LastShown
 * holds values as last read or announced: setters use it to skip a write that changes nothing, and
 * the switchboard's notices lead to compare methods that read again and emit only on a difference.
 * A getter therefore also sets the base for later comparisons. Zoom, landscape mode, window
 * geometry and language have entries in the user's own QSettings store. Folder checks, moves,
 * backups and imports run as background jobs, and those with a result to report come back to the
 * object through CModelCallback::post().
 */
#include "CSettingsContext.h"

#include <QDir>
#include <QDomDocument>
#include <QRegularExpression>
#include <QSettings>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CStringHelper.h"
#include "CSwitchBoard.h"
#include "CVersionNumber.h"
#include "RegServerCom/CParcel.h"
#include "RegServerCom/CRegRepository.h"
#include "RegServerCom/CRegServer.h"
#include "app/CBackup.h"
#include "app/CUpdateInfo.h"
#include "core/CAppDataManager.h"
#include "services/CCreateNewSpace.h"
#include "core/CPathValidator.h"
#include "core/CSpace.h"
#include "core/CSpaceInfo.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "fs/IVolumeSpaceProvider.h"
#include "system/CAutoStart.h"
#include "models/CModelCallback.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"
#include "sync/CArchiveManager.h"
#include "sync/CWorkingCacheManager.h"

namespace {

const QString kZoomFactorKey = QStringLiteral("qml/zoomFactor");
const QString kLanguageKey = QStringLiteral("qml/language");
// The tint of a setting that is no colour.
const QColor kFallbackTint(QStringLiteral("#e2037a"));
// The web page of the help.
constexpr int kHelpPage = 13;

void alert(const QString& title, const QString& text)
{
    showNativeAlert(title, text, CNativeButtonDialog::Ok, {});
}

} // namespace

CSettingsContext::CSettingsContext(QObject* parent)
    : QObject(parent)
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    // The results are joined with &=, which does not short-circuit: the later connections are made
    // even if an earlier one failed, and one assertion covers the three.
    bool connected = connect(hub, &CSwitchBoard::settingChanged, this, &CSettingsContext::onSettingChanged);
    connected &= bool(connect(hub, &CSwitchBoard::settingsReset, this, &CSettingsContext::onSettingsReset));
    connected &= bool(connect(hub, &CSwitchBoard::doRegistrationChanged, this, &CSettingsContext::onRegistrationChanged));
    KX_ASSERT_TEXT(connected, "connect_result");
}

// The first factor is both the default and the fallback for a stored value that is not listed, so
// reordering the list changes both. 1.0, 1.25 and 1.5 are exact in binary, which lets zoomFactor()
// look them up without a tolerance.
const QVector<double>& CSettingsContext::zoomFactorList()
{
    static const QVector<double> s_Factors{1.0, 1.25, 1.5};
    return s_Factors;
}

// ---- Boolean settings

bool CSettingsContext::readBool(int id) const
{
    const bool value = settings()->getInt(id) != 0;
    // Reading is what makes a value "shown": compareBool() and writeBool() measure later changes
    // against this entry, even though the method is const.
    m_LastShown.insert(id, value);
    return value;
}

void CSettingsContext::writeBool(int id, bool value)
{
    // A setting that was never read has no entry and is written even if the store already holds
    // the same value. Without the contains() test a first write of false would be dropped, because
    // a missing entry also reads as false.
    if (m_LastShown.contains(id) && m_LastShown.value(id).toBool() == value)
        return;
    if (!settings()->setSetting(id, value))
        return;
    // The entry is updated before the signal goes out, so a slot that sets the same value again
    // ends at the first check. A refused write gets here neither with a new entry nor with a
    // signal.
    m_LastShown.insert(id, value);
    emitBool(id, value);
}

void CSettingsContext::emitBool(int id, bool value)
{
    switch (id) {
    case kPerformBackup: emit performBackupChanged(value); break;
    case kScanEnabled: emit scanOnStartupChanged(value); break;
    case kSetPasswordEnabled: emit setPasswordEnabledChanged(value); break;
    case kWifiSyncOnly: emit syncWiFiOnlyChanged(value); break;
    // Both settings announce through one signal, as setShowTutorial() switches them together.
    case kShowIntroduction:
    case kShowTutorial: emit showTutorialChanged(value); break;
    case kInviteByUserName: emit inviteByUserNameEnabledChanged(value); break;
    case kWebHelp: emit webHelpEnabledChanged(value); break;
    default: break;
    }
}

void CSettingsContext::compareBool(int id)
{
    // The old value has to be taken first, since readBool() overwrites the entry. A setting never
    // shown counts as false: if it is now true the signal goes out, if it is false nothing
    // happens.
    const bool old = m_LastShown.value(id).toBool();
    const bool now = readBool(id);
    if (old != now)
        emitBool(id, now);
}

void CSettingsContext::setSyncWiFiOnly(bool on)
{
    writeBool(kWifiSyncOnly, on);
}

void CSettingsContext::setShowTutorial(bool on)
{
    // The introduction goes with the tutorial.
    writeBool(kShowIntroduction, on);
    writeBool(kShowTutorial, on);
}

void CSettingsContext::setScanOnStartup(bool on)
{
    writeBool(kScanEnabled, on);
    // The Space lists show whether a scan runs at start.
    if (!spaceManagerExists())
        return;
    CSpaceManager* spaces = spaceManager();
    // The signal goes out on each Space object found, also when writeBool() had nothing to change.
    // An ID whose Space is no longer there is passed over.
    for (quint32 id : spaces->getSpaceIDs())
        if (const QSharedPointer<CSpace> space = spaces->getSpace(id))
            emit space->doSpaceModified(id);
}

void CSettingsContext::setPerformBackup(bool on)
{
    writeBool(kPerformBackup, on);
}

// ---- Numbers and texts

qlonglong CSettingsContext::autoStartDelay() const
{
    const qlonglong delay = settings()->getInt(kAutostartDelay);
    m_LastShown.insert(kAutostartDelay, delay);
    return delay;
}

void CSettingsContext::setAutoStartDelay(qlonglong delay)
{
    // The same pattern as writeBool(): an unread delay is always written, and only a write that
    // was accepted changes the entry and emits.
    if (m_LastShown.contains(kAutostartDelay) && m_LastShown.value(kAutostartDelay).toLongLong() == delay)
        return;
    if (!settings()->setSetting(kAutostartDelay, delay))
        return;
    m_LastShown.insert(kAutostartDelay, delay);
    emit autoStartDelayChanged(delay);
}

QString CSettingsContext::defaultServerName() const
{
    const QString name = settings()->getString(kDefaultServer);
    m_LastShown.insert(kDefaultServer, name);
    return name;
}

void CSettingsContext::compareText(int id)
{
    // The new text comes from defaultServerName() whatever the ID is, so this comparison is valid
    // for kDefaultServer alone. Another text setting needs its own getter and signal here.
    const QString old = m_LastShown.value(id).toString();
    const QString now = defaultServerName();
    if (old != now)
        emit defaultServerNameChanged(now);
}

qlonglong CSettingsContext::workingSetSize() const
{
    const qlonglong size = settings()->getInt(kWorkingSetSize);
    m_LastShown.insert(kWorkingSetSize, size);
    return size;
}

void CSettingsContext::setWorkingSetSize(qlonglong size)
{
    const bool shown = m_LastShown.contains(kWorkingSetSize);
    if (shown && m_LastShown.value(kWorkingSetSize).toLongLong() == size)
        return;
    // With a known old size the write happens here, and a refusal ends the call before anything
    // else changes. If the size was never read, the write is left to the job below.
    if (shown && !settings()->setSetting(kWorkingSetSize, size))
        return;
    // The notice of the write itself compares against the new value: the
    // one announcement comes when the cache follows.
    m_LastShown.insert(kWorkingSetSize, size);
    // The cache limits and the version cache's clean-up follow at once, away
    // from the GUI thread.
    const CModelCallback<CSettingsContext> back(this);
    // The setting is written before the working cache reads its configuration, and the archive's
    // usage is worked out last, so that both steps follow the new size. The two amounts are output
    // arguments that the call needs; nothing here depends on them.
    execAsync(this, [back, size] {
        settings()->setSetting(kWorkingSetSize, size);
        workingCacheManager()->readConfiguration(false);
        qint64 freed = 0;
        qint64 toFree = 0;
        archiveManager()->recalculateCacheUsage(&freed, &toFree, false);
        // The job touches the object only inside post(), which hands it over as self. The signal
        // comes at this point and not in the setter, so whoever reacts to it finds the caches
        // already adjusted.
        back.post([size](CSettingsContext* self) {
            self->m_LastShown.insert(kWorkingSetSize, size);
            emit self->workingSetSizeChanged(size);
        });
    });
}

void CSettingsContext::compareWorkingSetSize()
{
    // A size that was never shown counts as changed, so after a reset the signal goes out in that
    // case whatever the size is.
    const QVariant old = m_LastShown.value(kWorkingSetSize);
    const qlonglong now = workingSetSize();
    if (!old.isValid() || old.toLongLong() != now)
        emit workingSetSizeChanged(now);
}

QVariantList CSettingsContext::getDefaultWorkingSetSizeLimits() const
{
    QVariantList limits;
    CStringHelper text;
    // Each entry pairs the raw number with its display text. A limit of -1 means no limit and
    // becomes "Unlimited"; other limits are formatted as a byte size without decimals.
    for (qint64 limit : CWorkingCacheManager::getWorkingSetSizeChoices()) {
        QVariantMap entry;
        entry.insert(QStringLiteral("limit"), limit);
        entry.insert(QStringLiteral("limitStr"),
                     limit == -1 ? tr("Unlimited") : text.bytesToTextRepresentation(limit, 0, 'f', 0, ' '));
        limits << entry;
    }
    return limits;
}

QString CSettingsContext::getVersionString() const
{
    return CVersionNumber().toString(true);
}

QString CSettingsContext::defaultWebDAVStartdir() const
{
    return CSettings::defaultWebDavStartDir();
}

// ---- The tint

QColor CSettingsContext::tintColor() const
{
    // Once a colour is cached the setting is not read again, so a change made elsewhere shows only
    // after compareTintColor() has removed the entry.
    const QVariant shown = m_LastShown.value(kTintColor);
    if (shown.isValid())
        return shown.value<QColor>();
    // The setting holds the digits without the number sign: "e2037a" becomes "#e2037a". An empty
    // setting gives "#" and a colour name such as "red" gives "#red"; neither is a valid colour,
    // so both end at the fallback tint.
    const QString text = QLatin1Char('#') + settings()->getString(kTintColor);
    const QColor color = QColor::isValidColor(text) ? QColor(text) : kFallbackTint;
    m_LastShown.insert(kTintColor, color);
    return color;
}

void CSettingsContext::setTintColor(const QColor& color)
{
    if (!color.isValid())
        return;
    const QVariant shown = m_LastShown.value(kTintColor);
    if (shown.isValid() && shown.value<QColor>() == color)
        return;
    // Six lower-case hexadecimal digits without the number sign.
    if (!settings()->setSetting(kTintColor, color.name().mid(1)))
        return;
    m_LastShown.insert(kTintColor, color);
    emit tintColorChanged(color);
}

void CSettingsContext::compareTintColor()
{
    // take() removes the entry as it reads it. With value() the entry would stay, tintColor()
    // would return the cached colour, and no difference could ever be found.
    const QVariant shown = m_LastShown.take(kTintColor);
    const QColor now = tintColor();
    if (!shown.isValid() || shown.value<QColor>() != now)
        emit tintColorChanged(now);
}

// ---- The user's own store

double CSettingsContext::zoomFactor() const
{
    const QVector<double>& factors = zoomFactorList();
    const double stored = QSettings().value(kZoomFactorKey, factors.first()).toDouble();
    // Only an exact match counts: a stored 2.0 is not in the list and reads as 1.0, as does a
    // missing entry.
    return factors.contains(stored) ? stored : factors.first();
}

void CSettingsContext::setZoomFactor(double factor)
{
    // Written as a negation so that NaN is refused too: every comparison with NaN is false, and
    // "factor < 1.0" would let it through.
    if (!(factor >= 1.0)) {
        KX_ASSERT((factor >= 1.0));
        return;
    }
    QSettings store;
    // A missing entry reads as 0, which no accepted factor equals. The first factor ever stored is
    // therefore announced, even if it is the default 1.0.
    const double stored = store.value(kZoomFactorKey).toDouble();
    store.setValue(kZoomFactorKey, factor);
    store.sync();
    // The notice carries what the property reads: a factor outside the list
    // reads as the first one.
    if (stored != factor)
        emit zoomFactorChanged(zoomFactor());
}

// Gives "1.00", "1.25" and "1.50", in the order of zoomFactorList().
QStringList CSettingsContext::zoomFactors() const
{
    QStringList texts;
    for (double factor : zoomFactorList())
        texts << QString::number(factor, 'f', 2);
    return texts;
}

bool CSettingsContext::landscapeMode() const
{
    return QSettings().value(QStringLiteral("qml/landscapeMode"), true).toBool();
}

void CSettingsContext::setLandscapeMode(bool on)
{
    if (on == landscapeMode())
        return;
    QSettings().setValue(QStringLiteral("qml/landscapeMode"), on);
    emit landscapeModeChanged(on);
}

QRect CSettingsContext::windowGeometry() const
{
    // With nothing stored this is a null rectangle, so a caller can tell a first start from a
    // saved position.
    return QSettings().value(QStringLiteral("qml/windowGeometry")).toRect();
}

void CSettingsContext::setWindowGeometry(const QRect& geometry)
{
    if (geometry == windowGeometry())
        return;
    QSettings settings;
    settings.setValue(QStringLiteral("qml/windowGeometry"), geometry);
    settings.sync();
    emit windowGeometryChanged();
}

QString CSettingsContext::language() const
{
    // The user's own entry wins over the program's setting; an empty entry counts as none.
    const QString stored = QSettings().value(kLanguageKey).toString();
    return stored.isEmpty() ? settings()->getString(kLanguage) : stored;
}

void CSettingsContext::setLanguage(const QString& lang)
{
    QSettings store;
    // The contains() test matters for an empty language: a missing entry also reads as empty, and
    // without the test the call would end before the entry was created.
    if (store.value(kLanguageKey).toString() == lang && store.contains(kLanguageKey))
        return;
    // The program's setting goes first: if it refuses the language, the user's entry stays as it
    // was and the two do not drift apart.
    if (!settings()->setSetting(kLanguage, lang))
        return;
    store.setValue(kLanguageKey, lang);
    store.sync();
    // Fetches the help address anew, so that one which differs after the language change is
    // announced before languageChanged().
    onRegistrationChanged();
    emit languageChanged(lang);
}

// With no entry and the setting at "de", "" is compared with "de" and setLanguage("de") fills the
// entry. A stored "fr" is compared with itself, since language() returns it, and nothing happens.
void CSettingsContext::resyncLanguage()
{
    // Only an absent or empty entry is filled from the setting: a stored
    // entry wins.
    if (QSettings().value(kLanguageKey).toString() != language())
        setLanguage(language());
}

// ---- Autostart

bool CSettingsContext::autoStart() const
{
    QString name = CAutoStart::defaultName();
    return CAutoStart::isActive(name);
}

void CSettingsContext::setAutoStart(bool on)
{
    QString name = CAutoStart::defaultName();
    const bool done = on ? CAutoStart::add(name) : CAutoStart::remove(name);
    if (!done)
        LOG_WARNING << "the autostart entry could not be" << (on ? "made" : "removed") << name;
    // The signal carries the state read back from the system, not the one asked for. After a
    // failure it thus brings a switch that has already moved back to what is really in force.
    emit autoStartChanged(autoStart());
}

// ---- Web help

QUrl CSettingsContext::webHelpUrl() const
{
    QUrl url(regServer()->getWebPageUrl(kHelpPage, 0, 0, QString(), QString(), QString()));
    // Only a web address is shown: without a registration server the text
    // has no host and would name a file of the program itself.
    if (!CUpdateInfo::isOfferableUrl(url))
        url = QUrl();
    // The address is remembered for the comparison in onRegistrationChanged(), in its checked
    // form: an address that may not be shown is kept as an empty URL.
    m_WebAddresses.insert(kHelpPage, url);
    return url;
}

void CSettingsContext::onRegistrationChanged()
{
    // The old address must be fetched before webHelpUrl(), which replaces the remembered one.
    const QUrl old = m_WebAddresses.value(kHelpPage);
    const QUrl now = webHelpUrl();
    if (old != now)
        emit webHelpUrlChanged(now);
    // The registration server's settings come with the registration and are
    // applied without a change notice of their own: the web help may have
    // been turned on or off with them.
    compareBool(kWebHelp);
}

// ---- Change notices

void CSettingsContext::onSettingChanged(int id)
{
    if (id < 1 || id > kLastSettingID)
        return;
    switch (id) {
    case kDataPath:
    case kNewDataPath:
    case kSpacesPath:
    case kBackupPath: comparePath(id); break;
    case kDefaultServer: compareText(id); break;
    case kPerformBackup:
    case kScanEnabled:
    case kSetPasswordEnabled:
    case kWifiSyncOnly:
    case kShowTutorial:
    case kInviteByUserName:
    case kWebHelp: compareBool(id); break;
    case kLanguage: resyncLanguage(); break;
    case kWorkingSetSize: {
        // An unseen size converts to 0 here, so the first notice emits for any size other than 0.
        // After setWorkingSetSize() the entry already holds the new size, and the notice stays
        // silent until the job announces it.
        const QVariant old = m_LastShown.value(kWorkingSetSize);
        const qlonglong now = workingSetSize();
        if (old.toLongLong() != now)
            emit workingSetSizeChanged(now);
        break;
    }
    case kTintColor: compareTintColor(); break;
    default: break;
    }
}

// A reset names no setting, so the comparisons run one after the other, and each compares against
// its own remembered value.
void CSettingsContext::onSettingsReset()
{
    compareTintColor();
    compareBool(kWifiSyncOnly);
    compareWorkingSetSize();
    resyncLanguage();
    compareBool(kShowTutorial);
    for (int id : {kSpacesPath, kDataPath, kNewDataPath, kBackupPath})
        comparePath(id);
    for (int id : {kScanEnabled, kPerformBackup, kInviteByUserName, kSetPasswordEnabled})
        compareBool(id);
    compareText(kDefaultServer);
    compareBool(kWebHelp);
}

// ---- Folders

QString CSettingsContext::readPath(int id) const
{
    const QString text = settings()->getString(id);
    // The entry keeps the text as stored while the caller gets the native form. Comparisons work
    // on the stored text, so the two must not be mixed.
    m_LastShown.insert(id, text);
    return CPath(text).toNativeString();
}

// Returns true only if a new text was stored; an unchanged text and a refused write both give
// false. The default Spaces path and the backup path are announced here, other IDs are stored
// without a signal.
bool CSettingsContext::writePathSetting(int id, const QString& text)
{
    if (m_LastShown.value(id).toString() == text)
        return false;
    if (!settings()->setSetting(id, text))
        return false;
    m_LastShown.insert(id, text);
    const QString native = CPath(text).toNativeString();
    if (id == kSpacesPath)
        emit defaultSpacesPathChanged(native);
    else if (id == kBackupPath)
        emit backupPathChanged(native);
    return true;
}

void CSettingsContext::comparePath(int id)
{
    // The old path is taken before readPath() replaces the entry. The check below then reads the
    // entry again instead of using the native text, and CPath's own equality decides, not the
    // spelling.
    const CPath old(m_LastShown.value(id).toString());
    const QString now = readPath(id);
    if (old == CPath(m_LastShown.value(id).toString()))
        return;
    switch (id) {
    case kDataPath: emit dataPathChanged(now); break;
    case kNewDataPath: emit newDataPathChanged(now); break;
    case kSpacesPath: emit defaultSpacesPathChanged(now); break;
    case kBackupPath: emit backupPathChanged(now); break;
    default: break;
    }
}

void CSettingsContext::setDefaultSpacesPath(const QString& path)
{
    if (path.isEmpty())
        return;
    // Read before the job starts: the test for an unchanged choice and the later question about
    // moving both need the folder that was in force when the user chose.
    const CPath old(settings()->getString(kSpacesPath));
    const CModelCallback<CSettingsContext> back(this);
    execAsync(this, [back, path, old] {
        CPath chosen(path);
        CPathValidator validator(chosen);
        // The folder is checked as the user picked it, before the Spaces folder's name is added. A
        // refusal shows the validator's own message and leaves the setting alone.
        if (!validator.validateSpaceParentPath({kSpacesPath, kBackupPath}, false)) {
            alert(tr("Error"), validator.getErrorMessage());
            return;
        }
        if (chosen == old)
            return;
        // The translated folder name is added unless the path already ends with it, in upper or
        // lower case. With the English name "/data" becomes "/data/Spaces", while "/data/spaces"
        // stays as it is.
        const QString spacesName = tr("Spaces", "SPACEFOLDER");
        if (!chosen.toString().endsWith(spacesName, Qt::CaseInsensitive))
            chosen.append(spacesName);
        CCreateNewSpace().createSpaceParentFolder(chosen);
        back.post([chosen, old](CSettingsContext* self) {
            self->writePathSetting(kSpacesPath, chosen.toString(true, false));
            self->askToMoveActiveSpaces(old);
        });
    });
}

void CSettingsContext::askToMoveActiveSpaces(const CPath& oldPath)
{
    CChoiceRequest request;
    request.setTitle(tr("Move all active Spaces?", "SPACEFOLDER") + QLatin1Char('\n')
                     + tr("Pending uploads will be canceled."));
    // The old folder travels in the request's key and comes back with the answer. By then the
    // setting already names the new folder, so it could not be read from there.
    request.setKey(QVariant::fromValue(oldPath));
    request.setReceiver(this);
    request.setMember(SLOT(onAcceptMoveActiveSpaces(CChoiceResponse)));
    request.addStandardButton(CNativeButtonDialog::Cancel, 0);
    request.addCustomButton(tr("Move"), 0, ChoiceMoveActiveSpacesConfirmed);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CSettingsContext::onAcceptMoveActiveSpaces(CChoiceResponse response)
{
    // 0 is the ID that askToMoveActiveSpaces() gave its Cancel button; -1 is likewise taken as no
    // consent. Any ID beyond these and the confirmation trips the assertion.
    if (response.buttonID() == 0 || response.buttonID() == -1)
        return;
    if (response.buttonID() != ChoiceMoveActiveSpacesConfirmed) {
        KX_ASSERT((response.buttonID() == ChoiceMoveActiveSpacesConfirmed));
        return;
    }
    if (response.key().isNull() || !response.key().canConvert<CPath>()) {
        KX_ASSERT(!response.key().isNull() && response.key().canConvert<CPath>());
        return;
    }
    const CPath oldPath = response.key().value<CPath>();
    if (oldPath.isEmpty()) {
        KX_ASSERT(!oldPath.isEmpty());
        return;
    }
    // The job needs nothing but the path, so it captures no pointer to this object and reports
    // nothing back.
    execAsync(this, [oldPath] { spaceManager()->moveSpacesFromFolder(oldPath); });
}

void CSettingsContext::setNewDataPath(const QString& path)
{
    chooseNewDataPath(path, false);
}

void CSettingsContext::onOverwriteNewDataPath(CChoiceResponse response)
{
    // Only button 1 repeats the choice with overwriting allowed. The folder comes back as text in
    // the key and goes through the whole check again.
    if (response.buttonID() != 1)
        return;
    if (response.key().isNull() || !response.key().isValid()) {
        KX_ASSERT(!response.key().isNull() && response.key().isValid());
        return;
    }
    const QString path = response.key().toString();
    if (path.isEmpty()) {
        KX_ASSERT(!path.isEmpty());
        return;
    }
    chooseNewDataPath(path, true);
}

// The verdict has three forms, which chooseNewDataPath() tells apart: silent means do nothing, a
// title means show title and text, and neither means that the path is accepted.
CSettingsContext::DataPathVerdict CSettingsContext::judgeNewDataPath(const QString& folder, bool overwriteAllowed)
{
    DataPathVerdict verdict;
    // canonicalPath() resolves links and "..", and is empty for a folder that does not exist; such
    // a choice ends without a message.
    const QString canonical = QDir(folder).canonicalPath();
    if (canonical.isEmpty()) {
        verdict.silent = true;
        return verdict;
    }
    CPath path(canonical);
    const QString dataName = tr("Quillmere Data");
    // The home path and a folder that already bears the data folder's name are taken as they are.
    // Otherwise the name is added: "/mnt/disk" becomes "/mnt/disk/Quillmere Data".
    if (!(path == settings()->getHomePath()) && path.lastComponent() != dataName)
        path.append(dataName);
    // Set before the switch, because the acceptable case adds nothing more. The refusals replace
    // the whole verdict and so have to name the path again.
    verdict.path = path;
    const QString defaultText = tr("Please choose a different path");
    switch (appDataManager()->validateNewDataPath(path, overwriteAllowed)) {
    case CAppDataManager::eAcceptable: break;
    case CAppDataManager::eNoChange: verdict.silent = true; break;
    case CAppDataManager::eNested: verdict = {tr("Invalid Path"), defaultText, path, false}; break;
    case CAppDataManager::eHoldsDataDirectory:
        verdict = {tr("Path Already Exists"),
                   tr("'%1' seems to be already used as a Quillmere Data location.\nPlease choose a different path")
                       .arg(path.toNativeString()),
                   path, false};
        break;
    case CAppDataManager::eNotEmpty: verdict = {tr("Path Already Exists"), defaultText, path, false}; break;
    // The result code carries no message, so the validator is run again here to get its text.
    case CAppDataManager::eRefusedByPathChecks: {
        CPathValidator validator(path);
        if (!validator.validateDataPath())
            verdict = {tr("Error"), tr("%1\nPlease choose a different path").arg(validator.getErrorMessage()), path,
                       false};
        break;
    }
    case CAppDataManager::eNotEnoughSpace: {
        // The result code carries no figures either, so free space and package size are measured
        // for the message. The amount required is the packages' total plus kValidateMargin.
        CVolumeSpace volume;
        qint64 packages = 0;
        if (IVolumeSpaceProvider::current()->query(path, &volume) && !volume.rootPath.isEmpty()
            && volume.totalBytes > 0 && CDBAPI().getPackagesTotalSize(&packages)
            && volume.freeBytes < packages + CAppDataManager::kValidateMargin) {
            CStringHelper text;
            verdict = {tr("Not enough free disk space", "OTHER"),
                       tr("There is not enough free disk space on %1.\n\nDelete one or more files to free disk space, "
                          "and then try again.\n\nAvailable: %2\nRequired: %3",
                          "OTHER")
                           .arg(volume.rootPath.toNativeString(),
                                text.bytesToTextRepresentation(volume.freeBytes, 0, 'f', 3, ' '),
                                text.bytesToTextRepresentation(packages + CAppDataManager::kValidateMargin, 0, 'f', 3,
                                                               ' ')),
                       path, false};
        }
        break;
    }
    default: verdict = {tr("Error"), defaultText, path, false}; break;
    }
    return verdict;
}

void CSettingsContext::chooseNewDataPath(const QString& folder, bool overwriteAllowed)
{
    if (folder.isEmpty()) {
        KX_ASSERT(!folder.isEmpty());
        return;
    }
    const CModelCallback<CSettingsContext> back(this);
    execAsync(this, [back, folder, overwriteAllowed] {
        const DataPathVerdict verdict = judgeNewDataPath(folder, overwriteAllowed);
        if (verdict.silent)
            return;
        // An accepted path is only stored, and m_LastShown is left alone on purpose of the
        // comparison: when the setting's notice arrives, comparePath() finds the difference and
        // emits newDataPathChanged().
        back.post([verdict](CSettingsContext*) {
            if (!verdict.title.isEmpty())
                alert(verdict.title, verdict.text);
            else
                settings()->setSetting(kNewDataPath, verdict.path.toString(true, false));
        });
    });
}

void CSettingsContext::setBackupPath(const QString& path)
{
    if (path.isEmpty()) {
        KX_ASSERT(!path.isEmpty());
        return;
    }
    // Choosing the same folder again ends here and does not switch backups on. A new folder does,
    // and it marks a backup as due, which writeLocalBackupFileIfRequired() then writes.
    if (CPath(path) == CPath(settings()->getString(kBackupPath)))
        return;
    writePathSetting(kBackupPath, CPath(path).toString(false, false));
    writeBool(kPerformBackup, true);
    m_BackupRequired = true;
}

// ---- Backups and the key repository

void CSettingsContext::writeLocalBackupFileIfRequired(bool force)
{
    if (!force && !m_BackupRequired)
        return;
    const CModelCallback<CSettingsContext> back(this);
    execAsync(this, [back] {
        spaceManager()->autoBackupSpacesAndServers();
        // The mark is cleared only after the backup call has returned, and on the object rather
        // than in the job. Until then the backup still counts as due.
        back.post([](CSettingsContext* self) { self->m_BackupRequired = false; });
    });
}

void CSettingsContext::beginImport()
{
    m_ImportRunning = true;
    emit importRunningChanged(true);
}

void CSettingsContext::endImport(bool ok, const QStringList& errors)
{
    // The running state ends before the message is shown, so the interface is released first. A
    // failure without error texts ends without a message.
    m_ImportRunning = false;
    emit importRunningChanged(false);
    if (!ok && !errors.isEmpty())
        alert(tr("Import error"), errors.join(QLatin1Char('\n')));
}

void CSettingsContext::importFromBackupFiles(const QStringList& backupFiles)
{
    // One flag serves both kinds of import, so an import from files and one from the key
    // repository cannot overlap.
    if (m_ImportRunning) {
        KX_ASSERT(!m_ImportRunning);
        return;
    }
    beginImport();
    const CModelCallback<CSettingsContext> back(this);
    execAsync(this, [back, backupFiles] {
        CBackup backup;
        QList<CPath> files;
        for (const QString& file : backupFiles)
            files << CPath(file);
        QList<QDomElement> servers;
        QHash<QString, CSpaceInfo> spaces;
        QList<QDomElement> users;
        QStringList errors;
        // Servers, Spaces and users are imported in this order, and a failed step stops those
        // after it. An empty group is skipped and does not count as a failure, and servers are
        // taken only if kEnableImportServer is set.
        bool ok = backup.readBackupFiles(files, &servers, &spaces, &users, &errors);
        int imported = 0;
        if (ok && settings()->getBool(kEnableImportServer) && !servers.isEmpty())
            ok = backup.importServers(servers, &imported, &errors) && ok;
        if (ok && !spaces.isEmpty())
            ok = backup.importSpaces(spaces.values(), &imported, &errors) && ok;
        if (ok && !users.isEmpty())
            ok = backup.importUsers(users, &imported, &errors) && ok;
        // This has to be reached however the import went: without endImport() the flag would stay
        // set and later imports would be refused.
        back.post([ok, errors](CSettingsContext* self) { self->endImport(ok, errors); });
    });
}

void CSettingsContext::importFromKeyRepository()
{
    if (m_ImportRunning) {
        KX_ASSERT(!m_ImportRunning);
        return;
    }
    beginImport();
    const CModelCallback<CSettingsContext> back(this);
    execServerAsync(this, [back] {
        QList<CParcel> parcels;
        bool unavailable = false;
        QStringList errors;
        bool ok = true;
        CRegRepository* repository = regServer()->repository();
        // Three outcomes follow. Parcels that were fetched are imported; a repository reported as
        // unavailable ends as a success with nothing imported; a missing repository or any other
        // failed fetch ends as a failure.
        const bool fetched = repository && repository->getSpaceKeyParcels({1, 2, 3}, parcels, &unavailable);
        if (!fetched && !unavailable) {
            ok = false;
        } else if (!unavailable) {
            QList<CSpaceInfo> spaces;
            for (const CParcel& parcel : qAsConst(parcels)) {
                // A parcel of another type, with unreadable XML or without a Space element is
                // passed over, and the remaining ones are still imported.
                if (parcel.getType() != QLatin1String(CParcel::kSpaceKey))
                    continue;
                QDomDocument document;
                if (!document.setContent(parcel.getContent()))
                    continue;
                const QDomElement element = document.elementsByTagName(QStringLiteral("Space")).item(0).toElement();
                if (element.isNull())
                    continue;
                CSpaceInfo info;
                info.readFromXml(element);
                // Set after readFromXml(), so that this computer's Spaces folder stands whatever
                // the parcel's XML held.
                info.SpacePath = settings()->getSpacesPath();
                spaces << info;
            }
            int imported = 0;
            if (!spaces.isEmpty())
                ok = CBackup().importSpaces(spaces, &imported, &errors);
        }
        back.post([ok, errors](CSettingsContext* self) {
            // The import is closed first. A success then marks a backup as due, as a new backup
            // folder does.
            self->endImport(ok, errors);
            if (ok)
                self->m_BackupRequired = true;
        });
    });
}

// The two states are combined by inequality: enabled with a change pending reads as off, disabled
// with one pending reads as on, and without one the present state stands. No repository reads as
// off.
bool CSettingsContext::regRepoEnabled() const
{
    const CRegRepository* repository = regServer()->repository();
    if (!repository)
        return false;
    // A pending change shows the state it will bring.
    return repository->isEnabled() != repository->isToggleEnabled();
}

void CSettingsContext::setRegRepoEnabled(bool on)
{
    // Switching on needs no question. Switching off only shows the alert here; the request itself
    // is made in onDisableKeyRepositoryConfirmed() once the user agrees.
    if (on) {
        requestKeyRepository(true);
        return;
    }
    CAlertRequest request;
    request.setTitle(tr("Key Repository"));
    request.setText(tr("Disabling the Key Repository on the Registration Server will delete all Space keys currently "
                       "stored on the server!\n\nA backup file containing all of your Space keys will be created and "
                       "stored in the backups folder.\n\nAre you sure you want to disable the Key Repository?",
                       "SPACEFOLDER"));
    request.standardButtons = CNativeButtonDialog::Ok | CNativeButtonDialog::Cancel;
    request.setReceiver(this);
    request.setMember(SLOT(onDisableKeyRepositoryConfirmed(CAlertResponse)));
    CNativeAlertManager::instance()->showAlert(request);
}

void CSettingsContext::onDisableKeyRepositoryConfirmed(CAlertResponse response)
{
    if (response.button() == CNativeButtonDialog::Ok) {
        requestKeyRepository(false);
        return;
    }
    // Nothing has changed after a refusal, but the signal still goes out, so that a switch the
    // user has already moved reads the real state again.
    emit regRepoEnabledChanged(regRepoEnabled());
}

void CSettingsContext::requestKeyRepository(bool on)
{
    const CModelCallback<CSettingsContext> back(this);
    execAsync(this, [back, on] {
        // The keys leave the server only after the promised backup file is
        // written, whether or not local backups are switched on.
        if (!on && !CBackup().backupSpacesAndServers(false)) {
            back.post([](CSettingsContext* self) {
                alert(tr("Key Repository"),
                      tr("The backup file of your Space keys could not be written, so the Key Repository stays "
                         "enabled.\nPlease check the backups folder and try again.",
                         "SPACEFOLDER"));
                // The state is announced although it stayed the same, for the same reason as after
                // a cancelled question.
                emit self->regRepoEnabledChanged(self->regRepoEnabled());
            });
            return;
        }
        // Without a repository there is nothing to set, yet the signal below still goes out and
        // reports the state as off.
        if (CRegRepository* repository = regServer()->repository())
            repository->setEnabled(on);
        back.post([](CSettingsContext* self) { emit self->regRepoEnabledChanged(self->regRepoEnabled()); });
    });
}
