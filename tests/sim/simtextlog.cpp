/*
 * Formats logged text lines and prints those not yet shown, either from a polling thread or when
 * the owner calls. Each pass takes a copy of the log and goes on from the count already printed.
 */
#include "tests/sim/simtextlog.h"

#include <chrono>

namespace orvsim {

std::string FormatTextLine(const std::string& label, const SimTextLine& line) {
    std::string text = "text " + label + " ";
    if (!line.address.empty())
        text += "(" + line.address + ") ";
    text += line.command + " -> " + (line.result.empty() ? "(no answer)" : line.result);
    return text;
}

SimTextLogPrinter::SimTextLogPrinter(const SimTextProtocol& text, std::FILE* out, std::string label,
                                     int pollMs)
    : m_text(text), m_out(out), m_label(std::move(label)) {
    if (pollMs <= 0)
        return; // the owner calls PrintNew itself
    m_thread = std::thread([this, pollMs] {
        while (!m_stop.load()) {
            PrintNew();
            std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
        }
    });
}

SimTextLogPrinter::~SimTextLogPrinter() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    // After the join this call has the count to itself and prints what came since the last poll.
    PrintNew();
}

size_t SimTextLogPrinter::PrintNew() {
    const std::vector<SimTextLine> log = m_text.Log();
    // With five printed, a log of two lines is printed from its start.
    if (log.size() < m_printed) // the log was cleared
        m_printed = 0;
    size_t n = 0;
    for (; m_printed < log.size(); ++m_printed, ++n)
        std::fprintf(m_out, "%s\n", FormatTextLine(m_label, log[m_printed]).c_str());
    if (n)
        std::fflush(m_out);
    return n;
}

} // namespace orvsim
