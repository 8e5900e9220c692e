#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>

#include "models/CNativeButtonDialog.h"

// A panel of answers over the main window: an optional title and a column of
// buttons. Each show() puts a fresh showing on screen through the GUI's
// dialog host; a click or a cancel ends it.
class CNativeChoice : public CNativeButtonDialog
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QRectF origin READ origin WRITE setOrigin)
    Q_PROPERTY(QQuickItem* originItem READ originItem WRITE setOriginItem)
    Q_PROPERTY(int style READ style WRITE setStyle)

public:
    enum Style { Default = 0, BlackTranslucent = 1, BlackOpaque = 2 };
    Q_ENUM(Style)

    explicit CNativeChoice(QQuickItem* parent = nullptr);
    ~CNativeChoice() override;

    QString title() const { return m_Title; }
    void setTitle(const QString& title) { m_Title = title; }
    // Where the choice was opened from: kept for QML code, unused here.
    QRectF origin() const { return m_Origin; }
    void setOrigin(const QRectF& origin) { m_Origin = origin; }
    QQuickItem* originItem() const { return m_OriginItem; }
    void setOriginItem(QQuickItem* item) { m_OriginItem = item; }
    int style() const { return m_Style; }
    void setStyle(int style) { m_Style = style; }

public slots:
    void show() override;
    // The answers of a showing, from the dialog host.
    void onButtonClicked(int id);
    void onCanceled();

protected:
    bool showOnHost(INativeDialogHost& host) override;

private:
    QString m_Title;
    QRectF m_Origin;
    QPointer<QQuickItem> m_OriginItem;
    int m_Style = Default;
};
