#pragma once
// Runs the game binary and reads back its trace, for the end-to-end tests.

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace qs::test {

struct RunResult {
    int exitCode = -1;
    std::vector<nlohmann::json> trace;
    // What the game printed, standard output and error together.
    std::string output;

    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (auto& line : trace)
            if (line["event"] == name)
                out.push_back(line);
        return out;
    }
    bool HasLog(const std::string& level, const std::string& text) const {
        for (auto& line : trace)
            if (line["event"] == "log" && line["level"] == level &&
                line["text"].get<std::string>().find(text) != std::string::npos)
                return true;
        return false;
    }
};

// The analytics lines of a trace whose event the service refused, and every "first_open" that was
// not: Firebase logs that one by itself and drops it when an app sends it, so each must be refused.
inline std::vector<nlohmann::json> UnexpectedRefusals(const RunResult& run) {
    std::vector<nlohmann::json> out;
    for (auto& line : run.Events("analytics"))
        if (line.contains("refused") != (line.value("name", "") == "first_open"))
            out.push_back(line);
    return out;
}

inline std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(nlohmann::json::parse(line));
    return lines;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `command` through the shell with its output in `outputFile`, then reads the trace file.
inline RunResult RunGame(const std::string& command, const std::filesystem::path& trace,
                         const std::filesystem::path& outputFile) {
    RunResult run;
    std::string cmd = command + " > " + outputFile.string() + " 2>&1";
    int status = std::system(cmd.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.trace = ReadTrace(trace);
    std::ifstream out(outputFile);
    std::stringstream text;
    text << out.rdbuf();
    run.output = text.str();
    return run;
}

} // namespace qs::test
