#include "platform/ui/form_builder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include "platform/ui/dialog_units.h"
#include "platform/ui/field_validator.h"
#include "platform/ui/picture.h"
#include "platform/ui/radio_button_group.h"
#include "platform/ui/value_combo_box.h"
#include "platform/ui/value_list_box.h"
#include "platform/ui/window_style.h"

namespace vldx::ui {

QString spokenCaption(const QString& caption)
{
    QString spoken;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) spoken += caption.at(++i);
            continue;
        }
        if (caption.at(i) == QLatin1Char('\t')) break;
        spoken += caption.at(i);
    }
    spoken = spoken.trimmed();
    if (spoken.endsWith(QLatin1Char(':'))) spoken.chop(1);
    return spoken.trimmed();
}

FormBuilder::FormBuilder(QWidget* form) : form_(form) { form_->setFont(style::dialogFont()); }

void FormBuilder::setFormSize(int widthUnits, int heightUnits)
{
    form_->resize(dialogunits::toPixels(QSize(widthUnits, heightUnits)));
}

void FormBuilder::place(QWidget* widget, const QString& name, QRect units, const QString& description)
{
    widget->setObjectName(name);
    widget->setGeometry(dialogunits::toPixels(units));
    if (!description.isEmpty()) widget->setAccessibleDescription(description);
}

QLabel* FormBuilder::fixedText(const QString& name, const QString& text, QRect units, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, form_);
    label->setAlignment(alignment | Qt::AlignTop);
    // Only a label tall enough for two lines wraps: in a one-line label the
    // wrapped words would fall below its bottom and vanish, where a line a few
    // pixels too long loses no more than those pixels.
    label->setWordWrap(dialogunits::toPixelsY(units.height()) >= 2 * QFontMetrics(form_->font()).lineSpacing());
    label->setTextFormat(Qt::PlainText);
    place(label, name, units, {});
    label->setAccessibleName(spokenCaption(text));
    return label;
}

QLabel* FormBuilder::fixedIcon(const QString& name, const QIcon& icon, QRect units)
{
    auto* label = new QLabel(form_);
    place(label, name, units, {});
    label->setPixmap(icon.pixmap(label->size().boundedTo(QSize(32, 32))));
    label->setAccessibleName(name);
    return label;
}

QLineEdit* FormBuilder::singleLineEdit(const QString& name, QRect units, const QString& picture,
                                       const QString& description)
{
    auto* edit = new QLineEdit(form_);
    place(edit, name, units, description);
    // The template's length is a limit like a field's width: what is typed
    // past it stays whole for the check to refuse, never cut.
    if (!picture.isEmpty()) limitToField(edit, {false, std::max(0, Picture(picture).maxLength()), 0}, picture, name);
    return edit;
}

namespace {
constexpr char kLeavesWindow[] = "vldxLeavesWindow";
}  // namespace

void FormBuilder::leavesWindow(QPushButton* button)
{
    button->setFocusPolicy(Qt::TabFocus);
    button->setProperty(kLeavesWindow, true);
}

bool FormBuilder::isLeavingButton(const QPushButton* button) { return button->property(kLeavesWindow).toBool(); }

ValueComboBox* FormBuilder::comboBox(const QString& name, QRect units, bool editable, bool sorted,
                                     const QString& description)
{
    auto* combo = new ValueComboBox(form_, editable, sorted);
    // The template's height is that of the opened list; the closed box is one line.
    QRect closed = dialogunits::toPixels(units);
    const int listPixels = closed.height();
    closed.setHeight(combo->sizeHint().height());
    combo->setObjectName(name);
    combo->setGeometry(closed);
    combo->setMaxVisibleItems(std::max(1, listPixels / std::max(1, combo->fontMetrics().height())));
    if (!description.isEmpty()) combo->setAccessibleDescription(description);
    return combo;
}

ValueListBox* FormBuilder::listBox(const QString& name, QRect units, const QString& description)
{
    auto* list = new ValueListBox(form_);
    place(list, name, units, description);
    return list;
}

QCheckBox* FormBuilder::checkBox(const QString& name, const QString& caption, QRect units, const QString& description)
{
    auto* box = new QCheckBox(caption, form_);
    place(box, name, units, description);
    box->setAccessibleName(spokenCaption(caption));
    return box;
}

QRadioButton* FormBuilder::radioButton(const QString& name, const QString& caption, QRect units)
{
    auto* button = new QRadioButton(caption, form_);
    place(button, name, units, {});
    button->setAccessibleName(spokenCaption(caption));
    button->setAutoExclusive(false);  // its RadioButtonGroup makes the set exclusive
    return button;
}

RadioButtonGroup* FormBuilder::radioButtonGroup(const QString& name, const QString& caption, QRect units)
{
    QGroupBox* frame = groupBox(name, caption, units);
    return new RadioButtonGroup(frame);
}

QGroupBox* FormBuilder::groupBox(const QString& name, const QString& caption, QRect units)
{
    auto* box = new QGroupBox(caption, form_);
    place(box, name, units, {});
    box->setAccessibleName(spokenCaption(caption));
    box->lower();  // the frame stays behind the controls it surrounds
    return box;
}

QPushButton* FormBuilder::pushButton(const QString& name, const QString& caption, QRect units, bool isDefault,
                                     const QString& description)
{
    auto* button = new QPushButton(caption, form_);
    place(button, name, units, description);
    button->setAccessibleName(spokenCaption(caption));
    button->setDefault(isDefault);
    button->setAutoDefault(false);
    if (isDefault) {
        // Qt gives a default button the Enter key only inside a QDialog; the
        // record windows are child windows of the frame, where Enter must press
        // OK all the same.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* enter = new QShortcut(QKeySequence(key), form_);
            enter->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(enter, &QShortcut::activated, button, [button] {
                // As in a native dialog, a push button with the focus takes
                // Enter itself: on Cancel, Enter must not save.
                if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
                    focused && focused != button) {
                    focused->click();
                    return;
                }
                if (button->isEnabled() && button->isVisible()) button->click();
            });
        }
    }
    return button;
}

QProgressBar* FormBuilder::progressBar(const QString& name, QRect units)
{
    auto* bar = new QProgressBar(form_);
    place(bar, name, units, {});
    bar->setTextVisible(false);
    return bar;
}

void FormBuilder::pairLabel(QLabel* label, QWidget* control)
{
    label->setBuddy(control);
    control->setAccessibleName(spokenCaption(label->text()));
}

void FormBuilder::nameAfter(QWidget* namer, QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(namer))
        pairLabel(label, control);
    else if (auto* button = qobject_cast<QAbstractButton*>(namer)) {
        // Qt on Linux speaks a combo box's current text as its name and takes
        // what names it from a label's relation only: a label that is not shown
        // carries the button's words.
        auto* label = new QLabel(spokenCaption(button->text()), control->parentWidget());
        label->setObjectName(control->objectName() + QStringLiteral("_NAME"));
        label->hide();
        pairLabel(label, control);
    }
}

}  // namespace vldx::ui
