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

}  // namespace vldx::xbase
