#pragma once
// Applies a Picture to a line edit while the user types: characters are shaped
// (capitals) as they arrive, and a character that does not fit its position, or
// one past the template's length, is refused.

#include <QValidator>

#include "platform/ui/picture.h"

namespace vldx::ui {

class PictureValidator : public QValidator {
    Q_OBJECT
public:
    PictureValidator(const Picture& picture, QObject* parent = nullptr);

    const Picture& picture() const { return picture_; }
    State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

private:
    Picture picture_;
};

}  // namespace vldx::ui
