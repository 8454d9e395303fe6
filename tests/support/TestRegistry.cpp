#include "tests/support/TestRegistry.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::string, TestRegistry::Run>> &Registered()
{
    static std::vector<std::pair<std::string, TestRegistry::Run>> registered;
    return registered;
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
    int failed = 0;
    for (const auto &[name, run] : registered)
        failed += run(argc, argv) != 0;
    return failed;
}
