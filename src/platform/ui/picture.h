#pragma once
// An edit picture of a field specification: an optional function part
// ("@!" turns every letter into a capital) and a template of one character per
// position ("!" a capital of any character, "9" a digit or blank, "#" a digit,
// sign or blank, "A" a letter, "N" a letter or digit, "X" anything). A
// template limits the text to its length; literal template characters are
// kept as they are typed.

#include <QString>

namespace vldx::ui {

class Picture {
public:
    Picture() = default;
    explicit Picture(const QString& picture);

    const QString& text() const { return text_; }
    bool isEmpty() const { return text_.isEmpty(); }
    // The template's length, or -1 when the picture sets none.
    int maxLength() const;

    // The typed text as the picture shows it (capitals where it asks for
    // them, past the template as at its last position), nothing cut.
    QString shaped(const QString& typed) const;
    // True when every character fits its position and the text is not too long.
    bool accepts(const QString& text) const;
    // The first position from `from` on within the template whose character
    // does not fit it; -1 when all do (characters past the template do not
    // count).
    int firstMisfit(const QString& text, int from = 0) const;
    // Whether the template is all "9": digits without a sign.
    bool digitsOnly() const;

private:
    QChar shape(QChar c, int position) const;
    bool fits(QChar c, int position) const;

    QString text_;
    bool allUpper_ = false;
    QString template_;
};

}  // namespace vldx::ui
