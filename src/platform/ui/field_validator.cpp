#include "platform/ui/field_validator.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTimer>

#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "platform/ui/value_combo_box.h"

namespace vldx::ui {

namespace {

// Whole: storable; Partial: on its way to a number; TooLong: well formed but
// longer or larger than the field, kept for the check on leaving; None: a
// character the field never takes.
enum class Fit { Whole, Partial, TooLong, None };

bool inCodePage(QChar c) { return c == QLatin1Char('?') || toTable(QString(c)) != "?"; }

bool isControl(QChar c) { return c.category() == QChar::Other_Control; }

bool numberSpace(QChar c) { return c.unicode() < 0x100 && isNumberSpace(static_cast<char>(c.unicode())); }

// The number as trimNumber() reads it, for the check and its message alike.
QString trimmedNumber(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && numberSpace(text.at(first))) ++first;
    while (last > first && numberSpace(text.at(last - 1))) --last;
    return text.mid(first, last - first);
}

// What the checks read of an edit's text: a number without the white space
// around it, which it does not store; any other text as it stands.
QString checkedText(const FieldShape& shape, const QString& text) { return shape.numeric ? trimmedNumber(text) : text; }

// A number as far as it is typed: sign, digits and at most one point. "", "-"
// and "." are on their way to a number; a field of known width takes no more
// characters, decimals or whole digits than it holds.
Fit numericFit(const FieldShape& shape, const QString& text)
{
    const std::string table = toTable(trimmedNumber(text));
    const std::string_view t = table;
    if (t.empty()) return Fit::Whole;
    const bool limited = shape.width > 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (i == 0 && (c == '-' || c == '+')) continue;
        if (c == '.') {
            if (point || (limited && shape.decimals == 0)) return Fit::None;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return Fit::None;
        ++digits;
        if (point) ++decimals;
    }
    if (!limited) return digits == 0 ? Fit::Partial : Fit::Whole;
    if (t.size() > static_cast<size_t>(shape.width) || decimals > shape.decimals) return Fit::TooLong;
    if (digits == 0) return Fit::Partial;
    const std::string stored = storedText(shape, t);
    return stored.find('*') == std::string::npos ? Fit::Whole : Fit::TooLong;
}

Fit characterFit(const FieldShape& shape, const QString& text)
{
    for (const QChar c : text)
        if (!inCodePage(c)) return Fit::None;
    return shape.width > 0 && text.size() > shape.width ? Fit::TooLong : Fit::Whole;
}

Fit pictureFit(const Picture& picture, const QString& checked)
{
    if (picture.firstMisfit(checked) >= 0) return Fit::None;
    return picture.accepts(checked) ? Fit::Whole : Fit::TooLong;
}

Fit fitOf(const FieldShape& shape, const Picture& picture, const QString& text)
{
    const Fit own = shape.numeric ? numericFit(shape, text) : characterFit(shape, text);
    const Fit pictured = pictureFit(picture, checkedText(shape, text));
    if (own == Fit::None || pictured == Fit::None) return Fit::None;
    if (own == Fit::TooLong || pictured == Fit::TooLong) return Fit::TooLong;
    return own;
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

// The character that starts at `at`: Qt holds one outside the Basic
// Multilingual Plane (an emoji) as two halves; one alone reaches a box as "?".
QString characterAt(const QString& text, qsizetype at)
{
    const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
    return text.mid(at, pair ? 2 : 1);
}

qsizetype characterCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype at = 0; at < text.size(); at += characterAt(text, at).size()) ++count;
    return count;
}

std::optional<QString> characterReason(const QString& field, const FieldShape& shape, const QString& text)
{
    for (qsizetype at = 0; at < text.size(); ++at)
        if (!inCodePage(text.at(at)))
            return QStringLiteral("The field %1 cannot hold the character \"%2\".").arg(field, characterAt(text, at));
    if (shape.width > 0 && text.size() > shape.width)
        return QStringLiteral("The field %1 takes at most %2; the value has %3.")
            .arg(field, characters(shape.width))
            .arg(text.size());
    return std::nullopt;
}

// Why a control character cannot be taken, named as the user knows it.
QString controlReason(const QString& field, QChar c)
{
    if (c == QLatin1Char('\t')) return QStringLiteral("The field %1 cannot hold a tab.").arg(field);
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
        return QStringLiteral("The field %1 cannot hold a line break.").arg(field);
    return QStringLiteral("The field %1 cannot hold the control character with code %2.").arg(field).arg(c.unicode());
}

std::optional<QChar> controlIn(const QString& text)
{
    for (const QChar c : text)
        if (isControl(c)) return c;
    return std::nullopt;
}

