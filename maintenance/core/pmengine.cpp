/*
 * Turns a stream of firmware records into writes of whole program-memory pages. TcWriteOneRecord
 * collects the words of one page in m_Image and marks them in m_SlotMap; when a record for another
 * page or the end record arrives, FlushPage fills the unmarked words from the device and writes
 * the page. An information record resets this state and checks the product code. The end record
 * has to come last, because it flushes the last page and then sets the completion mark through
 * TcSetMpFlag. A dry run takes the same path, but the row loops skip the link calls.
 */
#include "maintenance/core/pmengine.h"

#include "link/byteorder.h"
#include "link/resultcodes.h"
#include "link/tuningcontrol.h"
#include "platform/trace.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

size_t PaddedLength(const uint8_t code[8]) {
    size_t n = 0;
    while (n < 8 && code[n] != 0)
        ++n;
    // Only blanks at the end are dropped: "AB C  " has length 4, and a code of nothing but blanks
    // has length 0.
    while (n > 0 && code[n - 1] == ' ')
        --n;
    return n;
}

} // namespace

bool SameProductCode(const uint8_t a[8], const uint8_t b[8]) {
    // Comparing the lengths first keeps a prefix from matching: "ABCD" and "ABCDE" have lengths 4
    // and 5.
    const size_t n = PaddedLength(a);
    return n == PaddedLength(b) && std::memcmp(a, b, n) == 0;
}

std::string ProductCodeText(const uint8_t code[8]) {
    return std::string(reinterpret_cast<const char*>(code), PaddedLength(code));
}

int DecodeFileInfo(const uint8_t* record, size_t size, FileInfo* info) {
    // The size test comes before record[1] is read. The text starts at byte 5 and at least one
    // byte must follow it, so a text of 10 bytes needs a record of 16.
    if (!record || size < 6 || static_cast<size_t>(record[1]) + 6 > size)
        return 0;
    const char* text = reinterpret_cast<const char*>(record + 5);
    const size_t n = record[1];
    int lengths[3] = {0, 0, 0};
    size_t starts[3] = {0, 0, 0};
    int part = 0;
    // "ABCD_123_0" gives lengths 4, 3 and 1 with starts 0, 5 and 9. A third underscore ends the
    // loop, so text behind it is ignored.
    for (size_t i = 0; i < n && part < 3; ++i) {
        if (text[i] == '_') {
            // At the third underscore part becomes 3, which is past the end of starts.
            if (++part < 3)
                starts[part] = i + 1;
            continue;
        }
        ++lengths[part];
    }
    if (lengths[0] < 4 || lengths[1] != 3 || lengths[2] != 1) {
        ORV_TRACE("Error: DecodeFileInfo() Length of bProductCode= %d, Version= %d, CpuIndex= "
                  "%d\r\n",
                  lengths[0], lengths[1], lengths[2]);
        return 0;
    }
    int version = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = text[starts[1] + i];
        if (c < '0' || c > '9') {
            ORV_TRACE("Error: DecodeFileInfo() version is not decimal\r\n");
            return 0;
        }
        // Three digits give at most 999, so the later cast to 16 bits loses nothing.
        version = version * 10 + (c - '0');
    }
    const int cpu = text[starts[2]] - '0';
    if (cpu < 0 || cpu > kMaxCpuIndex) {
        ORV_TRACE("Error: DecodeFileInfo() bCpuIndex = %d\r\n", cpu);
        return 0;
    }
    // The result is built in a local, so *info is unchanged whenever 0 is returned.
    FileInfo out;
    // A product longer than 8 characters is cut to 8; a shorter one keeps the zero padding of
    // FileInfo.
    std::memcpy(out.bProductCode, text, std::min<size_t>(8, static_cast<size_t>(lengths[0])));
    out.wVersion = static_cast<uint16_t>(version);
    out.bCpuIndex = static_cast<uint8_t>(cpu);
    *info = out;
    return 1;
}

CPmEngine::CPmEngine(const PmGeometry& geometry, const uint8_t productCode[8]) : m_g(geometry) {
    std::memcpy(m_TargetCode, productCode, 8);
}

void CPmEngine::TcClearRowMap() {
    // m_Image needs no clearing: a word without a mark is overwritten from the device before the
    // page is written.
    std::memset(m_SlotMap, 0, sizeof m_SlotMap);
}

