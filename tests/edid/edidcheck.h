#pragma once
// edid-decode as the tests use it: found on PATH at run time, run without a shell, and its
// report read for structural errors. The template's own fixed bytes break a few conformity
// rules (its chromaticities, its range limits, no VCDB, no screen size); those are the
// product's EDID as it is and are the only failures allowed.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace orvtest {

inline std::string FindEdidDecode() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/edid-decode";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return ::access("/usr/bin/edid-decode", X_OK) == 0 ? "/usr/bin/edid-decode" : "";
}

// Runs program with args (no shell) and returns its standard output and error.
inline std::string RunProgram(const std::string& program, const std::vector<std::string>& args,
                              int* status) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    ::waitpid(pid, status, 0);
    return out;
}

// Conformity failures that come from the template's and tables' fixed bytes.
inline const char* const kAllowedFailures[] = {
    "Basic Display Parameters & Features: sRGB is signaled, but the chromaticities do not match.",
    "Base EDID: Some timings are out of range of the Monitor Ranges:",
    "Missing VCDB, needed for Set Selectable RGB Quantization to avoid interop issues.",
    "CTA-861: Native progressive timings are a mix of several resolutions.",
    "Base EDID: The DTD max image size is ",
    "Colorimetry Data Block: Reserved bits MD0-MD3 must be 0.",
    "HDMI VIC Codes must have their CTA-861 VIC equivalents in the VSB.",
};

// The failure lines of edid-decode's report that are not allowed (empty: none).
inline std::vector<std::string> StructuralErrors(const std::string& report) {
    std::vector<std::string> errors;
    std::stringstream in(report);
    std::string line;
    bool inFailures = false;
    bool detailOfAllowed = false;
    while (std::getline(in, line)) {
        if (line.rfind("Failures:", 0) == 0) {
            inFailures = true;
            continue;
        }
        if (!inFailures || line.empty() || line.rfind("EDID conformity:", 0) == 0)
            continue;
        if (line[0] != ' ')
            continue; // "Block 0, Base EDID:", "EDID:": the section a failure belongs to
        if (line.rfind("    ", 0) == 0) {
            if (!detailOfAllowed)
                errors.push_back(line);
            continue;
        }
        const std::string text = line.substr(line.find_first_not_of(' '));
        detailOfAllowed = false;
        for (const char* allowed : kAllowedFailures)
            if (text.rfind(allowed, 0) == 0)
                detailOfAllowed = true;
        if (!detailOfAllowed)
            errors.push_back(text);
    }
    return errors;
}

// Decodes the file with --check; *status receives the exit status.
inline std::string DecodeEdidFile(const std::string& program, const std::string& file,
                                  int* status) {
    return RunProgram(program, {"--check", "--skip-sha", file}, status);
}

inline constexpr const char* kEdidDecodeMissing =
    "edid-decode was not found on PATH: install the Debian package edid-decode "
    "(scripts/deps.sh installs it).";

} // namespace orvtest
