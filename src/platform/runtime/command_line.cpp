/*
 * Splits one typed command-line text into arguments in a single pass over its characters. Two
 * flags carry the state: whether an argument has begun and whether the scan is inside quotes. A
 * blank or tab outside quotes ends the argument, and quotes and backslash runs are turned into
 * literal text or quote toggles.
 */
#include "platform/runtime/command_line.h"

namespace vldx::process {

std::vector<std::string> splitArguments(std::string_view line)
{
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;  // distinguishes "" (an empty argument) from nothing
    bool quoted = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            // Pushing only when an argument has begun means a run of blanks adds nothing, while a
            // bare "" (which sets inArgument) still gives an empty argument.
            if (inArgument) args.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            std::size_t count = 0;
            for (; i < line.size() && line[i] == '\\'; ++i) ++count;
            // The whole backslash run is consumed first. Example: three backslashes before a quote
            // give one backslash and a literal quote. Two give one backslash, and the quote is
            // left unconsumed, so the next pass toggles quoting with it.
            if (i < line.size() && line[i] == '"') {
                current.append(count / 2, '\\');
                if (count % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(count, '\\');
            }
            continue;
        }
        if (c == '"') {
            // Inside quotes a doubled quote stays literal and quoting stays on, so "a""b" gives
            // a"b.
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                current += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // The last argument has no blank after it to push it, and an unclosed quote simply ends here.
    if (inArgument) args.push_back(std::move(current));
    return args;
}

}  // namespace vldx::process
