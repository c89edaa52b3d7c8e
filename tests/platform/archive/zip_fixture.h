#pragma once
// Archives built directly with libzip, for what the layer itself never
// writes: stored (uncompressed) entries whose bytes a test can damage, and
// entry names such as "../x" or "/etc/x".

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace vldx::testing {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, content

// `method`: ZIP_CM_STORE or ZIP_CM_DEFLATE, for every entry.
inline void writeZip(const std::string& path, const ZipEntries& entries, zip_int32_t method)
{
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) std::abort();
    for (const auto& [name, content] : entries) {
        zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) std::abort();
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), method, 0);
    }
    if (zip_close(zip) != 0) std::abort();
}

inline void writeStoredZip(const std::string& path, const ZipEntries& entries)
{
    writeZip(path, entries, ZIP_CM_STORE);
}

// Archive bytes with every occurrence of `from` replaced by `to`: "LINK.DBX"
// by "LINK.DBF" makes two entries of one name, which libzip never writes.
inline std::string replaceAll(std::string bytes, const std::string& from, const std::string& to)
{
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
    return bytes;
}

// Archive bytes in which every entry declares `size` as its uncompressed
// size, in its local header and in the central directory.
inline std::string declareSize(std::string bytes, std::uint32_t size)
{
    const char little[4] = {static_cast<char>(size), static_cast<char>(size >> 8), static_cast<char>(size >> 16),
                            static_cast<char>(size >> 24)};
    for (const auto& [signature, offset] : {std::pair<std::string, std::size_t>{"PK\x03\x04", 22},
                                            std::pair<std::string, std::size_t>{"PK\x01\x02", 24}}) {
        for (auto at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4))
            bytes.replace(at + offset, 4, little, 4);
    }
    return bytes;
}

}  // namespace vldx::testing
