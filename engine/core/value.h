// The one optional argument of a named message: none, an int, a float or a string.
#pragma once

#include <string>
#include <variant>

namespace engine {

class Value {
  public:
    Value() = default;
    Value(int v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(static_cast<float>(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}

    bool isNone() const { return v_.index() == 0; }
    bool isInt() const { return v_.index() == 1; }
    bool isFloat() const { return v_.index() == 2; }
    bool isString() const { return v_.index() == 3; }
    int asInt() const { return std::get<int>(v_); }
    // An int is widened where a float is wanted.
    float asFloat() const { return isInt() ? static_cast<float>(asInt()) : std::get<float>(v_); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    std::string describe() const;

  private:
    std::variant<std::monostate, int, float, std::string> v_;
};

} // namespace engine
