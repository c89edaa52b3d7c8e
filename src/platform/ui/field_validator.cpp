#include "platform/ui/field_validator.h"

#include <QLineEdit>

#include "platform/runtime/numbers.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "platform/ui/value_combo_box.h"

namespace vldx::ui {

namespace {

enum class Fit { Whole, Partial, None };

bool inCodePage(QChar c) { return c == QLatin1Char('?') || toTable(QString(c)) != "?"; }

// A number as far as it is typed: sign, digits and at most one point.
// "", "-" and "." are on their way to a number; a field of known width
// takes no more characters, decimals or whole digits than it holds.
Fit numericFit(const FieldShape& shape, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return Fit::Whole;
    const bool limited = shape.width > 0;
    if (limited && t.size() > shape.width) return Fit::None;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))) continue;
        if (c == QLatin1Char('.')) {
            if (point || (limited && shape.decimals == 0)) return Fit::None;
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Fit::None;
        ++digits;
        if (point) ++decimals;
    }
    if (digits == 0) return Fit::Partial;
    if (!limited) return Fit::Whole;
    if (decimals > shape.decimals) return Fit::None;
    const std::string stored = storedText(shape, toTable(t));
    return stored.find('*') == std::string::npos ? Fit::Whole : Fit::None;
}

QString characters(int count)
{
    return count == 1 ? QStringLiteral("1 character") : QStringLiteral("%1 characters").arg(count);
}

QString numberKind(const FieldShape& shape)
{
    if (shape.width <= 0) return QStringLiteral("a number");
    if (shape.decimals > 0)
        return QStringLiteral("a number of at most %1 with %2 decimals")
            .arg(characters(shape.width))
            .arg(shape.decimals);
    return QStringLiteral("a whole number of at most %1").arg(characters(shape.width));
}

std::optional<QString> characterReason(const QString& field, const FieldShape& shape, const QString& text)
{
    for (const QChar c : text)
        if (!inCodePage(c)) return QStringLiteral("The field %1 cannot hold the character \"%2\".").arg(field, c);
    if (shape.width > 0 && text.size() > shape.width)
        return QStringLiteral("The field %1 takes at most %2; the value has %3.")
            .arg(field, characters(shape.width))
            .arg(text.size());
    return std::nullopt;
}

// The characters a number can be typed with.
bool numberCharacters(const QString& text)
{
    for (const QChar c : text)
        if (!c.isDigit() && !QStringLiteral(" +-.").contains(c)) return false;
    return true;
}

// What an edit from `before` to `after` put in: the text between what the two
// share at their start and at their end.
QString addedText(const QString& before, const QString& after)
{
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before.at(head) == after.at(head)) ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    return after.mid(head, after.size() - head - tail);
}

Fit fitOf(const FieldShape& shape, const QString& text)
{
    if (shape.numeric) return numericFit(shape, text);
    return characterReason(QString(), shape, text) ? Fit::None : Fit::Whole;
}

}  // namespace

std::optional<QString> unstorableReason(const QString& field, const FieldShape& shape, const QString& text)
{
    if (shape.numeric) {
        if (numericFit(shape, text) == Fit::Whole) return std::nullopt;
        return QStringLiteral("The field %1 takes %2; \"%3\" is not one.")
            .arg(field, numberKind(shape), text.trimmed());
    }
    return characterReason(field, shape, text);
}

FieldValidator::FieldValidator(const FieldShape& shape, const Picture& picture, QLineEdit* edit, const QString& field)
    : QValidator(edit), field_(field), shape_(shape), picture_(picture), previous_(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { previous_ = text; });
}

QValidator::State FieldValidator::validate(QString& input, int& position) const
{
    input = picture_.shaped(input);
    position = std::min(position, static_cast<int>(input.size()));
    const Fit fit = picture_.accepts(input) ? fitOf(shape_, input) : Fit::None;
    if (fit == Fit::Whole) return Acceptable;
    if (fit == Fit::Partial) return Intermediate;
    const QString added = addedText(previous_, input);
    // A numeric edit never shows a letter, however it comes in.
    if (shape_.numeric && !numberCharacters(added)) return Invalid;
    // What is left after a deletion is kept, so that a value can be mended key
    // by key, and so is text that came in one piece (a paste, a drop), for the
    // check before writing to name the field instead of the paste vanishing.
    if (added.size() != 1) return Intermediate;
    // A point the field cannot hold stays in view for that check to refuse: a
    // refused point would make 2.5 into 25 under the user's eyes.
    if (shape_.numeric && onlyThePointMisfits(input)) return Intermediate;
    // Any other key that spoils the value is refused.
    return Invalid;
}

bool FieldValidator::onlyThePointMisfits(const QString& text) const
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0 || shape_.decimals > 0) return false;
    for (const QChar c : text.mid(point + 1).trimmed())
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    const QString whole = text.left(point);
    return picture_.accepts(whole) && numericFit(shape_, whole) != Fit::None;
}

std::optional<QString> FieldValidator::unstorable(const QString& text) const
{
    return unstorableReason(fieldLabel(qobject_cast<const QLineEdit*>(parent()), field_), shape_, text);
}

QString fieldLabel(const QLineEdit* edit, const QString& field)
{
    return edit && !edit->accessibleName().isEmpty() ? edit->accessibleName() : field;
}

void limitToField(QLineEdit* edit, const FieldShape& shape, const QString& picture, const QString& field)
{
    edit->setValidator(new FieldValidator(shape, Picture(picture), edit, field));
}

std::optional<Unstorable> firstUnstorable(const QWidget* form)
{
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        const auto* validator = qobject_cast<const FieldValidator*>(edit->validator());
        if (!validator || !edit->isEnabled()) continue;
        // A combo box stores the value of the item its text shows.
        const auto* combo = qobject_cast<const ValueComboBox*>(edit->parentWidget());
        if (auto reason = validator->unstorable(combo ? combo->value() : edit->text()))
            return Unstorable{edit, *reason};
    }
    return std::nullopt;
}

bool editsStorable(QWidget* owner, const QWidget* form)
{
    const auto unstorable = firstUnstorable(form);
    if (!unstorable) return true;
    showValidationError(owner, unstorable->reason);
    unstorable->edit->setFocus();
    return false;
}

void showValidationError(QWidget* owner, const QString& reason)
{
    showMessage(owner, Message{"Validation Error!", reason.toStdString(), BoxKind::Warning});
}

}  // namespace vldx::ui
