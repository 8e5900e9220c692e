#pragma once

#include <memory>

#include <QList>
#include <QLocale>
#include <QObject>
#include <QRecursiveMutex>
#include <QStringList>

#include "CPath.h"

class CTranslator;

// The translation catalogues of the program: one for Qt's own texts
// ("qt_<locale>.qm") and one for the program's ("application_<locale>.qm"),
// found in a list of search folders and installed for one language with
// English as the fallback. It also lists the languages on offer with their
// native names and tells the current language code.
class CTranslations : public QObject
{
    Q_OBJECT

public:
    // Tests make their own; the program uses instance().
    CTranslations();
    ~CTranslations() override;

    static CTranslations* instance();

    // Appends a search folder unless it is listed already.
    void addTranslationPath(const CPath& path);
    QList<CPath> translationPaths() const;
    void setPrefixes(const QString& qtPrefix, const QString& appPrefix, const QString& suffix);

    // The language part of the program locale ("de" for de_DE).
    QString currentLocaleName() const;

    // Installs the catalogues of the locale, else those of the fallback;
    // without any program catalogue the built-in English texts are shown.
    bool installTranslations(const QLocale& locale, const QLocale& fallback);
    bool installQtTranslation(const QLocale& locale);
    bool installAppTranslation(const QLocale& locale);

    // The locales of the catalogues "<prefix>*<suffix>" in the search folders.
    QList<QLocale> availableTranslations(const QString& prefix, const QString& suffix) const;
    // The locale names of the program catalogues in the order of their
    // native names; English alone when there is none.
    Q_INVOKABLE QStringList availableAppTranslationCodes() const;
    Q_INVOKABLE QString nativeLanguageName(const QString& lang) const;

public slots:
    void onSetLanguage(const QString& newLanguage);

private:
    bool installTranslation(const QLocale& locale, bool qt);

    mutable QRecursiveMutex m_Mutex; // guards every member below
    QList<CPath> m_SearchPaths;
    QString m_QtPrefix = QStringLiteral("qt_");
    QString m_AppPrefix = QStringLiteral("application_");
    QString m_Suffix = QStringLiteral(".qm");
    QLocale m_QtLocale;
    QLocale m_AppLocale;
    std::unique_ptr<CTranslator> m_QtTranslator;
    std::unique_ptr<CTranslator> m_AppTranslator;
};
