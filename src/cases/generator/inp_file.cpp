/*
 * Turns deck lines into the bytes of an .INP file and writes them, and reads CASETEMP's TEXTFLD
 * back as lines. saveInpFile names the target through inpFileName, pads each line to kDeckWidth
 * and ends it with CR LF. It writes the bytes through a files::Replacement and then commits it.
 * When the replacement is not ok or the commit fails, it returns an IoError naming the target with
 * the system's reason.
 */
#include "cases/generator/inp_file.h"

#include <cerrno>
#include <cstring>

#include "cases/generator/deck_line.h"
#include "platform/runtime/files.h"
#include "platform/runtime/replacement.h"
#include "platform/runtime/text.h"
#include "tables/table_server.h"

namespace vldx::cases::generator {

std::string inpFileBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    bytes.reserve(lines.size() * (kDeckWidth + 2));
    for (const std::string& line : lines) bytes += text::padRight(line, kDeckWidth) + "\r\n";
    return bytes;
}

std::string inpFileName(std::string_view chosen)
{
    std::string name = text::trimRight(chosen);
    // 'deck' becomes 'deck.INP' while 'deck.txt' stays; a dot in a directory name does not count.
    if (files::fileNameOf(name).find('.') == std::string::npos) name += ".INP";
    return name;
}

bool isPresetOnly(std::string_view chosen)
{
    return text::upper1252(files::fileNameOf(text::trimRight(chosen))) == ".INP";
}

bool isHiddenName(std::string_view chosen)
{
    const std::string name = files::fileNameOf(text::trimRight(chosen));
    return !name.empty() && name.front() == '.';
}

xbase::Status saveInpFile(const std::vector<std::string>& lines, std::string_view path)
{
    const std::string target = inpFileName(path);
    files::Replacement out(target);
    if (out.ok()) out.write(inpFileBytes(lines));
    if (!out.ok() || !out.commit())
        return xbase::Status::error(xbase::StatusCode::IoError, target, std::strerror(out.error()));
    return xbase::Status::ok();
}

xbase::Result<std::vector<std::string>> readCaseTemp()
{
    auto opened = tables::openServer("CASETEMP");
    if (!opened) return opened.status();
    return tables::fieldLines(*opened.value(), "TEXTFLD");
}

}  // namespace vldx::cases::generator
