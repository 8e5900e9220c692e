/*
 * Builds the live settings from their sources and serves readings and run-time changes.
 * setArguments() keeps the command line and calls loadSettings(), which resets the table and then
 * applies arguments, DISTRIBUTOR file, INI file, settings file and once more the arguments. Values
 * from these sources pass through initSetting(), which splits suffixes off the name and checks the
 * source before CSetting::setValue() takes the value. Run-time changes go through setSetting(),
 * which also writes to the store and signals the change. m_LoadMutex guards loading and its
 * inputs, m_Lock the values, and m_StoreMutex the store.
 */
#include "CSettings.h"
#include "CSettingSources.h"

#include "CCommandLine.h"

#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>

#include "CGlobal.h"
#include "CSingleton.h"
#include "CSwitchBoard.h"
#include "IDefaultHomeHook.h"
#include "IDistributorFile.h"
#include "CIniSettingsFormat.h"
#include "ISettingsStore.h"
#include "CVersionNumber.h"

QM_DEFINE_SINGLETON(CSettings, settings)

namespace {

// The INI file and the settings store use the same group name. The text is created at the first
// call and shared afterwards.
const QString& settingsGroupName()
{
    static const QString s_Group = QStringLiteral("Settings");
    return s_Group;
}

// Words of the command line that the program's entry reads; the settings
// accept them without effect.
bool settingsIsProgramWord(const QString& argument)
{
    return CCommandLine::isProgramWord(argument);
}

} // namespace

// Which sources may set a setting; every other setting may be set by all.
int settingAllowedSources(int id)
{
    // Bits 0 to 5, for the six sources that sourceText() names. A source numbered 6 or higher
    // would be refused by this mask until it is widened.
    const int all = 0x3f;
    const auto bit = [](CSettings::ESource source) { return 1 << int(source); };
    switch (id) {
    case ESetting::QuillmereHome:
    case ESetting::IniFile:
    // Clears a single bit of the full mask. The three settings locate the files of the load
    // itself, so the arguments have to be among their sources.
    case ESetting::SettingsFile: return all & ~bit(CSettings::eSourceRegistrationServer);
    case ESetting::DataPath:
    // An argument such as "--data-path=/x" is refused and logged. A change through setSetting() is
    // kept, because the settings file is the one source allowed.
    case ESetting::CleanupDataPath: return bit(CSettings::eSourceSettingsFile);
    case ESetting::NewDataPath:
        return bit(CSettings::eSourceDistributorFile) | bit(CSettings::eSourceIniFile)
            | bit(CSettings::eSourceSettingsFile) | bit(CSettings::eSourceRegistrationServer);
    case ESetting::LibraryPath:
    case ESetting::PerformDbRecovery: return bit(CSettings::eSourceProgramArgs) | bit(CSettings::eSourceSettingsFile);
    case ESetting::PollInterval:
    case ESetting::BackgroundPollFactor:
    case ESetting::SendPlaintextPassword:
    case ESetting::MasterUser:
    case ESetting::EnableWebHelp:
        // The settings file is missing here, so setSetting() on these holds only until the program
        // ends, and a value for them found in that file is refused at the next start.
        return bit(CSettings::eSourceDistributorFile) | bit(CSettings::eSourceRegistrationServer);
    case ESetting::EnableRegistration:
    case ESetting::RegNameComplexity:
    case ESetting::AllowEmailLogin:
        return bit(CSettings::eSourcePreLogin) | bit(CSettings::eSourceDistributorFile)
            | bit(CSettings::eSourceIniFile);
    case ESetting::EnableChangeEmail:
    case ESetting::EnableEnterpriseServer:
    case ESetting::EnableKxps:
    case ESetting::EnableWebdav:
    case ESetting::RequireProfile:
    case ESetting::EnableSetPassword:
    case ESetting::AllowStoreForwardInvitations:
    case ESetting::EnableImportServer:
        return bit(CSettings::eSourceDistributorFile) | bit(CSettings::eSourceIniFile)
            | bit(CSettings::eSourceRegistrationServer);
    default: return all;
    }
}

