#pragma once
#include <cstdint>
#include <string>

namespace vldx::xbase {

enum class FieldType : char { Character = 'C', Numeric = 'N', Logical = 'L' };

struct FieldInfo {
    std::string name;  // upper case, at most 10 characters
    FieldType type = FieldType::Character;
    int length = 1;
    int decimals = 0;
};

// "C 10", "N 8.2": the field's type and width as messages name them.
inline std::string typeAndWidth(const FieldInfo& f)
{
    std::string text = std::string(1, static_cast<char>(f.type)) + " " + std::to_string(f.length);
    if (f.decimals != 0) text += "." + std::to_string(f.decimals);
    return text;
}

}  // namespace vldx::xbase
