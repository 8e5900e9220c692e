/*
 * Builds a button, with or without a text, under its parent.
 */
#include "CNativeButton.h"

CNativeButton::CNativeButton(QObject* parent)
    : QObject(parent)
{ }

CNativeButton::CNativeButton(const QString& text, QObject* parent)
    : QObject(parent)
    , m_Text(text)
{ }