namespace {

// A value read from an INI file as text. The files are read as
// CIniSettingsFormat, so a plain value is already its text exactly as
// written; only a value stored with a list type is joined.
QString settingsVariantText(const QVariant& value)
{
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// A key with its text, copied out of a file or the store, so that the values can be applied after
// the reading has ended.
struct CSettingsEntryValue
{
    QString key;
    QString value;
};

// Returns the valid values that stand directly in one group; keys of nested groups are left out.
// An empty group name reads the keys outside any group, and beginGroup() and endGroup() are then
// both skipped so that they stay paired.
QList<CSettingsEntryValue> settingsReadGroup(QSettings& store, const QString& group)
{
    QList<CSettingsEntryValue> result;
    if (!group.isEmpty())
        store.beginGroup(group);
    const QStringList keys = store.childKeys();
    for (const QString& key : keys) {
        const QVariant value = store.value(key);
        if (value.isValid())
            result.append({key, settingsVariantText(value)});
    }
    if (!group.isEmpty())
        store.endGroup();
    return result;
}

} // namespace

CSettings::CSettings()
    : QObject(nullptr)
{
    // Owner and ID come first: a CSetting reaches its lock through the owner and its table row
    // through the ID.
    for (int i = 0; i < ESetting::Count; ++i) {
        m_Settings[i].m_Owner = this;
        m_Settings[i].m_ID = i;
        m_nameMap.insert(QLatin1String(g_SettingData[i].name), i);
    }
    initSettingTable();

    // Both signals reach the switch board through queued connections, so its side runs later from
    // its thread's event loop and not inside the emitting call. That matters for
    // setSettingsInOneWrite(), which emits while it holds the store mutex.
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool connect_result
        = connect(this, &CSettings::settingChanged, hub, &CSwitchBoard::settingChanged, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
    connect_result = connect(this, &CSettings::settingsReset, hub, &CSwitchBoard::settingsReset, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

CSettings::~CSettings()
{
    QMutexLocker locker(&m_StoreMutex);
    if (m_settingsStore)
        m_settingsStore->sync();
}

// Puts the settings back to the state of the table: default values, choices and limits, with the
// read-only marks cleared. The texts are prepared in local arrays first and then copied under the
// write lock. What sources or run-time changes had set is gone afterwards, so loadSettings() has
// to apply its sources after this call.
void CSettings::initSettingTable()
{
    // Defaults are resolved before the lock is taken: resolving reads the
    // shell folders, never a setting.
    QString defaults[ESetting::Count];
    QStringList choices[ESetting::Count];
    for (int i = 0; i < ESetting::Count; ++i) {
        // IDs index both g_SettingData and m_Settings, so a row out of place would give a setting
        // another one's name and type.
        KX_ASSERT((int)g_SettingData[i].ID == i);
        // A null default stays a null text, which reads as empty.
        if (!g_SettingData[i].defaultValue.isNull())
            defaults[i] = resolveAtConstants(g_SettingData[i].defaultValue);
        if (g_SettingData[i].type == CSetting::Enum) {
            // "stdout, stderr, stdout-stderr, file" gives four trimmed pieces with the indices 0
            // to 3, the numbers toInt() returns.
            const QStringList pieces = QString::fromLatin1(g_SettingData[i].choices).split(QLatin1Char(','));
            for (const QString& piece : pieces)
                choices[i].append(piece.trimmed());
        } else if (g_SettingData[i].type == CSetting::Bool) {
            // The order matters: "false" must have index 0, because getBool() takes 0 as false.
            choices[i] = QStringList {QStringLiteral("false"), QStringLiteral("true")};
        }
    }

    // One lock for all rows, so that a reader does not find a value of the new table next to
    // choices of the old one.
    QWriteLocker locker(&m_Lock);
    for (int i = 0; i < ESetting::Count; ++i) {
        CSetting& setting = m_Settings[i];
        setting.m_ReadOnly = false;
        setting.m_Choices = choices[i];
        setting.m_Value = defaults[i];
    }
    for (int i = 0; i < ESetting::Count; ++i) {
        const CSettingLimits limits = settingLimits(i);
        m_Settings[i].m_Minimum = limits.minimum;
        m_Settings[i].m_Maximum = limits.maximum;
    }
}

// ---- readings

QString CSettings::getString(int id) const
{
    // Should the assertion let a wrong ID pass, the check after it keeps the ID from indexing the
    // array, and the caller gets an empty result. ESetting::Count, the "not found" of
    // findSetting(), is such an ID.
    KX_ASSERT(id >= 0 && id < ESetting::Count);
    if (id < 0 || id >= ESetting::Count)
        return QString();
    return m_Settings[id].toString();
}

CPath CSettings::getPath(int id) const
{
    KX_ASSERT(id >= 0 && id < ESetting::Count);
    if (id < 0 || id >= ESetting::Count)
        return CPath();
    return m_Settings[id].toPath();
}

// Goes through the number, so a setting of type Bool, Enum or Int can be asked. A Bool text other
// than "true" has the number 0 and reads as false; the enumeration value "default" has the number
// 2 and reads as true.
bool CSettings::getBool(int id) const
{
    return getInt(id) != 0;
}

qint64 CSettings::getInt(int id) const
{
    KX_ASSERT(id >= 0 && id < ESetting::Count);
    if (id < 0 || id >= ESetting::Count)
        return 0;
    return m_Settings[id].toInt();
}

// Not clamped, unlike getInt(); a text that is no number gives 0.
double CSettings::getDouble(int id) const
{
    KX_ASSERT(id >= 0 && id < ESetting::Count);
    if (id < 0 || id >= ESetting::Count)
        return 0.0;
    return m_Settings[id].toDouble();
}

bool CSettings::isReadOnly(int id) const
{
    if (id < 0 || id >= ESetting::Count)
        return false;
    return m_Settings[id].isReadOnly();
}

CPath CSettings::getHomePath() const
{
    return getPath(ESetting::QuillmereHome);
}

CPath CSettings::getDataPath() const
{
    return getPath(ESetting::DataPath);
}

CPath CSettings::getSpacesPath() const
{
    return getPath(ESetting::SpacesPath);
}

// ---- run-time changes

bool CSettings::setSetting(int id, const QString& value)
{
    if (id < 0 || id >= ESetting::Count) {
        LOG_CRITICAL << "Invalid setting" << id;
        return false;
    }
    // A value the settings file may not set would be refused at the next
    // start and lost: such a change holds for this run only.
    const bool persist = isSourceAllowed(id, eSourceSettingsFile);
    // Respects the read-only mark but does not set it. After a refusal nothing is stored and no
    // signal is sent.
    if (!m_Settings[id].setValue(true, value, false, true, persist))
        return false;
    if (!persist)
        LOG_INFO << "Parameter" << getSettingName(id) << "is changed until the program ends; the"
                 << sourceText(eSourceSettingsFile) << "does not keep it";
    // Sent for an accepted call even when the new text equals the old one.
    emit settingChanged(id);
    return true;
}

bool CSettings::setSetting(int id, qlonglong value)
{
    if (id < 0 || id >= ESetting::Count) {
        LOG_CRITICAL << "Invalid setting" << id;
        return false;
    }
    if (g_SettingData[id].type == CSetting::Enum) {
        // A number for an enumeration is an index into its choices: 1 for log-level stores
        // "warning". The text is stored, not the number, so the files stay readable. The pieces of
        // getChoices() keep the blank after the comma, hence the trimming below.
        const QStringList choices = getChoices(id);
        if (value < 0 || value >= choices.size()) {
            LOG_CRITICAL << "Invalid enum" << id << value;
            return false;
        }
        return setSetting(id, choices.at(int(value)).trimmed());
    }
    // Stored as given; limits are applied by toInt() when the value is read.
    return setSetting(id, QString::number(value));
}

bool CSettings::setSetting(int id, bool value)
{
    return setSetting(id, value ? QStringLiteral("true") : QStringLiteral("false"));
}

// Works on read-only settings too and leaves their mark in place, since CSetting::reset() skips
// that check.
void CSettings::resetSetting(int id)
{
    KX_ASSERT(id >= 0 && id < ESetting::Count);
    if (id < 0 || id >= ESetting::Count)
        return;
    m_Settings[id].reset();
    emit settingChanged(id);
}

// Applies several changes and writes them out with one sync. The store mutex is held throughout,
// so other threads cannot use the store between the changes. storeValue() and removeStoredValue()
// lock it again on this thread, so the mutex has to be recursive. One refused change does not stop
// the others or undo those before it.
bool CSettings::setSettingsInOneWrite(const QList<QPair<int, QString>>& changes)
{
    QMutexLocker locker(&m_StoreMutex);
    bool ok = true;
    for (const auto& change : changes) {
        // Null means reset, while an empty but non-null text is set as a value.
        if (change.second.isNull())
            resetSetting(change.first);
        else
            ok = setSetting(change.first, change.second) && ok;
    }
    // Without an open store the changes still hold for this run, and the result tells only whether
    // they were accepted.
    if (m_settingsStore && m_settingsStore->isOpen())
        ok = m_settingsStore->sync() && ok;
    return ok;
}

// Reads the table directly, so a Bool setting gives an empty list here, while CSetting::choices()
// gives "false" and "true" for it.
QStringList CSettings::getChoices(int id)
{
    if (id < 0 || id >= ESetting::Count || !g_SettingData[id].choices)
        return QStringList();
    return QString::fromLatin1(g_SettingData[id].choices).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString CSettings::getHelpText(int id)
{
    if (id < 0 || id >= ESetting::Count || !g_SettingData[id].help)
        return QString();
    return QString::fromLatin1(g_SettingData[id].help);
}

QString CSettings::getSettingName(int id)
{
    if (id < 0 || id >= ESetting::Count)
        return QString();
    return QString::fromLatin1(g_SettingData[id].name);
}

QStringList CSettings::getSettingNames() const
{
    return m_nameMap.keys();
}

// An unknown name gives ESetting::Count, so the result has to be compared with it before it is
// used as an ID.
int CSettings::findSetting(const QString& name) const
{
    return m_nameMap.value(name, ESetting::Count);
}

// Without an open store the value is dropped silently; openSettingsStore() has already logged a
// missing store.
void CSettings::storeValue(const QString& name, const QString& value)
{
    QMutexLocker locker(&m_StoreMutex);
    if (m_settingsStore && m_settingsStore->isOpen())
        m_settingsStore->setValue(settingsGroupName(), name, QVariant(value));
}

void CSettings::removeStoredValue(const QString& name)
{
    QMutexLocker locker(&m_StoreMutex);
    if (m_settingsStore && m_settingsStore->isOpen())
        m_settingsStore->removeValue(settingsGroupName(), name);
}

void CSettings::sync()
{
    QMutexLocker locker(&m_StoreMutex);
    if (m_settingsStore && m_settingsStore->isOpen())
        m_settingsStore->sync();
}

void CSettings::setSettingsStore(std::unique_ptr<ISettingsStore> store)
{
    QMutexLocker locker(&m_StoreMutex);
    // The assignment below destroys the old store, so its pending changes are written first. The
    // new one, which may be null, is opened by the next loadSettings().
    if (m_settingsStore && m_settingsStore->isOpen())
        m_settingsStore->sync();
    m_settingsStore = std::move(store);
}

// ---- sources

QString CSettings::sourceText(ESource source)
{
    switch (source) {
    case eSourcePreLogin: return QStringLiteral("pre-login settings");
    case eSourceProgramArgs: return QStringLiteral("program args");
    case eSourceDistributorFile: return QStringLiteral("DISTRIBUTOR file");
    case eSourceIniFile: return iniFileName() + QStringLiteral(" file");
    case eSourceSettingsFile: return settingsFileName() + QStringLiteral(" file");
    case eSourceRegistrationServer: return QStringLiteral("Registration Server");
    }
    return QString();
}

// For poll-interval the mask lacks the bit of the settings file, so that source gives false.
bool CSettings::isSourceAllowed(int id, ESource source)
{
    return (settingAllowedSources(id) & (1 << int(source))) != 0;
}

bool CSettings::flagsApply(int flags) const
{
    if (!(flags & eConditionsHold))
        return false;
    // A name ending in "-agent" counts only when the agent flag is already set, so setAgentFlag()
    // has to come before the load.
    if ((flags & eAgent) && !isAgentFlagSetAndTrue())
        return false;
    // Without a platform suffix the entry applies everywhere. With several, one match is enough:
    // "-unix" sets both the mac and the linux flag.
    if ((flags & ePlatformMask) && !(flags & eOwnPlatform))
        return false;
    return true;
}

// The gate for values read from a source. The name is split into ID and flags, then the source is
// checked, then the conditions, and only then is the value applied. With apply false only a
// read-only suffix has an effect. Nothing is persisted, so loading does not write file values back
// to the store. The result is false for an entry that was ignored or refused.
bool CSettings::initSetting(
    const QString& name, bool apply, const QString& value, bool checkReadOnly, bool reportMissing, ESource source)
{
    int flags = 0;
    const int id = parseSettingName(name, &flags);
    if (id >= ESetting::Count) {
        // A name starting with '#' is a disabled entry and is skipped without a message.
        if (name.startsWith(QLatin1Char('#')))
            return false;
        // "foo-req" is logged as critical because the suffix is recognised although the name is
        // unknown.
        if (flags & eRequired)
            LOG_CRITICAL << "Unknown required parameter:" << name;
        else if (reportMissing)
            LOG_WARNING << "Ignoring unknown parameter:" << name;
        return false;
    }
    // Checked before the conditions, so a forbidden entry is reported even when its platform or
    // version suffix would rule it out.
    if (!isSourceAllowed(id, source)) {
        if (source != eSourceProgramArgs || m_reportArguments)
            LOG_CRITICAL << "Parameter" << name << "may not be set by the" << sourceText(source);
        return false;
    }
    if (!flagsApply(flags))
        return false;
    // setValue resolves the fixed constants of the value.
    return m_Settings[id].setValue(apply, value, (flags & eReadOnly) != 0, checkReadOnly, false);
}

void CSettings::applySettingList(const CSettingEntryList& list, ESource source)
{
    // The read-only mark is not respected here, so such a list overrides marked values. Unknown
    // names in the DISTRIBUTOR file are not reported, since it also carries keys that are no
    // settings, such as reg-server-name.
    for (const CSettingEntry& entry : list)
        initSetting(entry.name, true, entry.value, false, source != eSourceDistributorFile, source);
}

void CSettings::setArguments(const QStringList& arguments)
{
    {
        QMutexLocker locker(&m_LoadMutex);
        m_arguments = arguments;
        m_arguments.removeAll(QStringLiteral("--enable-multi-processes"));
        if (!m_arguments.isEmpty()) {
            // The list may come with or without the program in front, so the first word is removed
            // only if it is the executable's path or equals the process's own first argument.
            const QString first = m_arguments.first();
            const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
            // argv[0] as the program was invoked (a relative path or a bare
            // name) is the program too.
            const QStringList processArguments = QCoreApplication::arguments();
            const bool isInvocation = !processArguments.isEmpty() && processArguments.first() == first;
            if (first.compare(program, Qt::CaseInsensitive) == 0 || isInvocation)
                m_arguments.removeFirst();
        }
    }
    loadSettings(true);
}

QStringList CSettings::arguments() const
{
    QMutexLocker locker(&m_LoadMutex);
    return m_arguments;
}

// Applies the kept arguments; loadSettings() calls it twice with m_LoadMutex held. The read-only
// mark is not checked, otherwise a "-ro" entry in a file would block the second pass and the
// arguments could not win.
void CSettings::setFromArgs()
{
    for (const QString& argument : qAsConst(m_arguments)) {
        if (settingsIsProgramWord(argument)) {
            continue;
        } else if (argument.startsWith(QLatin1String("--"))) {
            // Split at the first '=', so "--http-user-agent=a=b" gives the value "a=b". Without
            // '=' no value is applied, yet "--language-ro" still makes the setting read-only.
            const int equals = argument.indexOf(QLatin1Char('='));
            const QString namePart = equals < 0 ? argument : argument.left(equals);
            const QString value = equals < 0 ? QString() : argument.mid(equals + 1);
            const QString name = namePart.mid(2);
            initSetting(name, equals >= 0, value, false, m_reportArguments, eSourceProgramArgs);
        } else if (m_reportArguments) {
            LOG_WARNING << "Unknown command line argument:" << argument;
        }
    }
}

void CSettings::setDistributorSource(std::unique_ptr<ISettingsSource> source)
{
    QMutexLocker locker(&m_LoadMutex);
    m_distributorSource = std::move(source);
}

bool CSettings::openDistributorFile()
{
    return m_distributorSource && m_distributorSource->open();
}

namespace {
// The source may also implement IDistributorFile. The result is null if it does not or if no
// source is set, and callers then answer with empty data.
const IDistributorFile* settingsDistributorFile(const std::unique_ptr<ISettingsSource>& source)
{
    return dynamic_cast<const IDistributorFile*>(source.get());
}
} // namespace

CPath CSettings::findDistributorFile() const
{
    QMutexLocker locker(&m_LoadMutex);
    const IDistributorFile* file = settingsDistributorFile(m_distributorSource);
    return file ? file->findDistributorFile() : CPath();
}

// Leaves info untouched when there is no DISTRIBUTOR file object.
void CSettings::readTestingOverrides(CDistributorInfo& info) const
{
    QMutexLocker locker(&m_LoadMutex);
    if (const IDistributorFile* file = settingsDistributorFile(m_distributorSource))
        file->readTestingOverrides(info);
}

CDistributorInfo CSettings::getDistributorInfo() const
{
    QMutexLocker locker(&m_LoadMutex);
    const IDistributorFile* file = settingsDistributorFile(m_distributorSource);
    return file ? file->getDistributorInfo() : CDistributorInfo();
}

QString CSettings::getDistributorCode() const
{
    return getDistributorInfo().code;
}

QString CSettings::getRegServerName() const
{
    return getDistributorInfo().regServerName;
}

// Rebuilds the settings from nothing, so the order of the steps decides who wins. A later source
// replaces an earlier value, except that the INI and settings files cannot replace one marked
// read-only. For example, "language-ro" in the DISTRIBUTOR file holds against both files but not
// against "--language=de". Run-time changes that were not persisted are lost.
void CSettings::loadSettings(bool moveHome)
{
    {
        QMutexLocker locker(&m_LoadMutex);
        initSettingTable();
        // The arguments first, so that they decide where the files are read from.
        setFromArgs();
        readIniFile();
        if (moveHome)
            moveDefaultHome();
        // Comes after the move, because it creates the home folder if needed and opens the file
        // inside it.
        openSettingsStore();
        readSettingsFile();
        // And again, so that they win over every file; what the first pass
        // reported is not written again.
        m_reportArguments = false;
        setFromArgs();
        m_reportArguments = true;
    }
    // Emitted after m_LoadMutex is released, so a directly connected receiver may call functions
    // that lock it.
    emit settingsReset();
}

void CSettings::readIniFile()
{
    // Taken before the DISTRIBUTOR entries are applied, so only the default and the arguments
    // decide it. An empty path skips the DISTRIBUTOR file as well.
    const QString path = getPath(ESetting::IniFile).toString();
    if (path.isEmpty())
        return;
    if (openDistributorFile())
        applySettingList(m_distributorSource->entries(), eSourceDistributorFile);

    // The INI file is optional and only read: its default place is the
    // system-wide configuration folder, which the program never writes.
    if (!QFileInfo::exists(path))
        return;
    QSettings ini(path, CIniSettingsFormat::format());
    QList<CSettingsEntryValue> entries = settingsReadGroup(ini, QString());
    // Appended after the ungrouped keys, so for a key in both places the one in the group is
    // applied last and replaces the other, unless the first was marked read-only.
    entries += settingsReadGroup(ini, settingsGroupName());
    for (const CSettingsEntryValue& entry : qAsConst(entries))
        initSetting(entry.key, true, entry.value, true, true, eSourceIniFile);
}

bool CSettings::moveDefaultHome()
{
    // The registration server that the DISTRIBUTOR file names decides which
    // parked installation belongs in the default home.
    QString regServerName;
    if (m_distributorSource) {
        const CSettingEntryList entries = m_distributorSource->entries();
        for (const CSettingEntry& entry : entries) {
            // Relies on readIniFile() having opened the source earlier in the load. Only an entry
            // outside any group counts, and the last one wins.
            if (entry.group.isEmpty() && entry.name == QLatin1String("reg-server-name"))
                regServerName = entry.value;
        }
    }
    IDefaultHomeHook::hook()->moveDefaultHome(getDefaultHomePath(), regServerName);
    return true;
}

QVariantMap CSettings::readStoredGroup(const QString& group)
{
    QMutexLocker locker(&m_StoreMutex);
    if (!m_settingsStore || !m_settingsStore->isOpen())
        return QVariantMap();
    return m_settingsStore->readGroup(group);
}

// The call gets a null pointer when no store is set. It runs with the store mutex held and must
// not keep the pointer, since setSettingsStore() may destroy the store later.
void CSettings::withSettingsStore(const std::function<void(ISettingsStore*)>& call)
{
    QMutexLocker locker(&m_StoreMutex);
    call(m_settingsStore.get());
}

void CSettings::openSettingsStore()
{
    ensureDataHome();
    const QString path = getPath(ESetting::SettingsFile).toString();
    QMutexLocker locker(&m_StoreMutex);
    if (!m_settingsStore) {
        if (!path.isEmpty())
            LOG_WARNING << "no settings store: run-time changes are not kept";
        return;
    }
    // An empty settings-file path closes the store; run-time changes then hold only for this run.
    if (path.isEmpty())
        m_settingsStore->close();
    else
        m_settingsStore->open(CPath(path));
}

void CSettings::ensureDataHome()
{
    const CPath home = getHomePath();
    if (!home.isEmpty())
        createPrivateFolder(home);
}

// Copies the stored entries while the store is locked and applies them after the lock is released.
// Values marked read-only by the arguments, the DISTRIBUTOR file or the INI file stay as they are.
void CSettings::readSettingsFile()
{
    QList<CSettingsEntryValue> entries;
    {
        QMutexLocker locker(&m_StoreMutex);
        if (!m_settingsStore || !m_settingsStore->isOpen())
            return;
        const QVariantMap values = m_settingsStore->readGroup(settingsGroupName());
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            if (it.value().isValid())
                entries.append({it.key(), settingsVariantText(it.value())});
        }
    }
    for (const CSettingsEntryValue& entry : qAsConst(entries))
        initSetting(entry.key, true, entry.value, true, true, eSourceSettingsFile);
}

// ---- start-up flags

void CSettings::enableScanQueueFlag()
{
    // The flags are -1 for unset, 0 for false and 1 for true. The exchange succeeds only from -1,
    // so an explicit false set earlier is kept.
    int unset = -1;
    m_scanQueueFlag.compare_exchange_strong(unset, 1);
}

void CSettings::enableGuiFlag()
{
    int unset = -1;
    m_guiFlag.compare_exchange_strong(unset, 1);
}

void CSettings::setAgentFlag(bool on)
{
    m_agentFlag.store(on ? 1 : 0);
}

void CSettings::setScanQueueFlagState(int state)
{
    // Brings a given number to the three states: -5 becomes -1, 0 stays 0 and 7 becomes 1.
    m_scanQueueFlag.store(state < 0 ? -1 : (state == 0 ? 0 : 1));
}

bool CSettings::isScanQueueFlagSetAndFalse() const
{
    // An unset flag is -1 and so does not count as false.
    return m_scanQueueFlag.load() == 0;
}

bool CSettings::isAgentFlagSetAndTrue() const
{
    return m_agentFlag.load() == 1;
}

bool CSettings::isGuiFlagSetAndTrue() const
{
    return m_guiFlag.load() == 1;
}

// ---- setting names

namespace {
// The table's names with their IDs, for look-ups made before the settings
// object exists (the command line is checked first).
const QHash<QString, int>& settingsIdsByName()
{
    // Built once from the constant table and not changed later, so parseSettingName() needs no
    // CSettings object and no lock.
    static const QHash<QString, int> s_Ids = [] {
        QHash<QString, int> ids;
        for (int i = 0; i < ESetting::Count; ++i)
            ids.insert(QLatin1String(g_SettingData[i].name), i);
        return ids;
    }();
    return s_Ids;
}
} // namespace

// Takes suffixes off the end of a name until the rest is a setting or an unknown word is met.
// "poll-interval-win-ro" loses "ro", then "win", and gives the ID of poll-interval with the flags
// eReadOnly, eWin and eConditionsHold. The flags are collected by OR, so the order of "win" and
// "ro" does not matter. An unknown name gives ESetting::Count.
int CSettings::parseSettingName(const QString& name, int* flags)
{
    const QHash<QString, int>& ids = settingsIdsByName();
    static const QRegularExpression s_ConditionList(
        QStringLiteral("^(?:(eq|ne|lt|gt|le|ge)(\\d+\\.\\d+\\.\\d+\\.\\d+))+$"));
    static const QRegularExpression s_Condition(QStringLiteral("(eq|ne|lt|gt|le|ge)(\\d+\\.\\d+\\.\\d+\\.\\d+)"));
    static const struct
    {
        const char* suffix;
        int flags;
    } s_Suffixes[] = {{"req", eRequired}, {"ro", eReadOnly}, {"mac", eMac}, {"win", eWin}, {"linux", eLinux},
        {"ios", eIos}, {"android", eAndroid}, {"unix", eMac | eLinux}, {"mobile", eIos | eAndroid}, {"agent", eAgent}};

    int result = eConditionsHold;
    QString rest = name;
    // A setting's own name ends the stripping: "http-user-agent" ends in a
    // suffix word and is still a name.
    while (!rest.isEmpty() && !ids.contains(rest)) {
        // Without a dash the whole rest is the last word. If that is a suffix word too, the rest
        // becomes empty and the name counts as unknown.
        const int dash = rest.lastIndexOf(QLatin1Char('-'));
        const QString suffix = dash < 0 ? rest : rest.mid(dash + 1);
        int suffixFlags = 0;
        for (const auto& entry : s_Suffixes) {
            if (suffix == QLatin1String(entry.suffix)) {
                suffixFlags = entry.flags;
                break;
            }
        }
        if (suffixFlags) {
            result |= suffixFlags;
        } else if (s_ConditionList.match(suffix).hasMatch()) {
            result &= ~eConditionsHold;
            const CVersionNumber own;
            bool hold = true;
            QRegularExpressionMatchIterator it = s_Condition.globalMatch(suffix);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                const QString op = match.captured(1);
                const CVersionNumber other(match.captured(2));
                bool ok = false;
                if (op == QLatin1String("eq"))
                    ok = own == other;
                else if (op == QLatin1String("ne"))
                    ok = own != other;
                else if (op == QLatin1String("lt"))
                    ok = own < other;
                else if (op == QLatin1String("gt"))
                    ok = !(own <= other);
                else if (op == QLatin1String("le"))
                    ok = own <= other;
                else if (op == QLatin1String("ge"))
                    ok = own >= other;
                hold = hold && ok;
            }
            if (hold)
                result |= eConditionsHold;
        } else {
            break;
        }
        rest = dash < 0 ? QString() : rest.left(dash);
    }
    // Filled in for an unknown name as well, because initSetting() needs eRequired to choose its
    // message. Callers that want only the ID may pass null.
    if (flags)
        *flags = result;
    return ids.value(rest, ESetting::Count);
}
