// Runs a fuzz target without libFuzzer: every seed, every file of the corpus folders given, and a
// fixed number of deterministic mutations of the seeds (bit flips, cuts, splices, random bytes),
// so the test command replays the corpus and still explores a little. With --write-seeds DIR it
// writes the seeds as files for a libFuzzer campaign.
#include "tests/fuzz/fuzztarget.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

void Run(const orvfuzz::Input& in) {
    // A copy of exactly the input's size, so reading past it is caught.
    std::vector<uint8_t> copy(in);
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

orvfuzz::Input Mutate(const orvfuzz::Input& seed, const std::vector<orvfuzz::Input>& all,
                      std::mt19937& rng) {
    orvfuzz::Input m = seed;
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 6) {
        case 0: // flip a bit
            if (!m.empty())
                m[rng() % m.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1: // set a byte to an edge value
            if (!m.empty()) {
                static const uint8_t edges[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
                m[rng() % m.size()] = edges[rng() % sizeof edges];
            }
            break;
        case 2: // cut the end
            if (!m.empty())
                m.resize(rng() % m.size());
            break;
        case 3: // insert random bytes
        {
            const size_t at = m.empty() ? 0 : rng() % (m.size() + 1);
            const size_t n = 1 + rng() % 8;
            for (size_t i = 0; i < n; ++i)
                m.insert(m.begin() + static_cast<long>(at), static_cast<uint8_t>(rng()));
            break;
        }
        case 4: // splice another seed's tail
        {
            const orvfuzz::Input& other = all[rng() % all.size()];
            if (!other.empty() && !m.empty()) {
                const size_t cut = rng() % m.size();
                const size_t from = rng() % other.size();
                m.resize(cut);
                m.insert(m.end(), other.begin() + static_cast<long>(from), other.end());
            }
            break;
        }
        default: // remove a byte
            if (!m.empty())
                m.erase(m.begin() + static_cast<long>(rng() % m.size()));
            break;
        }
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<orvfuzz::Input> seeds = orvfuzz::Seeds();
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) {
        fs::create_directories(argv[2]);
        for (size_t i = 0; i < seeds.size(); ++i) {
            std::ofstream out(fs::path(argv[2]) / ("seed-" + std::to_string(i)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seeds[i].data()),
                      static_cast<std::streamsize>(seeds[i].size()));
        }
        return 0;
    }
    size_t runs = 0;
    for (const orvfuzz::Input& s : seeds) {
        Run(s);
        ++runs;
    }
    for (int a = 1; a < argc; ++a) {
        if (!fs::is_directory(argv[a]))
            continue;
        for (const auto& entry : fs::directory_iterator(argv[a])) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream f(entry.path(), std::ios::binary);
            orvfuzz::Input in((std::istreambuf_iterator<char>(f)), {});
            Run(in);
            ++runs;
        }
    }
    if (!seeds.empty()) {
        std::mt19937 rng(20261216);
        const char* env = std::getenv("ORV_FUZZ_MUTATIONS");
        const int mutations = env ? std::atoi(env) : 2000;
        for (int i = 0; i < mutations; ++i) {
            Run(Mutate(seeds[static_cast<size_t>(i) % seeds.size()], seeds, rng));
            ++runs;
        }
    }
    std::cout << runs << " inputs run, no failure\n";
    return 0;
}