// The characters a number can come with.
bool numberCharacters(const QString& text)
{
    for (const char c : toTable(text))
        if (!(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.' && !isNumberSpace(c)) return false;
    return true;
}

std::optional<QString> pictureReason(const QString& field, const FieldShape& shape, const Picture& picture,
                                     const QString& checked)
{
    if (picture.accepts(checked)) return std::nullopt;
    if (picture.digitsOnly() && shape.numeric)
        return QStringLiteral(
                   "The field %1 takes a whole number of at most %2 digits without a sign; \"%3\" is not one.")
            .arg(field)
            .arg(picture.maxLength())
            .arg(checked);
    if (picture.digitsOnly())
        return QStringLiteral("The field %1 takes at most %2 digits; \"%3\" does not fit.")
            .arg(field)
            .arg(picture.maxLength())
            .arg(checked);
    const int misfit = picture.firstMisfit(checked);
    if (misfit >= 0)
        return QStringLiteral("The field %1 cannot take \"%2\" at position %3.")
            .arg(field, checked.at(misfit))
            .arg(misfit + 1);
    return QStringLiteral("The field %1 takes at most %2; the value has %3.")
        .arg(field, characters(picture.maxLength()))
        .arg(checked.size());
}

// Where an edit from `before` to `after` put text in, and what.
struct Change {
    qsizetype at = 0;
    QString added;
};

// The text between what the two share at their start and at their end.
Change sharedEdgesChange(const QString& before, const QString& after)
{
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before.at(head) == after.at(head)) ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    return {head, after.mid(head, after.size() - head - tail)};
}

// A key or a paste replaces the selection, or goes in at the cursor: the text
// put in is read from there, since what the texts share at their edges may
// belong to it ("200" pasted over "200" shares all of it). A change of
// another kind (a deletion, an undo) is read from the shared edges.
Change changeOf(const QString& before, const QString& after, qsizetype from, qsizetype replaced)
{
    const qsizetype rest = before.size() - from - replaced;
    const qsizetype added = after.size() - rest - from;
    const QStringView was(before);
    const QStringView is(after);
    if (from < 0 || rest < 0 || added < 0 || is.left(from) != was.left(from) || is.right(rest) != was.right(rest))
        return sharedEdgesChange(before, after);
    return {from, after.mid(from, added)};
}

bool isBreak(QChar c) { return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

// A cell copied from a spreadsheet, or a line from a text, ends in a line
// break or a tab: pasted text loses them from the white space at either end,
// whose blanks stay for the field's own trimming. Inside the text they are
// refused as any control character is.
QString withoutEdgeBreaks(const QString& pasted)
{
    const auto white = [](QChar c) { return c == QLatin1Char(' ') || isBreak(c); };
    qsizetype head = 0;
    while (head < pasted.size() && white(pasted.at(head))) ++head;
    qsizetype tail = pasted.size();
    while (tail > head && white(pasted.at(tail - 1))) --tail;
    QString kept;
    for (qsizetype i = 0; i < pasted.size(); ++i)
        if ((i >= head && i < tail) || !isBreak(pasted.at(i))) kept += pasted.at(i);
    return kept;
}

// The window whose controls an edit belongs to, which owns its boxes.
QWidget* windowOf(QWidget* w)
{
    while (!w->isWindow() && !qobject_cast<QMdiSubWindow*>(w)) w = w->parentWidget();
    return w;
}

// The control that holds the focus for `edit`: an editable combo box keeps
// it and hands its edit the focus events past the edit's filters.
QWidget* focusHolder(QLineEdit* edit)
{
    auto* combo = qobject_cast<QComboBox*>(edit->parentWidget());
    return combo && combo->lineEdit() == edit ? static_cast<QWidget*>(combo) : edit;
}

// The value an edit offers its field: a combo box stores the value of the
// item its text shows.
QString valueOf(const QLineEdit* edit)
{
    const auto* combo = qobject_cast<const ValueComboBox*>(edit->parentWidget());
    return combo ? combo->value() : edit->text();
}

}  // namespace

std::optional<QString> unstorableReason(const QString& field, const FieldShape& shape, const QString& text,
                                        const Picture& picture)
{
    const QString checked = checkedText(shape, text);
    if (auto reason = pictureReason(field, shape, picture, checked)) return reason;
    if (shape.numeric) {
        if (numericFit(shape, text) == Fit::Whole) return std::nullopt;
        return QStringLiteral("The field %1 takes %2; \"%3\" is not one.").arg(field, numberKind(shape), checked);
    }
    return characterReason(field, shape, text);
}

bool leavesForOwnControl(const QWidget* edit, const QFocusEvent& event)
{
    switch (event.reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        break;
    }
    // Qt names the widget that takes the focus before the one losing it hears of it.
    const QWidget* to = QApplication::focusWidget();
    return !to || (to != edit && windowOf(const_cast<QWidget*>(edit))->isAncestorOf(to));
}

FieldValidator::FieldValidator(const FieldShape& shape, const Picture& picture, QLineEdit* edit, const QString& field)
    : QValidator(edit), field_(field), shape_(shape), picture_(picture), previous_(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { previous_ = text; });
    // Qt tells of a move of the caret after validating the change that moved it.
    const auto keepCaret = [this, edit] {
        insertAt_ = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        replacing_ = edit->selectionLength();
    };
    keepCaret();
    connect(edit, &QLineEdit::cursorPositionChanged, this, keepCaret);
    connect(edit, &QLineEdit::selectionChanged, this, keepCaret);
    // Text the program sets leaves the edit unmodified: only the user's keys
    // and pastes are answered.
    connect(edit, &QLineEdit::inputRejected, this, [this, edit] {
        if (!refusal_ || !edit->isModified()) return;
        notice_ = *refusal_;
        if (!noticeQueued_) {
            noticeQueued_ = true;
            QTimer::singleShot(0, this, [this, edit] { showNotice(edit); });
        }
    });
    focusHolder(edit)->installEventFilter(this);
}

