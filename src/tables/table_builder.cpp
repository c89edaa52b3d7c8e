/*
 * Implements the lookups on TableDescription and the helpers the table files use to build
 * descriptions. The spec helpers return FieldSpec values, and required and ranged add checks to a
 * copy. TableBuilder fills a TableDescription held in a unique_ptr, and done hands it over. field
 * copies a spec's symbol, type, length and decimals and keeps a pointer to the spec. own first
 * stores the spec in the description's ownSpecs, so that pointer targets something the description
 * keeps.
 */
#include "tables/table_builder.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/text.h"

namespace vldx::tables {

namespace {

// The words of a key expression in capitals; the function names come along
// and match no field.
std::vector<std::string> keyWords(const std::string& key)
{
    std::vector<std::string> words;
    std::string word;
    // The appended space flushes the last word. For example, "econname+str(nsev,2,0)" gives
    // ECONNAME, STR, NSEV, 2 and 0. Padding spaces from padKey only end words.
    for (const char c : key + ' ') {
        if (text::isAsciiAlnum(c) || c == '_') {
            word += text::upper1252(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

}  // namespace

std::vector<const FieldDescription*> TableDescription::keyFields() const
{
    std::vector<const FieldDescription*> used;
    for (const IndexEntry& index : indexes) {
        // Uses the reindex key when it is present, otherwise the index key. Each word takes the
        // first field whose symbol or dbfName matches it, ignoring case. A field used by several
        // keys is listed once, at its first appearance.
        for (const std::string& w : keyWords(index.reindexKey.empty() ? index.keyText : index.reindexKey)) {
            for (const FieldDescription& f : fields) {
                if (!text::sameLetters(f.symbol, w) && !text::sameLetters(f.dbfName, w)) continue;
                if (std::find(used.begin(), used.end(), &f) == used.end()) used.push_back(&f);
                break;
            }
        }
    }
    return used;
}

const FieldDescription* TableDescription::findField(std::string_view symbol) const
{
    int i = fieldIndex(symbol);
    // fieldIndex returns -1 when nothing matches, and that becomes nullptr here.
    return i < 0 ? nullptr : &fields[static_cast<size_t>(i)];
}

int TableDescription::fieldIndex(std::string_view symbol) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (text::sameLetters(fields[i].symbol, symbol)) return static_cast<int>(i);
    return -1;
}

std::vector<xbase::FieldInfo> TableDescription::layout() const
{
    std::vector<xbase::FieldInfo> out;
    out.reserve(fields.size());
    for (const auto& f : fields) out.push_back(f.fieldInfo());
    return out;
}

int TableDescription::recordLength() const
{
    // Starts at 1 for the leading byte of each xBase record. Economic.dbf, for example, totals
    // 12+25+2+10+40+200+1 = 290.
    int n = 1;
    for (const auto& f : fields) n += f.length;
    return n;
}

namespace detail {

namespace {

FieldSpec makeSpec(std::string className, std::string symbol, std::string caption, std::string description,
                   xbase::FieldType type, int length, std::string picture, std::string helpContext)
{
    FieldSpec s;
    // Reads className before it is moved below. If the order were swapped, the default help
    // context would be empty.
    s.helpContext = helpContext.empty() ? className : std::move(helpContext);
    s.className = std::move(className);
    s.symbol = std::move(symbol);
    s.caption = std::move(caption);
    s.description = std::move(description);
    s.type = type;
    s.length = length;
    s.picture = std::move(picture);
    return s;
}

}  // namespace

FieldSpec charSpec(std::string className, std::string symbol, std::string caption, std::string description, int length,
                   std::string picture, std::string helpContext)
{
    return makeSpec(std::move(className), std::move(symbol), std::move(caption), std::move(description),
                    xbase::FieldType::Character, length, std::move(picture), std::move(helpContext));
}

FieldSpec numSpec(std::string className, std::string symbol, std::string caption, std::string description, int length,
                  std::string picture, std::string helpContext)
{
    return makeSpec(std::move(className), std::move(symbol), std::move(caption), std::move(description),
                    xbase::FieldType::Numeric, length, std::move(picture), std::move(helpContext));
}

FieldSpec logicalSpec(std::string className, std::string symbol, std::string caption)
{
    // A logical field is always one byte wide, with no description, picture or help context; the
    // help context then falls back to className.
    return makeSpec(std::move(className), std::move(symbol), std::move(caption), {}, xbase::FieldType::Logical, 1, {},
                    {});
}

FieldSpec required(FieldSpec spec, std::string message)
{
    spec.required = true;
    spec.requiredMessage = std::move(message);
    return spec;
}

FieldSpec ranged(FieldSpec spec, std::optional<double> min, std::optional<double> max, std::string message)
{
    spec.rangeMin = min;
    spec.rangeMax = max;
    spec.rangeMessage = std::move(message);
    return spec;
}

std::string padKey(std::string_view key)
{
    std::string s(key);
    // Pads to exactly 100 characters and leaves longer keys unchanged. For example, "paraname" (8
    // characters) gets 92 blanks.
    if (s.size() < 100) s.append(100 - s.size(), ' ');
    return s;
}

TableBuilder::TableBuilder(std::string className, std::string fileName, std::string labelText, bool emptyDescription)
    : d_(std::make_unique<TableDescription>())
{
    // Built from className before className is moved. emptyDescription blanks only the third label
    // member.
    d_->label = {className, labelText, emptyDescription ? std::string() : labelText, labelText};
    d_->className = std::move(className);
    d_->fileName = std::move(fileName);
    // Every table starts out shared. sharedMode() can change this, including to no setting at all.
    d_->sharedMode = true;
}

TableBuilder& TableBuilder::sharedMode(std::optional<bool> shared)
{
    d_->sharedMode = shared;
    return *this;
}

TableBuilder& TableBuilder::order(int order)
{
    d_->order = order;
    return *this;
}

TableBuilder& TableBuilder::newerInit()
{
    d_->initForm = InitForm::Newer;
    return *this;
}

TableBuilder& TableBuilder::field(const FieldSpec& spec, std::string dbfName)
{
    FieldDescription f;
    f.symbol = spec.symbol;
    // An empty dbfName means the file column has the same name as the spec's symbol.
    if (dbfName.empty()) dbfName = spec.symbol;
    f.dbfName = std::move(dbfName);
    // The spec must outlive the description, since only this pointer keeps it.
    f.spec = &spec;
    f.type = spec.type;
    f.length = spec.length;
    f.decimals = spec.decimals;
    d_->fields.push_back(std::move(f));
    return *this;
}

TableBuilder& TableBuilder::own(FieldSpec spec, std::string dbfName)
{
    d_->ownSpecs.push_back(std::move(spec));
    // The new field points at the copy kept in ownSpecs, not at the spec argument.
    return field(d_->ownSpecs.back(), std::move(dbfName));
}

TableBuilder& TableBuilder::index(std::string fileName, std::string tag, std::string keyText,
                                  std::string reindexBaseName, std::string reindexKey, std::string declaredDirectory)
{
    d_->indexes.push_back({std::move(fileName), std::move(declaredDirectory), std::move(tag), std::move(keyText),
                           std::move(reindexBaseName), std::move(reindexKey)});
    return *this;
}

// Leaves d_ empty, so done must be the last call made on a builder.
std::unique_ptr<TableDescription> TableBuilder::done() { return std::move(d_); }

}  // namespace detail
}  // namespace vldx::tables
