/*
 * Turns a message argument into text for log lines, with strings quoted and no argument as "none".
 */
#include "engine/core/value.h"

#include "engine/core/number_text.h"

namespace engine {

std::string Value::describe() const {
    if (isInt()) return std::to_string(asInt());
    if (isFloat()) return formatFixed(asFloat()); // as std::to_string, without printf
    if (isString()) return "\"" + asString() + "\"";
    return "none";
}

} // namespace engine
