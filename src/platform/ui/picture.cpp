#include "platform/ui/picture.h"

#include <algorithm>

#include "platform/runtime/text.h"
#include "platform/ui/table_text.h"

namespace vldx::ui {

namespace {

// The capital the tables' code page has for `c`: a letter whose Unicode
// capital lies outside it (micro sign, f with hook) stays, since the capital
// would reach the file as "?".
QChar capital(QChar c)
{
    const std::string byte = toTable(QString(c));
    if (byte == "?") return c.toUpper();
    const QString upper = fromTable(vldx::text::upper1252(byte));
    return upper.size() == 1 ? upper.at(0) : c;
}

}  // namespace

Picture::Picture(const QString& picture) : text_(picture)
{
    QString rest = picture;
    if (rest.startsWith(QLatin1Char('@'))) {
        const int blank = rest.indexOf(QLatin1Char(' '));
        const QString functions = blank < 0 ? rest.mid(1) : rest.mid(1, blank - 1);
        allUpper_ = functions.contains(QLatin1Char('!'));
        rest = blank < 0 ? QString() : rest.mid(blank + 1);
    }
    template_ = rest;
}

int Picture::maxLength() const { return template_.isEmpty() ? -1 : static_cast<int>(template_.size()); }

QChar Picture::shape(QChar c, int position) const
{
    if (allUpper_) c = capital(c);
    // Past the template (a value kept whole for its check to refuse) the
    // last position's shape goes on, so that what is typed looks alike.
    const qsizetype at = std::min<qsizetype>(position, template_.size() - 1);
    if (at >= 0 && template_.at(at) == QLatin1Char('!')) c = capital(c);
    return c;
}

bool Picture::fits(QChar c, int position) const
{
    if (template_.isEmpty()) return true;
    if (position >= template_.size()) return false;
    switch (template_.at(position).toLatin1()) {
    case '9':
        return c.isDigit() || c == QLatin1Char(' ');
    case '#':
        return c.isDigit() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('+');
    case 'A':
        return c.isLetter();
    case 'N':
        return c.isLetterOrNumber();
    default:
        return true;
    }
}

QString Picture::shaped(const QString& typed) const
{
    QString result = typed;
    for (int i = 0; i < result.size(); ++i) result[i] = shape(result.at(i), i);
    return result;
}

bool Picture::accepts(const QString& text) const
{
    if (maxLength() >= 0 && text.size() > maxLength()) return false;
    return firstMisfit(text) < 0;
}

int Picture::firstMisfit(const QString& text, int from) const
{
    const int checked = maxLength() < 0 ? static_cast<int>(text.size()) : std::min<int>(text.size(), maxLength());
    for (int i = std::max(from, 0); i < checked; ++i)
        if (!fits(text.at(i), i)) return i;
    return -1;
}

bool Picture::digitsOnly() const
{
    return !template_.isEmpty() && template_.count(QLatin1Char('9')) == template_.size();
}

}  // namespace vldx::ui
