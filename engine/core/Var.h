#pragma once

#include <cstdint>
#include <string>

namespace zov {

// A console variable: a text value with a default and two numeric views
// that always agree with the text.
class Var {
public:
    explicit Var(const std::string& defaultValue);

    void SetValue(const std::string& value);

    const std::string& GetValue() const { return mValue; }
    const std::string& GetDefault() const { return mDefault; }
    int32_t GetInt() const { return mIntValue; }
    float GetFloat() const { return mFloatValue; }

    // The readers behind the views, exposed for the command processor.
    static int32_t ParseInt(const std::string& text);
    static float ParseFloat(const std::string& text);

private:
    std::string mValue;
    std::string mDefault;
    float mFloatValue;
    int32_t mIntValue;
};

} // namespace zov