QLineEdit* FieldValidator::edit() const { return static_cast<QLineEdit*>(parent()); }

void FieldValidator::showNotice(QLineEdit* edit)
{
    noticeQueued_ = false;
    showValidationError(windowOf(edit), notice_);
    if (edit->isVisible()) edit->setFocus();
}

QValidator::State FieldValidator::validate(QString& input, int& position) const
{
    refusal_.reset();
    position = std::min(position, static_cast<int>(input.size()));
    Change change = changeOf(previous_, input, insertAt_, replacing_);
    // A value the program shows stays as stored, small letters and all, or a
    // save of it unchanged would change it. Once the user changes it, all of
    // it takes the picture's shape: a value half as stored and half as typed
    // ("1.5e-3X") is what no picture allows.
    if (edit()->isModified()) {
        input = picture_.shaped(input);
        change.added = input.mid(change.at, change.added.size());
        const QString kept = withoutEdgeBreaks(change.added);
        if (kept.size() != change.added.size()) {
            const qsizetype end = change.at + change.added.size();
            const auto dropped = static_cast<int>(change.added.size() - kept.size());
            input = input.left(change.at) + kept + input.mid(end);
            position = position >= end
                           ? position - dropped
                           : static_cast<int>(std::min(position, static_cast<int>(change.at + kept.size())));
            change.added = kept;
        }
    }
    // Around a number white space is trimmed away; anywhere else a control
    // character would reach the file as it is.
    if (const auto control = controlIn(shape_.numeric ? trimmedNumber(input) : change.added)) {
        refusal_ = controlReason(fieldLabel(edit(), field_), *control);
        return Invalid;
    }
    const Fit fit = fitOf(shape_, picture_, input);
    if (fit == Fit::Whole) return Acceptable;
    if (fit == Fit::Partial || fit == Fit::TooLong) return Intermediate;
    // A point the field cannot hold stays in view for the check before
    // writing to refuse: a refused point would make 2.5 into 25 under the
    // user's eyes.
    if (shape_.numeric && onlyThePointMisfits(input)) return Intermediate;
    // What is left after a deletion is kept, so that a value can be mended
    // key by key.
    if (change.added.isEmpty()) return Intermediate;
    // Text that came in one piece (a paste, a drop) and only does not fit is
    // kept, for the check before writing to name the field; a character the
    // field never takes (a letter in a number, a sign its picture refuses) is
    // refused however it comes.
    const QString checked = checkedText(shape_, input);
    const qsizetype lead = shape_.numeric ? input.indexOf(checked) : 0;
    const int misfit = picture_.firstMisfit(checked, static_cast<int>(std::max<qsizetype>(0, change.at - lead)));
    const bool foreign = (shape_.numeric && !numberCharacters(change.added)) ||
                         (misfit >= 0 && misfit + lead < change.at + change.added.size());
    if (characterCount(change.added) > 1 && !foreign) return Intermediate;
    // Refused visibly, with the reason the check before writing would give.
    refusal_ = unstorable(input);
    return Invalid;
}

bool FieldValidator::onlyThePointMisfits(const QString& text) const
{
    const QString number = trimmedNumber(text);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    if (point < 0 || shape_.decimals > 0) return false;
    for (const QChar c : number.mid(point + 1))
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    const QString whole = number.left(point);
    return pictureFit(picture_, whole) != Fit::None && numericFit(shape_, whole) != Fit::None;
}

std::optional<QString> FieldValidator::unstorable(const QString& text) const
{
    return unstorableReason(fieldLabel(edit(), field_), shape_, text, picture_);
}

std::optional<QString> FieldValidator::problem() const
{
    if (unchecked_ && unchecked_()) return std::nullopt;
    const QString value = valueOf(edit());
    if (auto reason = unstorable(value)) return reason;
    return further_ ? further_(value) : std::nullopt;
}

void FieldValidator::stopChecks(const QWidget* within, bool stop)
{
    for (FieldValidator* v : within->findChildren<FieldValidator*>()) v->stopped_ = stop;
}

bool FieldValidator::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* holder = focusHolder(edit());
    if (event->type() == QEvent::FocusOut && watched == holder && !checking_ && !stopped_ &&
        leavesForOwnControl(holder, *static_cast<QFocusEvent*>(event))) {
        if (const auto why = problem()) {
            // The box takes the focus; leaving the edit for it must not check again.
            checking_ = true;
            showValidationError(windowOf(edit()), *why);
            checking_ = false;
            edit()->setFocus();
        }
    }
    return QValidator::eventFilter(watched, event);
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
        if (auto reason = validator->unstorable(valueOf(edit))) return Unstorable{edit, *reason};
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
