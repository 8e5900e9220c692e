/*
 * Adapts a QML text item to the KXTextField interface: calls go out through m_Helper as property
 * accesses or method calls, and the item's signals come back through the two slots to
 * textChanged() and textComplete().
 */
#pragma once

#include <QByteArray>
#include <QObject>

#include "app/KXControl.h"
#include "gui/CControlHelper.h"

// A line edit of the login pages.
class CTextField : public QObject, public KXTextField
{
    Q_OBJECT

public:
    explicit CTextField(const QString& objectName);

    void setVisible(bool visible) override { m_Helper.setVisible(visible); }
    bool isVisible() override { return m_Helper.getQmlProperty("visible").toBool(); }
    void setEnabled(bool enabled) override { m_Helper.setEnabled(enabled); }
    void selectAllAndSetFocus() override { m_Helper.invokeQmlMethod("selectAllAndSetFocus"); }
    void setReadOnly(bool readOnly) override { m_Helper.setQmlProperty("readonly", true, readOnly); }
    bool isReadOnly() override { return m_Helper.getQmlProperty("readonly").toBool(); }
    void setText(const char* utf8) override { m_Helper.setText(utf8); }
    const char* getText() override;
    void setHighlight(KXPhrase phrase) override { m_Helper.setQmlProperty("highlight", false, phrase.toString()); }

public slots:
    void onTextChanged() { textChanged(); }
    void onTextComplete() { textComplete(); }

private:
    // Holds the bytes behind the pointer from getText(); the next call replaces them, so a caller
    // keeping the text longer must copy it.
    QByteArray m_Text;
    CControlHelper m_Helper;
};
