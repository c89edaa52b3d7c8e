#pragma once
// Checks that hold for every window built from a template: each caption shows
// whole in its control, with no other control over it, and each control that a
// label names carries the label's words for a screen reader. Each returns the
// controls that fail, as "NAME: why", so that a failure names them all.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/form_builder.h"

namespace vldx::testing {

// The text as the control paints it: a mnemonic mark takes no room.
inline QString paintedCaption(const QString& caption, bool mnemonic)
{
    if (!mnemonic) return caption;
    QString shown;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        shown += caption.at(i);
    }
    return shown;
}

inline std::string nameOf(const QWidget* w) { return w->objectName().toStdString(); }

// Where a control's caption is painted, in its parent's coordinates; empty
// when it has none or it does not fit (a line of `why` says so).
inline QRect captionPlace(const QWidget* w, std::string& why)
{
    const QFontMetrics fm(w->font());
    QRect place;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QString text = paintedCaption(label->text(), label->buddy() != nullptr);
        if (text.trimmed().isEmpty() || !label->pixmap().isNull()) return {};
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) > room.width()) why = "the word \"" + word.toStdString() + "\" is wider";
            place = fm.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, text);
            if (place.height() > room.height()) why = "its lines are taller than the label";
        } else {
            const int width = fm.horizontalAdvance(text);
            if (width > room.width())
                why = std::to_string(width) + " pixels of text in " + std::to_string(room.width());
            place = QStyle::alignedRect(label->layoutDirection(), label->alignment(), QSize(width, fm.height()), room);
        }
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        const QString text = paintedCaption(button->text(), true);
        if (text.isEmpty()) return {};
        const int width = fm.horizontalAdvance(text);
        QRect room = button->rect().adjusted(2, 0, -2, 0);  // inside the bevel
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = text;
            const auto element =
                qobject_cast<const QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
            room = button->style()->subElementRect(element, &option, button);
        }
        if (width > room.width()) why = std::to_string(width) + " pixels of text in " + std::to_string(room.width());
        const Qt::Alignment align =
            qobject_cast<const QPushButton*>(w) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
        place = QStyle::alignedRect(button->layoutDirection(), align, QSize(std::min(width, room.width()), fm.height()),
                                    room);
    } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        const QString text = paintedCaption(box->title(), true);
        if (text.isEmpty()) return {};
        const int width = fm.horizontalAdvance(text);
        if (width + 8 > box->width())
            why = std::to_string(width) + " pixels of title in " + std::to_string(box->width());
        return {};  // the frame lies behind the controls it holds
    } else {
        return {};
    }
    return place.translated(w->pos());
}

// Controls whose caption is cut: wider than the control, or under a sibling.
inline std::vector<std::string> cutCaptions(const QWidget& window)
{
    std::vector<std::string> cut;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->objectName().startsWith(QLatin1String("qt_"))) continue;
        std::string why;
        const QRect place = captionPlace(w, why);
        if (!why.empty()) {
            cut.push_back(nameOf(w) + ": " + why);
            continue;
        }
        if (place.isEmpty() || !w->parentWidget()) continue;
        // A control placed after it in the template covers it.
        const QObjectList& siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
            const auto* other = qobject_cast<const QWidget*>(siblings.at(i));
            if (!other || !other->isVisibleTo(&window) || qobject_cast<const QGroupBox*>(other) || other->isWindow())
                continue;
            if (other->geometry().intersects(place)) cut.push_back(nameOf(w) + ": covered by " + nameOf(other));
        }
    }
    return cut;
}

// Controls a user types in or picks from that have no accessible name, or
// that a label names (its buddy) but whose name leaves out the label's words.
// A control's own longer caption may carry them ("ARATMZ-Rural zone" for the
// label "Rural zone:").
inline std::vector<std::string> unnamedControls(const QWidget& window)
{
    std::vector<std::string> unnamed;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        QWidget* control = label->buddy();
        if (!control) continue;
        const QString expected = ui::spokenCaption(label->text());
        if (!control->accessibleName().contains(expected))
            unnamed.push_back(nameOf(control) + ": \"" + control->accessibleName().toStdString() + "\" not \"" +
                              expected.toStdString() + "\"");
    }
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        const bool input = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                           qobject_cast<const QAbstractItemView*>(w);
        if (!input || w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisibleTo(&window)) continue;
        // A combo box's own edit and list, a view's headings.
        if (qobject_cast<const QComboBox*>(w->parentWidget()) || qobject_cast<const QHeaderView*>(w)) continue;
        if (w->accessibleName().trimmed().isEmpty()) unnamed.push_back(nameOf(w) + ": no name");
    }
    return unnamed;
}

// What a user needs of every template window: whole captions and named controls.
inline void expectReadable(const QWidget& window)
{
    EXPECT_EQ(cutCaptions(window), std::vector<std::string>{});
    EXPECT_EQ(unnamedControls(window), std::vector<std::string>{});
}

}  // namespace vldx::testing
