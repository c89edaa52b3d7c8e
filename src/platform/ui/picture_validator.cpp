/*
 * Text the picture does not accept is Invalid; any other text becomes the picture's apply() result
 * and is always Acceptable, with the cursor kept inside it.
 */
#include "platform/ui/picture_validator.h"

namespace vldx::ui {

PictureValidator::PictureValidator(const Picture& picture, QObject* parent) : QValidator(parent), picture_(picture) {}

QValidator::State PictureValidator::validate(QString& input, int& position) const
{
    if (!picture_.accepts(input)) return Invalid;
    input = picture_.apply(input);
    position = std::min(position, static_cast<int>(input.size()));
    return Acceptable;
}

void PictureValidator::fixup(QString& input) const { input = picture_.apply(input); }

}  // namespace vldx::ui
