#pragma once

#include <QObject>
#include <QString>

// One button of a question: a text and a click. The dialog that holds it
// turns the click into its answer.
class CNativeButton : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit CNativeButton(QObject* parent = nullptr);
    CNativeButton(const QString& text, QObject* parent);

    QString text() const { return m_Text; }
    void setText(const QString& text) { m_Text = text; }

signals:
    void clicked();

public slots:
    void click() { emit clicked(); }

private:
    QString m_Text;
};
