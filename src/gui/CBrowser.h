#pragma once

#include <memory>

#include <QByteArray>
#include <QObject>

#include "app/KXControl.h"
#include "gui/CControlHelper.h"

// An embedded web view of the login pages. Several browser ids may share
// one view (useViewOf): the control then drives and listens to that view.
class CBrowser : public QObject, public KXBrowser
{
    Q_OBJECT

public:
    explicit CBrowser(const QString& objectName);

    void setEnabled(bool enabled) override { m_Helper->setEnabled(enabled); }
    void setUrl(const char* utf8) override { m_Helper->setQmlProperty("url", true, QString::fromUtf8(utf8)); }
    int getWidth() override { return m_Helper->getQmlProperty("width").toInt(); }
    int getHeight() override { return m_Helper->getQmlProperty("height").toInt(); }
    const char* getElementValue(const char* id) override;
    void useViewOf(KXBrowser* other) override;

    // The QML object this control now drives.
    QString viewName() const { return m_Helper->objectName(); }

public slots:
    void onPageLoading() { pageLoading(); }
    void onPageLoaded(bool success);

private:
    void bind();

    QByteArray m_Value;
    std::unique_ptr<CControlHelper> m_Helper;
    QString m_ObjectName;
};

// The view name of a browser control of either kind (empty for others).
QString browserViewName(KXBrowser* browser);
// For useViewOf: the helper of the other browser's view, with the control's
// connections to its present view removed; null when there is nothing to
// change (the other has no view, or it is the present one).
std::unique_ptr<CControlHelper> helperForViewOf(QObject* control, const CControlHelper& present, KXBrowser* other);
