/*
 * Turns a deck's lines into the bytes of an .INP file, works out the name it is saved under, and
 * judges the name the user chose. saveInpFile ties these together: it passes the path through
 * inpFileName, writes inpFileBytes through a files::Replacement, and commits only if the write
 * succeeded.
 */
#include "cases/deck_files/inp_file.h"

#include <cerrno>
#include <cstring>

#include "cases/generator/deck_line.h"
#include "platform/runtime/files.h"
#include "platform/runtime/replacement.h"
#include "platform/runtime/text.h"

namespace vldx::cases::deckfiles {

std::string inpFileBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    bytes.reserve(lines.size() * (generator::kDeckWidth + 2));
    // The reserve above counts 88 columns plus CR LF per line, so a 3-line deck takes 3 × 90 = 270
    // bytes.
    for (const std::string& line : lines) bytes += text::padRight(line, generator::kDeckWidth) + "\r\n";
    return bytes;
}

std::string inpFileName(std::string_view chosen)
{
    std::string name = text::trimRight(chosen);
    // Only the last part of the path is searched for a dot, so a dot in a directory name does not
    // count. "CASE" becomes "CASE.INP", while "CASE.DAT" is kept as it is.
    if (files::fileNameOf(name).find('.') == std::string::npos) name += ".INP";
    return name;
}

bool isPresetOnly(std::string_view chosen)
{
    // Blanks alone are no name either: the extension would make the deck a
    // hidden ".INP".
    const std::string name = files::fileNameOf(text::trimRight(chosen));
    // The comparison is on the upper-cased name, so ".inp" and ".Inp" also count as the preset.
    return name.empty() || text::upper1252(name) == ".INP";
}

bool isHiddenName(std::string_view chosen)
{
    const std::string name = files::fileNameOf(text::trimRight(chosen));
    return !name.empty() && name.front() == '.';
}

Status saveInpFile(const std::vector<std::string>& lines, std::string_view path)
{
    const std::string target = inpFileName(path);
    files::Replacement out(target);
    if (out.ok()) out.write(inpFileBytes(lines));
    // A failed open or write skips the commit. The error names the target and the strerror text of
    // out.error().
    if (!out.ok() || !out.commit()) return Status::error(StatusCode::IoError, target, std::strerror(out.error()));
    return Status::ok();
}

}  // namespace vldx::cases::deckfiles
