#include "tests/support/TestRegistry.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::string, TestRegistry::Run>> &Registered()
{
    static std::vector<std::pair<std::string, TestRegistry::Run>> registered;
    return registered;
}

// The file that Qt Test's "-o FILE[,FORMAT]" names, or the empty text. Each class's run
// starts that file afresh, so a program that runs several classes collects their logs itself.
std::string OutputFile(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) != "-o")
            continue;
        std::string file = argv[i + 1];
        const auto comma = file.rfind(',');
        if (comma != std::string::npos)
            file.resize(comma);
        return file == "-" ? std::string() : file;
    }
    return {};
}

std::string Contents(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

bool TestRegistry::Add(const char *name, Run run)
{
    Registered().emplace_back(name, run);
    return true;
}

int TestRegistry::RunAll(int argc, char **argv)
{
    auto &registered = Registered();
    // Static initialisers run in the linker's order: the names make it the same everywhere.
    std::sort(registered.begin(), registered.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    // A first argument that names a class runs that class alone, with the arguments after it.
    if (argc > 1) {
        const auto named = std::find_if(registered.begin(), registered.end(),
                                        [&](const auto &entry) { return entry.first == argv[1]; });
        if (named != registered.end()) {
            std::vector<char *> rest(argv, argv + argc);
            rest.erase(rest.begin() + 1);
            return named->second(int(rest.size()), rest.data()) != 0;
        }
    }
    const std::string outputFile = OutputFile(argc, argv);
    std::string log;
    int failed = 0;
    for (const auto &[name, run] : registered) {
        failed += run(argc, argv) != 0;
        if (!outputFile.empty())
            log += Contents(outputFile);
    }
    if (!outputFile.empty())
        std::ofstream(outputFile, std::ios::binary | std::ios::trunc) << log;
    return failed;
}
