#pragma once
// Text typed into a widget as key events, one per character, the way a user
// types it (characters outside ASCII too), instead of set in code.

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace vldx::testing {

inline void typeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        const int code = c.unicode();
        const bool ascii = code >= 0x20 && code < 0x7f;
        const Qt::Key key = ascii ? Qt::Key(QChar(c).toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

// Pastes `text` through the clipboard with the paste key.
inline void pasteKeys(QWidget* widget, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace vldx::testing