int CPmEngine::TcWrite8RowPM(const uint8_t* packet, uint8_t cpu, uint16_t high, uint16_t low,
                             const uint8_t* page) {
    const uint32_t full = (uint32_t{high} << 16) | low;
    ORV_TRACE("TcWrite8RowPM() CpuIndex=%d, dwFullAddress= 0x%X\r\n", cpu, full);
    // The address advances in address units and the buffer in bytes: with rows of 128 units, row 1
    // is at full + 128 and page + 192. A usable geometry has at most 192 bytes per row, so the
    // byte count fits in 8 bits.
    for (uint32_t r = 0; r < m_g.bRowsPerPage; ++r) {
        const int rc = m_bDryRun ? Err_None
                                 : TcWritePM(packet, cpu, full + r * m_g.dwWriteRowSize,
                                             page + r * m_g.dwWriteRowBytes,
                                             static_cast<uint8_t>(m_g.dwWriteRowBytes));
        // Rows before the failing one are already on the device; onRow has counted just those.
        if (rc != Err_None)
            return rc;
        if (onRow)
            onRow();
    }
    return Err_None;
}

int CPmEngine::TcRead8RowPM(const uint8_t* packet, uint8_t cpu, uint16_t high, uint16_t low,
                            uint8_t* page) {
    const uint32_t full = (uint32_t{high} << 16) | low;
    ORV_TRACE("TcRead8RowPM() CpuIndex=%d, dwFullAddress= 0x%X\r\n", cpu, full);
    for (uint32_t r = 0; r < m_g.bRowsPerPage; ++r) {
        // A short reply is a failure of TcReadPM: nothing half-read is ever merged.
        uint8_t* row = page + r * m_g.dwReadRowBytes;
        if (m_bDryRun)
            std::memset(row, 0xFF, m_g.dwReadRowBytes);
        const int rc = m_bDryRun ? Err_None
                                 : TcReadPM(packet, cpu, full + r * m_g.dwReadRowSize, row,
                                            static_cast<uint8_t>(m_g.dwReadRowBytes));
        if (rc != Err_None)
            return rc;
        if (onRow)
            onRow();
    }
    return Err_None;
}

int CPmEngine::TcSetMpFlag(const uint8_t* packet, uint8_t cpu, uint16_t value,
                           uint32_t wBootLoaderSize) {
    if (wBootLoaderSize % kPmEraseSize != 0) {
        ORV_TRACE("Error: wBootLoaderSize is not PIC24F_PM_ERASE_SIZE (0x400) boundary "
                  "aligned\r\n");
        return Err_Not_Completed;
    }
    const uint16_t high = static_cast<uint16_t>(wBootLoaderSize >> 16);
    const uint16_t low = static_cast<uint16_t>(wBootLoaderSize & 0xFFFF);
    // The mark can only be changed by rewriting its whole page. The page goes through m_ReadBack,
    // not m_Image, which may hold records still waiting to be written.
    int rc = TcRead8RowPM(packet, cpu, high, low, m_ReadBack);
    if (rc != Err_None)
        return rc;
    const uint32_t at = (wBootLoaderSize & m_g.dwPageOffsetMask) / 2 * 3;
    // Just the low 16 bits change; the third byte of the word goes back as it was read.
    PutLe16(m_ReadBack + at, value);
    rc = TcWrite8RowPM(packet, cpu, high, low, m_ReadBack);
    ORV_TRACE("TcSetMpFlag(0x%04X) = 0x%X\r\n", value, rc);
    return rc;
}

int CPmEngine::FlushPage(const uint8_t* packet, uint8_t cpu) {
    const uint32_t words = m_g.dwPageBytes / 3;
    bool missing = false;
    // The slot of a word's first byte stands for all three bytes. A page the file fills completely
    // needs no read-back.
    for (uint32_t w = 0; w < words; ++w)
        missing = missing || m_SlotMap[w * 3] == 0;
    if (missing) {
        const int rc = TcRead8RowPM(packet, cpu, m_wPageHigh, m_wPageLow, m_ReadBack);
        if (rc != Err_None)
            return rc;
        for (uint32_t w = 0; w < words; ++w)
            if (m_SlotMap[w * 3] == 0)
                std::memcpy(m_Image + w * 3, m_ReadBack + w * 3, 3);
    }
    // The first application page keeps the application marked invalid until the end record,
    // whatever the file or the device had in that word.
    if (CurrentPage() == (m_BootLoaderSize & m_g.dwPageAddressMask) &&
        m_BootLoaderSize != 0xFFFFFFFF) {
        // Two address units hold three bytes, so an offset of 0x10 units would be byte 24.
        const uint32_t at = (m_BootLoaderSize & m_g.dwPageOffsetMask) / 2 * 3;
        m_Image[at] = 0xFF;
        m_Image[at + 1] = 0xFF;
    }
    const int rc = TcWrite8RowPM(packet, cpu, m_wPageHigh, m_wPageLow, m_Image);
    if (rc != Err_None)
        return rc;
    // Reached only after all rows were written; the end record sets the completion mark only if
    // this is true.
    m_bWrotePage = true;
    TcClearRowMap();
    return Err_None;
}

