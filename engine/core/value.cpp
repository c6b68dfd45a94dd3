/*
 * Renders a message argument as text for logs, quoting strings to set them apart from numbers.
 */
#include "engine/core/value.h"

namespace engine {

std::string Value::describe() const {
    if (isInt()) return std::to_string(asInt());
    if (isFloat()) return std::to_string(asFloat());
    if (isString()) return "\"" + asString() + "\"";
    return "none";
}

} // namespace engine
