/*
 * Writes text, pictures, fill and alpha straight into the widgets it is given and keeps no state;
 * the indexed SetSprite checks the index and leaves the null check to the plain one.
 */
#include "game/flow/FlowWidgets.h"

#include <algorithm>

#include "ui/Image.h"
#include "ui/Text.h"

namespace hr::game::flow {

void SetText(Text* text, const std::string& value) {
    if (text) text->text = value;
}

void SetSprite(Image* image, const Sprite& sprite) {
    if (image) image->sprite = sprite;
}

void SetSprite(Image* image, const std::vector<Sprite>& sprites, int index) {
    if (index >= 0 && index < static_cast<int>(sprites.size())) SetSprite(image, sprites[index]);
}

void SetFill(Image* image, float fill) {
    if (image) image->SetFillAmount(fill);
}

void SetAlpha(Image* image, float alpha) {
    if (image) image->color.a = alpha;
}

void FadeTowardsOpaque(Image* image, float fraction) {
    if (!image) return;
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    // Covers a share of the remaining distance: alpha 0.2 with fraction 0.5 becomes 0.6, and the
    // same call again gives 0.8.
    image->color.a += (1.0f - image->color.a) * t;
}

}  // namespace hr::game::flow
