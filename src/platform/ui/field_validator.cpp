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
  const std::string stored = numbers::str(numbers::val(toTable(t)), shape.width, shape.decimals);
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
    return QStringLiteral("a number of at most %1 with %2 decimals").arg(characters(shape.width)).arg(shape.decimals);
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
    return QStringLiteral("The field %1 takes %2; \"%3\" is not one.").arg(field, numberKind(shape), text.trimmed());
  }
  return characterReason(field, shape, text);
}

std::string storedValue(const FieldShape& shape, const QString& text)
{
  if (!shape.numeric) return toTable(text);
  const std::string typed = toTable(text.trimmed());
  if (typed.empty() || shape.width <= 0) return typed;
  return numbers::str(numbers::val(typed), shape.width, shape.decimals);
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
  // One key that spoils the value is refused. Text that came in one piece is
  // kept for the check before writing to name the field, and so is what is
  // left after a deletion, so that such a value can be mended key by key.
  const qsizetype grown = input.size() - previous_.size();
  return grown > 1 || grown < 0 ? Intermediate : Invalid;
}

std::optional<QString> FieldValidator::unstorable(const QString& text) const
{
  return unstorableReason(field_, shape_, text);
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
    if (auto reason = validator->unstorable(combo ? combo->value() : edit->text())) return Unstorable{edit, *reason};
  }
  return std::nullopt;
}

bool editsStorable(QWidget* owner, const QWidget* form)
{
  const auto unstorable = firstUnstorable(form);
  if (!unstorable) return true;
  userDialogs().messageBox(owner, QStringLiteral("Validation Error!"), unstorable->reason, WarningBox);
  unstorable->edit->setFocus();
  return false;
}

}  // namespace vldx::ui
