// A push button: raises onClick when tapped.
#include "engine/ui/Button.h"

#include "engine/ui/SelectableFields.h"

namespace luvora {

LUVORA_COMPONENT(Button) {
    DescribeSelectableFields(type).Field("onClick", &Button::onClick);
}

}  // namespace luvora
