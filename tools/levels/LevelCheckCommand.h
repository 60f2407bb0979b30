#pragma once
// `quietstep --check-levels [FILES]`: reads and checks level files (every level of the build list
// when none are named), prints one line per problem and a summary per file.

#include "content/LevelData.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace qs {

class LevelCheckCommand {
public:
    // The level files of the build list in build order: the tutorial, then level1.json, level2.json...
    static std::vector<std::filesystem::path> BuildListFiles(const std::filesystem::path& assetsDir);

    // Every problem of one file, each "<file>.<field path>: <what is wrong>"; empty when it passes.
    static std::vector<std::string> CheckFile(const std::filesystem::path& path);

    // Checks the files and writes the report; returns 0 when all pass, 1 otherwise.
    static int Run(const std::vector<std::string>& files, std::ostream& out);
};

} // namespace qs
