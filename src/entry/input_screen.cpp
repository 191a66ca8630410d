/*
 * Shows stored values, selecting the field colours first because showValue writes in the current
 * ones.
 */
#include "entry/input_screen.h"

namespace trellis {

void showValues(TextScreen& screen, std::span<const NumericField> fields) {
    screen.useFieldColours();
    for (const NumericField& field : fields) showValue(screen, field);
}

}  // namespace trellis
