#pragma once
// A C stdio file that closes itself; the small binary files of the program use it.
#include <cstdio>
#include <memory>
#include <string>

namespace orv {

struct StdioFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using StdioFile = std::unique_ptr<std::FILE, StdioFileCloser>;

// Opens path with the fopen mode; an empty path opens nothing.
inline StdioFile OpenStdioFile(const std::string& path, const char* mode) {
    return path.empty() ? StdioFile() : StdioFile(std::fopen(path.c_str(), mode));
}

} // namespace orv
