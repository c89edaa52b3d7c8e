#pragma once
// One item of an NTX index: a key and the record it stands for. The tree's own
// files need it without the index file's whole interface.

#include <cstdint>
#include <string>

namespace vldx::xbase {

struct NtxEntry {
    std::string key;  // exactly keySize() bytes
    std::uint32_t recno = 0;
};

}  // namespace vldx::xbase
