#include "tools/levels/LevelCheckCommand.h"

#include "content/BuildList.h"
#include "content/LevelDataCheck.h"
#include "engine/core/Log.h"

namespace qs {

std::vector<std::filesystem::path> LevelCheckCommand::BuildListFiles(const std::filesystem::path& assetsDir) {
    std::vector<std::filesystem::path> files;
    for (const std::string& name : BuildListLevelNames(AssetTree({assetsDir})))
        files.push_back(assetsDir / name);
    return files;
}

std::vector<std::string> LevelCheckCommand::CheckFile(const std::filesystem::path& path) {
    std::string error;
    auto level = ReadLevelFile(path, error);
    if (!level)
        return {error};
    const std::string source = path.filename().string();
    std::vector<std::string> problems = LevelDataCheck::CheckLayout(*level, source);
    if (!problems.empty())
        return problems;
    // A failed build says why on the error log; the problem line below carries it instead.
    LogCapture quiet;
    Log::SetConsoleEnabled(false);
    auto mesh = NavMesh::Build(LevelDataCheck::Geometry(*level), LevelDataCheck::Settings());
    // Back on before the failure return below, or one bad level would silence the console for the
    // rest of the run.
    Log::SetConsoleEnabled(true);
    if (!mesh)
        return {source + ".ground: the navigation mesh does not build" +
                (quiet.lines().empty() ? "" : ": " + quiet.lines().back().second)};
    problems = LevelDataCheck::CheckOnMesh(*level, *mesh, source);
    // Sound levels are also held to the shipped framing.
    if (problems.empty())
        problems = LevelDataCheck::CheckFraming(*level, *mesh, source);
    return problems;
}

int LevelCheckCommand::Run(const std::vector<std::string>& files, std::ostream& out) {
    // The mesh builds' debug lines would bury the report.
    Log::SetConsoleDebugEnabled(false);
    std::vector<std::filesystem::path> paths;
    for (const std::string& f : files)
        if (!f.empty())
            paths.emplace_back(f);
    const bool buildList = paths.empty();
    if (buildList)
        // The checker looks at the level files as they are on this machine, where they are edited.
        paths = BuildListFiles(AssetTree::Packaged().roots().front());
    int failed = 0;
    for (const auto& path : paths) {
        std::vector<std::string> problems = CheckFile(path);
        for (const std::string& p : problems)
            out << "level: " << p << "\n";
        if (problems.empty()) {
            out << "ok " << path.filename().string() << "\n";
        } else {
            ++failed;
            out << "refused " << path.filename().string() << " (" << problems.size()
                << (problems.size() == 1 ? " problem)\n" : " problems)\n");
        }
    }
    out << (paths.size() - static_cast<size_t>(failed)) << " of " << paths.size() << " levels pass\n";
    // The chapters are a property of the whole list, so only the build list's run checks them.
    if (!buildList)
        return failed == 0 ? 0 : 1;
    std::vector<LevelData> levels;
    for (const auto& path : paths) {
        std::string error;
        if (auto level = ReadLevelFile(path, error))
            levels.push_back(std::move(*level));
    }
    const std::vector<std::string> chapters = LevelDataCheck::CheckChapters(levels);
    for (const std::string& p : chapters)
        out << "level: " << p << "\n";
    out << (chapters.empty() ? "chapters ok\n" : "chapters refused\n");
    return failed == 0 && chapters.empty() ? 0 : 1;
}

} // namespace qs
