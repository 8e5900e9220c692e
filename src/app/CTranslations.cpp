#include "CTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QMutexLocker>
#include <QThread>

#include "CGlobal.h"
#include "system/CTranslator.h"

namespace {

bool kxCheckMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

CTranslations::CTranslations()
    : m_QtTranslator(std::make_unique<CTranslator>())
    , m_AppTranslator(std::make_unique<CTranslator>())
{ }

CTranslations::~CTranslations()
{
    // Our translators leave the application with us.
    if (QCoreApplication::instance() && kxCheckMainThread()) {
        QCoreApplication::removeTranslator(m_QtTranslator.get());
        QCoreApplication::removeTranslator(m_AppTranslator.get());
    }
}

CTranslations* CTranslations::instance()
{
    static CTranslations* const s_Instance = new CTranslations();
    return s_Instance;
}

void CTranslations::addTranslationPath(const CPath& path)
{
    QMutexLocker locker(&m_Mutex);
    if (!m_SearchPaths.contains(path))
        m_SearchPaths.append(path);
}

QList<CPath> CTranslations::translationPaths() const
{
    QMutexLocker locker(&m_Mutex);
    return m_SearchPaths;
}

void CTranslations::setPrefixes(const QString& qtPrefix, const QString& appPrefix, const QString& suffix)
{
    QMutexLocker locker(&m_Mutex);
    m_QtPrefix = qtPrefix;
    m_AppPrefix = appPrefix;
    m_Suffix = suffix;
}

QString CTranslations::currentLocaleName() const
{
    QMutexLocker locker(&m_Mutex);
    const QStringList localeSplit = m_AppLocale.name().split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (localeSplit.isEmpty()) {
        KX_ASSERT(!localeSplit.isEmpty());
        return QString();
    }
    return localeSplit.first().toLower();
}

bool CTranslations::installTranslations(const QLocale& locale, const QLocale& fallback)
{
    if (!installQtTranslation(locale))
        installQtTranslation(fallback);
    if (installAppTranslation(locale) || installAppTranslation(fallback))
        return true;
    // The built-in English texts.
    QMutexLocker locker(&m_Mutex);
    if (kxCheckMainThread()) {
        QCoreApplication::removeTranslator(m_AppTranslator.get());
        m_AppTranslator = std::make_unique<CTranslator>();
    } else {
        KX_ASSERT(kxCheckMainThread());
    }
    return true;
}

bool CTranslations::installQtTranslation(const QLocale& locale)
{
    return installTranslation(locale, true);
}

bool CTranslations::installAppTranslation(const QLocale& locale)
{
    return installTranslation(locale, false);
}

bool CTranslations::installTranslation(const QLocale& locale, bool qt)
{
    QMutexLocker locker(&m_Mutex);
    const char* kind = qt ? "qt" : "app";
    auto translator = std::make_unique<CTranslator>();
    const QString fileName = (qt ? m_QtPrefix : m_AppPrefix) + locale.name();
    bool found = false;
    for (const CPath& folder : qAsConst(m_SearchPaths)) {
        if (translator->load(fileName, folder.toString(), QString(), m_Suffix)) {
            found = true;
            break;
        }
    }
    if (!found) {
        LOG_WARNING << QStringLiteral("failed to install %1 translation for locale: %2")
                           .arg(QLatin1String(kind), locale.name());
        return false;
    }
    if (!kxCheckMainThread()) {
        KX_ASSERT(kxCheckMainThread());
        return false;
    }
    LOG_DEBUG << QStringLiteral("installing %1 translation for locale: %2").arg(QLatin1String(kind), locale.name());
    std::unique_ptr<CTranslator>& slot = qt ? m_QtTranslator : m_AppTranslator;
    QCoreApplication::removeTranslator(slot.get());
    slot = std::move(translator);
    QCoreApplication::installTranslator(slot.get());
    (qt ? m_QtLocale : m_AppLocale) = locale;
    return true;
}

QList<QLocale> CTranslations::availableTranslations(const QString& prefix, const QString& suffix) const
{
    QList<QLocale> result;
    if (prefix.isEmpty() || suffix.isEmpty()) {
        KX_ASSERT(!prefix.isEmpty() && !suffix.isEmpty());
        return result;
    }
    QMutexLocker locker(&m_Mutex);
    for (const CPath& folder : qAsConst(m_SearchPaths)) {
        const QStringList names =
            QDir(folder.toString()).entryList(QStringList {prefix + QLatin1Char('*') + suffix}, QDir::Files);
        for (QString name : names) {
            if (name.endsWith(suffix))
                name.chop(suffix.size());
            if (name.startsWith(prefix))
                name.remove(0, prefix.size());
            const QLocale locale(name);
            if (locale == QLocale::c()) {
                LOG_CRITICAL << "invalid locale format:" << name;
                continue;
            }
            // A name Qt reads as another language is no catalogue of ours. The
            // system's own language is one: it must stay on offer.
            if (locale.name().section(QLatin1Char('_'), 0, 0) != name.section(QLatin1Char('_'), 0, 0)) {
                LOG_CRITICAL << "unknown language and country:" << name << ",defaulting to system locale:"
                             << QLocale::system().name();
                continue;
            }
            result.append(locale);
        }
    }
    return result;
}

QStringList CTranslations::availableAppTranslationCodes() const
{
    QMap<QString, QString> byNativeName;
    for (const QLocale& locale : availableTranslations(QStringLiteral("application_"), QStringLiteral(".qm")))
        byNativeName.insert(nativeLanguageName(locale.name()), locale.name());
    if (byNativeName.isEmpty())
        byNativeName.insert(QStringLiteral("English"), QLocale(QLocale::English, QLocale::AnyCountry).name());
    return byNativeName.values();
}

QString CTranslations::nativeLanguageName(const QString& lang) const
{
    const QLocale locale(lang);
    switch (locale.language()) {
    case QLocale::Dutch: return QStringLiteral("Nederlands");
    case QLocale::English: return QStringLiteral("English");
    case QLocale::Finnish: return QStringLiteral("Suomi");
    case QLocale::French: return QStringLiteral("Fran\u00e7ais");
    case QLocale::German: return QStringLiteral("Deutsch");
    case QLocale::Italian: return QStringLiteral("Italiano");
    case QLocale::NorwegianBokmal: return QStringLiteral("Norsk");
    case QLocale::Portuguese: return QStringLiteral("Portugu\u00eas");
    case QLocale::Spanish: return QStringLiteral("Espa\u00f1ol");
    default:
        KX_ASSERT(false);
        return locale.nativeLanguageName();
    }
}

void CTranslations::onSetLanguage(const QString& newLanguage)
{
    installTranslations(QLocale(newLanguage), QLocale(QLocale::English, QLocale::AnyCountry));
}
