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

// Makes the entry `name` of the archive at `path` a symbolic link, as zip
// tools on Unix store one: its data is where the link leads.
inline void markSymbolicLink(const std::string& path, const std::string& name)
{
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), 0, &error);
    if (zip == nullptr) std::abort();
    const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    if (index < 0 || zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                      zip_uint32_t{0120777} << 16) != 0)
        std::abort();
    if (zip_close(zip) != 0) std::abort();
}

// Archive bytes with every occurrence of `from` replaced by `to`: "LINK.DBX"
// by "LINK.DBF" makes two entries of one name, which libzip never writes.
inline std::string replaceAll(std::string bytes, const std::string& from, const std::string& to)
{
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
    return bytes;
}

// The bytes of `value` in the archive's byte order.
inline std::string littleEndian(std::uint64_t value, int width)
{
    std::string bytes;
    for (int i = 0; i < width; ++i) bytes += static_cast<char>(value >> (8 * i));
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

// A zip64 archive of deflated entries, each declaring `size` as its
// uncompressed size: sizes a 32-bit field cannot hold. The entries' data
// is what libzip deflates for them.
inline std::string zip64Declaring(const std::string& scratchPath, const ZipEntries& entries, std::uint64_t size)
{
    writeZip(scratchPath, entries, ZIP_CM_DEFLATE);
    int error = 0;
    zip_t* zip = zip_open(scratchPath.c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr) std::abort();
    std::string local;
    std::string central;
    for (zip_uint64_t i = 0; i < entries.size(); ++i) {
        zip_stat_t stat;
        zip_file_t* raw = zip_fopen_index(zip, i, ZIP_FL_COMPRESSED);
        if (zip_stat_index(zip, i, 0, &stat) != 0 || raw == nullptr) std::abort();
        std::string data(stat.comp_size, '\0');
        if (zip_fread(raw, data.data(), data.size()) != static_cast<zip_int64_t>(data.size())) std::abort();
        zip_fclose(raw);
        const std::string& name = entries[i].first;
        const std::string extra =
            littleEndian(1, 2) + littleEndian(16, 2) + littleEndian(size, 8) + littleEndian(data.size(), 8);
        // Version 4.5, no flags, deflated, 1 January 1980, the CRC, both sizes in the extra field.
        const std::string common = littleEndian(45, 2) + littleEndian(0, 2) + littleEndian(ZIP_CM_DEFLATE, 2) +
                                   littleEndian(0x21 << 16, 4) + littleEndian(stat.crc, 4) +
                                   littleEndian(0xffffffff, 4) + littleEndian(0xffffffff, 4) +
                                   littleEndian(name.size(), 2) + littleEndian(extra.size(), 2);
        central += "PK\x01\x02" + littleEndian(45, 2) + common + littleEndian(0, 6) + littleEndian(0, 4) +
                   littleEndian(local.size(), 4) + name + extra;
        local += "PK\x03\x04" + common + name + extra + data;
    }
    zip_discard(zip);
    return local + central + "PK\x05\x06" + littleEndian(0, 4) + littleEndian(entries.size(), 2) +
           littleEndian(entries.size(), 2) + littleEndian(central.size(), 4) + littleEndian(local.size(), 4) +
           littleEndian(0, 2);
}

}  // namespace vldx::testing
