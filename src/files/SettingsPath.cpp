/*
 * Turns an executable's path into its settings file's path by cutting the text, without touching
 * the disk.
 */
#include "files/SettingsPath.h"

namespace nivlaro {

std::string settingsFilePath(std::string_view executablePath) {
    // Every version's executable ("name_v46", "name_v47", ...) shares one settings file.
    if (const std::size_t version = executablePath.find("_v"); version != std::string_view::npos)
        return std::string(executablePath.substr(0, version)) + ".ini";
    const std::size_t slash = executablePath.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t point = executablePath.rfind('.');
    // A point in a folder's name starts no extension: "/a.b/tool" gives "/a.b/tool.ini".
    const bool hasExtension = point != std::string_view::npos && point >= nameStart;
    return std::string(executablePath.substr(0, hasExtension ? point : executablePath.size())) +
           ".ini";
}

} // namespace nivlaro
