#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include "app/KXControl.h"
#include "gui/CControlHelper.h"
#include "models/CChoiceRequest.h"

// A choice button of the login pages: one line of text that opens a list of
// choices when clicked.
class CSelector : public QObject, public KXSelector
{
    Q_OBJECT

public:
    explicit CSelector(const QString& objectName);

    void setVisible(bool visible) override { m_Helper.setVisible(visible); }
    bool isVisible() override { return m_Helper.getQmlProperty("visible").toBool(); }
    void setEnabled(bool enabled) override { m_Helper.setEnabled(enabled); }
    void setFocus() override { m_Helper.invokeQmlMethod("forceActiveFocus"); }
    void clear() override;
    void addItem(const char* text, const char* value) override;
    void addItem(KXPhrase text, const char* value) override;
    void setCurrentIndex(int index) override;
    int currentIndex() override { return m_CurrentIndex; }
    int count() override { return m_Texts.size(); }
    const char* getValue(int index) override;

    // The choice list as it is offered (a first item without a value is a
    // prompt and left out).
    CChoiceRequest choiceRequest();

public slots:
    void onFieldClicked();
    void onChoiceMade(const CChoiceResponse& response);

private:
    QByteArray m_Value;
    QStringList m_Texts;
    QStringList m_Values;
    CControlHelper m_Helper;
    int m_CurrentIndex = 0;
};
