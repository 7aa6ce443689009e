#pragma once
// The simulator's text lines as they come, for a person watching: each line the console sent
// (the node's address and the command) and the word answered, printed to a stream.
#include "tests/sim/simtext.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace orvsim {

// "text pty (00.03) BS_X=1*** -> Correct"; a line nobody answered ends in "-> (no answer)".
std::string FormatTextLine(const std::string& label, const SimTextLine& line);

class SimTextLogPrinter {
public:
    // Prints text's new lines to out every pollMs until destroyed; label names the console.
    SimTextLogPrinter(const SimTextProtocol& text, std::FILE* out, std::string label,
                      int pollMs = 50);
    ~SimTextLogPrinter();
    SimTextLogPrinter(const SimTextLogPrinter&) = delete;
    SimTextLogPrinter& operator=(const SimTextLogPrinter&) = delete;

    // Prints what has come since the last call; the number of lines printed.
    size_t PrintNew();

private:
    const SimTextProtocol& m_text;
    std::FILE* m_out;
    std::string m_label;
    size_t m_printed = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace orvsim
