/*
 * Carries the console's bytes to an in-memory simulator engine and hands its replies back once the
 * clock reaches each byte's arrival time. WriteBlock and Inject append to one queue, and the
 * readers and Purge take from its front what is due. Only the front is examined, so a byte with a
 * later time holds back those queued behind it.
 */
#include "tests/support/simpipe.h"

#include "link/promptread.h"
#include "platform/clock.h"
#include "platform/linktiming.h"

#include <algorithm>

namespace orvtest {

bool SimPipeTransport::Open(const orv::LinkSettings&, std::string*) {
    ++m_opens;
    if (m_openFails)
        return false;
    if (!m_open)
        ++m_connections;
    m_open = true;
    return true;
}

bool SimPipeTransport::WriteBlock(const uint8_t* buffer, int n) {
    if (!m_open || m_writeFails)
        return false;
    // Delays add up from this moment: chunks delayed 5 and 10 ms arrive at t+5 and t+15.
    uint32_t t = orv::TickMs();
    std::vector<orvsim::SimChunk> chunks = m_engine.Feed(buffer, static_cast<size_t>(n));
    std::lock_guard lock(m_mutex);
    m_written.insert(m_written.end(), buffer, buffer + n);
    for (const auto& chunk : chunks) {
        t += chunk.delayMs;
        for (uint8_t b : chunk.bytes)
            m_rx.push_back({t, b});
    }
    return true;
}

bool SimPipeTransport::ReceiveData(uint8_t* buffer, int n, int* received) {
    *received = 0;
    if (!m_open)
        return false;
    // A count of zero asks for a prompt-ended reply, so the buffer must have room for
    // kPromptBufferSize bytes.
    if (n == 0)
        return orv::ReadPromptReply(*this, buffer, orv::kPromptBufferSize, received) == 1;
    const uint32_t poll = orv::GetLinkTiming().serialPollMs;
    const uint32_t start = orv::TickMs();
    const uint32_t budget = static_cast<uint32_t>(m_timeOut) * poll;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            uint32_t now = orv::TickMs();
            // The signed difference keeps the order across the tick counter's wrap: with now
            // 0xFFFFFFFE and arrival at 5 it is -7, not yet due.
            while (*received < n && !m_rx.empty() &&
                   static_cast<int32_t>(now - m_rx.front().at) >= 0) {
                buffer[(*received)++] = m_rx.front().byte;
                m_rx.pop_front();
            }
        }
        if (*received == n)
            return true;
        // Checked after a read pass, so even a zero budget takes what is due. On time-out the
        // partial bytes stay counted in received and are gone from the queue.
        if (orv::TickMs() - start >= budget)
            return false;
        orv::SleepMs(poll);
    }
}

int SimPipeTransport::ReadAvailable(uint8_t* buffer, int count) {
    if (!m_open)
        return -1;
    std::lock_guard lock(m_mutex);
    const uint32_t now = orv::TickMs();
    int taken = 0;
    while (taken < count && !m_rx.empty() && static_cast<int32_t>(now - m_rx.front().at) >= 0) {
        buffer[taken++] = m_rx.front().byte;
        m_rx.pop_front();
    }
    return taken;
}

void SimPipeTransport::WaitReadable(uint32_t ms) {
    // Straight to the next byte's arrival (the manual clock makes the sleep free).
    uint32_t wait = ms;
    {
        std::lock_guard lock(m_mutex);
        if (!m_rx.empty()) {
            int32_t until = static_cast<int32_t>(m_rx.front().at - orv::TickMs());
            wait = until <= 0 ? 0 : std::min(ms, static_cast<uint32_t>(until));
        }
    }
    // At least 1 ms, even when a byte is due, so a caller's polling loop moves a manual clock
    // forward.
    orv::SleepMs(wait > 0 ? wait : 1);
}

uint32_t SimPipeTransport::PromptReadMs() {
    return 2u * m_timeOut * orv::GetLinkTiming().serialPromptPollMs;
}

void SimPipeTransport::Inject(const std::vector<uint8_t>& bytes, uint32_t delayMs) {
    std::lock_guard lock(m_mutex);
    const uint32_t at = orv::TickMs() + delayMs;
    for (uint8_t b : bytes)
        m_rx.push_back({at, b});
}

int SimPipeTransport::Close() {
    m_open = false;
    std::lock_guard lock(m_mutex);
    // Replies still on their way are dropped too, unlike in Purge, so none reaches the next
    // connection; the written record stays.
    m_rx.clear();
    return 1;
}

int SimPipeTransport::Purge() {
    // Only what has arrived is discarded; bytes still on their way arrive later.
    std::lock_guard lock(m_mutex);
    uint32_t now = orv::TickMs();
    while (!m_rx.empty() && static_cast<int32_t>(now - m_rx.front().at) >= 0)
        m_rx.pop_front();
    return 1;
}

void SimPipeTransport::ClearRxBuff() {
    Purge();
}

std::vector<uint8_t> SimPipeTransport::Written() const {
    std::lock_guard lock(m_mutex);
    return m_written;
}

void SimPipeTransport::ClearWritten() {
    std::lock_guard lock(m_mutex);
    m_written.clear();
}

} // namespace orvtest
