/*
 * Checks how the settings file's path follows from the executable's: the file name's last
 * extension is dropped, the path is cut at a lowercase "_v", and ".ini" is added. The cut looks at
 * the whole path, so "/data/my_valves/Nivlaro.bin" becomes "/data/my.ini".
 */
#include "files/SettingsPath.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsFilePath, FollowsTheExecutableName) {
    const struct {
        const char* executable;
        const char* settings;
    } cases[] = {
        {"/opt/tools/Nivlaro", "/opt/tools/Nivlaro.ini"},
        {"/opt/tools/Nivlaro.bin", "/opt/tools/Nivlaro.ini"},
        {"/opt/tools/Nivlaro_v46.bin", "/opt/tools/Nivlaro.ini"},
        {"/opt/tools/Nivlaro_V46.bin", "/opt/tools/Nivlaro_V46.ini"},
        {"/data/my_valves/Nivlaro.bin", "/data/my.ini"},
        // A point in a folder name is not the file name's extension.
        {"/opt/tools.d/Nivlaro", "/opt/tools.d/Nivlaro.ini"},
        {"/opt/tools/Nivlaro.tar.gz", "/opt/tools/Nivlaro.tar.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nivlaro::settingsFilePath(c.executable), c.settings) << c.executable;
}

} // namespace