int CPmEngine::TcWriteOneRecord(const uint8_t* packet, int kind, uint8_t cpu, uint32_t address,
                                const uint8_t* data, uint8_t count, int skipConfigWords,
                                uint32_t wBootLoaderSize) {
    // Kept for FlushPage, which has to recognise the first application page.
    m_BootLoaderSize = wBootLoaderSize;
    if (kind == kPmRecordInfo) {
        uint8_t fileCode[8] = {};
        for (int i = 0; data && i < count && i < 8 && data[i] != '_'; ++i)
            fileCode[i] = data[i];
        m_dwPending = 0;
        // This pair means "no page yet", so the first data record counts as a page change without
        // flushing anything.
        m_wPageHigh = m_wPageLow = 0xFFFF;
        m_bWrotePage = false;
        const int rc =
            SameProductCode(fileCode, m_TargetCode) ? Err_None : Err_Product_Code_Mismatch;
        m_bFirstRecord = 1;
        TcClearRowMap();
        return rc;
    }

    if (kind == kPmRecordData) {
        if (address < wBootLoaderSize)
            return Err_None; // the boot loader is never written
        const uint16_t high = static_cast<uint16_t>(address >> 16);
        // With pages of 0x400 units, address 0x2468 belongs to page 0x2400 at offset 0x68, which
        // is byte 156 of the image.
        const uint16_t low = static_cast<uint16_t>((address & 0xFFFF) & m_g.dwPageAddressMask);
        const uint32_t offset = (address & m_g.dwPageOffsetMask) / 2 * 3;
        const bool tooLong = count > m_g.dwWriteRowBytes;
        // Split words, odd addresses and records running into the next page would land in the
        // wrong words (or outside the page image).
        const bool misplaced =
            count % 3 != 0 || (address & 1) != 0 || offset + count > m_g.dwPageBytes;
        // Only a record that puts words into a page below the program end leads to a page write;
        // the mark goes to 0xFFFF for that one, never for one whose data are dropped, so that a
        // file that writes no page leaves the mark as it was.
        const uint32_t page = (uint32_t{high} << 16) | low;
        const bool writes = !tooLong && !misplaced && count != 0 && page < m_g.dwProgramEnd;
        // A file that starts right at the boot-loader end needs no separate call: its first page
        // is the one where FlushPage itself puts 0xFFFF. Any other start must invalidate the mark
        // before the first page is written.
        if (m_bFirstRecord && writes && address != wBootLoaderSize) {
            const int rc = TcSetMpFlag(packet, cpu, kMpFlagProgramming, wBootLoaderSize);
            if (rc != Err_None)
                return rc;
        }
        // The old page is flushed before the page members change, since FlushPage takes its
        // address from them. A file may return to an earlier page, because the words written
        // before are then read back.
        if (high != m_wPageHigh || low != m_wPageLow) {
            if (m_dwPending != 0 && !NoPage() && CurrentPage() < m_g.dwProgramEnd) {
                const int rc = FlushPage(packet, cpu);
                if (rc != Err_None)
                    return rc;
            } else {
                TcClearRowMap(); // a page at or beyond the program end is dropped
            }
            m_dwPending = 0;
            m_wPageHigh = high;
            m_wPageLow = low;
        }
        int rc = Err_None;
        if (tooLong) {
            rc = Err_Record_Too_Long;
        } else if (misplaced) {
            rc = Err_Invalid_Parameter;
        } else {
            const uint32_t end = m_g.dwProgramEnd;
            for (uint32_t i = 0; i < count / 3u; ++i) {
                const uint32_t at = address + 2 * i;
                // With a program end of 0x2000 these are the words at 0x1FFC and 0x1FFE. They stay
                // unmarked, so FlushPage takes them from the device.
                if (skipConfigWords && end >= 4 && at >= end - 4 && at < end)
                    continue;
                std::memcpy(m_Image + offset + 3 * i, data + 3 * i, 3);
                m_SlotMap[offset + 3 * i] = 1;
            }
            m_dwPending += count;
        }
        if (writes)
            m_bFirstRecord = 0;
        return rc;
    }

    // End of the file.
    if (!NoPage() && CurrentPage() < wBootLoaderSize)
        return Err_None;
    if (m_dwPending != 0 && !NoPage() && CurrentPage() < m_g.dwProgramEnd) {
        const int rc = FlushPage(packet, cpu);
        if (rc != Err_None)
            return rc;
    }
    m_dwPending = 0;
    if (!m_bWrotePage) {
        ORV_TRACE("TcWriteOneRecord(): nothing written, the MP flag stays\r\n");
        return Err_None;
    }
    // Last step on purpose: the mark appears only after the final page was written without error.
    return TcSetMpFlag(packet, cpu, kMpFlagComplete, wBootLoaderSize);
}

} // namespace orv
