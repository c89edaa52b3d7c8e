// libFuzzer target: the input is a table layout, an index key expression over
// it and records, as another program's table and index hand them to us. The
// expression is parsed, and every record keyed, matched against its own key
// and typed as a user would type a key.
//
// Input: one byte for the number of fields (1..8), then three bytes a field
// (type, width, decimals); then the expression up to a NUL byte; the rest is
// records, the last one possibly short.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/dbf_header.h"
#include "xbase/field.h"
#include "xbase/key_expression.h"

namespace {

using vldx::xbase::FieldInfo;
using vldx::xbase::FieldType;

constexpr const char* kNames[] = {"NAME", "NORAD", "X", "CODE_2", "IDISP", "VALUE", "A1", "LONGNAME10"};
constexpr FieldType kTypes[] = {FieldType::Character, FieldType::Numeric, FieldType::Logical};

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vldx::xbase;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty()) return 0;
    const std::size_t fieldCount = static_cast<unsigned char>(input[0]) % 8 + 1;
    if (input.size() < 1 + 3 * fieldCount) return 0;
    std::vector<FieldInfo> fields;
    for (std::size_t i = 0; i < fieldCount; ++i) {
        const auto* d = reinterpret_cast<const unsigned char*>(input.data() + 1 + 3 * i);
        FieldInfo f;
        f.name = kNames[i];
        f.type = kTypes[d[0] % 3];
        f.length = d[1];
        f.decimals = f.type == FieldType::Numeric ? d[2] : 0;
        fields.push_back(f);
    }
    // Only layouts a table file can hold: its reader refuses the rest first.
    if (!DbfHeader::checkLayout(fields, "fuzz.dbf")) return 0;
    std::size_t recordLength = 1;
    for (const FieldInfo& f : fields) recordLength += static_cast<std::size_t>(f.length);

    std::string_view rest = input.substr(1 + 3 * fieldCount);
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    const std::string_view text = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));

    auto parsed = KeyExpression::parse(text, fields);
    if (!parsed) return 0;
    const KeyExpression& expression = *parsed;
    // However the names are written, the key is the same.
    auto lower = KeyExpression::parse(lowerAscii(text), fields);
    if (!lower || !lower->sameKeyAs(expression)) __builtin_trap();

    std::string reused;
    do {
        const std::string_view record = rest.substr(0, std::min(recordLength, rest.size()));
        rest.remove_prefix(record.size());
        const std::string key = expression.evaluate(record);
        if (key.size() != expression.keySize()) __builtin_trap();
        expression.evaluate(record, reused);
        if (reused != key) __builtin_trap();
        if (!expression.matches(record, key)) __builtin_trap();
        (void)expression.matches(record, record);
        (void)expression.typedPrefix(record.substr(std::min<std::size_t>(1, record.size())));
        (void)expression.typedPrefix(key);
    } while (!rest.empty());
    (void)expression.typedPrefix(text);
    return 0;
}
