#pragma once
// The device commands of the binary tuning-control protocol. Each builds one frame for the
// device named by an address packet (nullptr: the device on the link), sends it with the
// command's reply kind and base time-out, and returns the result code (Err_None on success).
// Commands never repeat themselves; callers decide about tries and messages.
//
// Readers of data of a fixed size (the decoded descriptor, RTC, compensation, error status,
// schedule, registers, program memory) return Err_Invalid_Response for a reply of any other
// length, and a preset read for one shorter than asked for, so success always means the
// caller's buffer holds this command's answer.
#include "link/nodedescriptor.h"
#include "link/resultcodes.h"
#include "platform/systemtime.h"

#include <cstdint>

namespace orv {

// Command numbers.
enum : uint8_t {
    TC_TEST_NODE_READY = 0x00,
    TC_INITIALIZE_NODE = 0x01,
    TC_GET_NODE_DESCRIPTOR = 0x03,
    TC_GET_PORT_DESCRIPTOR = 0x04,
    TC_SET_SERVICE_SETTING = 0x05,
    TC_GET_SERVICE_SETTING = 0x06,
    TC_CHANGE_MODE = 0x08,
    TC_READ_PM = 0x09,
    TC_WRITE_PM = 0x0A,
    TC_VERIFY_PM = 0x0B,
    TC_SET_SERVER_TCPIP = 0x0E,
    TC_SET_OPTION = 0x0F,
    TC_SET_RTC_COMPENSATION = 0x11,
    TC_GET_RTC_COMPENSATION = 0x12,
    TC_GET_ERROR_STATUS = 0x14,
    TC_COPY_ALL_EDID = 0x15,
    TC_RECALL_PRESET = 0x16,
    TC_SAVE_PRESET = 0x17,
    TC_READ_REGISTER = 0x18,
    TC_WRITE_REGISTER = 0x19,
    TC_RECALL_SCHEDULE = 0x1A,
    TC_SAVE_SCHEDULE = 0x1B,
    TC_SET_RTC_DATETIME = 0x1C,
    TC_GET_RTC_DATETIME = 0x1D,
    TC_ACQUIRE_SCHEDULE = 0x1E,
    TC_ACQUIRE_PRESET = 0x1F,
    TC_NODE_ADDRESSING = 0x42,
};

inline constexpr uint8_t kInitRestart = 0xA0;    // TcInitializeNode: restart, no reply
inline constexpr uint8_t kModeBootLoader = 0x5A; // TcChangeMode: enter the boot loader
inline constexpr uint8_t kModeMainProgram = 0x00;
inline constexpr uint8_t kCpuEeprom = 0x04; // cpu-byte bit: configuration EEPROM
inline constexpr uint8_t kServiceAVSetting = 0xFF;
inline constexpr int kAvSettingTrailerSize = 44;
inline constexpr int kScheduleTableSize = 84; // 7 days x 4 slots x (hour, minute, preset)
inline constexpr int kRtcDateTimeSize = 7;
inline constexpr int kRtcCompensationSize = 2;
inline constexpr int kErrorStatusSize = 8;
// TcSetServerTCPIP steps: open the LAN setup menu, type into it, send the status and close.
inline constexpr uint8_t kLanStepOpen = 0;
inline constexpr uint8_t kLanStepItem = 1;
inline constexpr uint8_t kLanStepClose = 2;

int TcTestNodeReady(const uint8_t* packet);
int TcInitializeNode(const uint8_t* packet, uint8_t mode);
int TcGetNodeDescriptor(const uint8_t* packet, uint8_t* buffer, uint16_t length,
                        uint16_t* received);
// Reads and decodes the 54-byte descriptor.
int TcGetNodeDescriptor(const uint8_t* packet, NodeDescriptor* desc);
int TcGetPortDescriptor(const uint8_t* packet, uint8_t port, uint8_t* buffer, uint16_t length,
                        uint16_t* received);
int TcSetServiceSetting(const uint8_t* packet, uint8_t port, uint8_t setting, uint32_t value);
int TcSetAVSetting(const uint8_t* packet, const uint8_t* block, uint16_t length);
int TcGetServiceSetting(const uint8_t* packet, uint8_t service, uint8_t* buffer, uint16_t length,
                        uint16_t* received);
int TcGetAVSetting(const uint8_t* packet, uint8_t* buffer, uint16_t length, uint16_t* received);
int TcChangeMode(const uint8_t* packet, uint8_t mode);
// Program memory: address in address units (24 bits sent), count bytes (3 per word).
int TcReadPM(const uint8_t* packet, uint8_t cpu, uint32_t address, uint8_t* buffer, uint8_t count);
int TcWritePM(const uint8_t* packet, uint8_t cpu, uint32_t address, const uint8_t* data,
              uint8_t count);
int TcVerifyPM(const uint8_t* packet, uint8_t cpu, uint32_t address, const uint8_t* data,
               uint8_t count);
// Carries the LAN setup dialogue; the data may hold the module's password and is never traced.
int TcSetServerTCPIP(const uint8_t* packet, uint8_t step, const uint8_t* data, uint8_t length);
int TcSetOption(const uint8_t* packet, uint8_t option, const uint8_t value[4]);
int TcSetRtcCompensation(const uint8_t* packet, uint8_t digital, uint8_t analog);
int TcGetRtcCompensation(const uint8_t* packet, uint8_t buffer[kRtcCompensationSize]);
int TcGetErrorStatus(const uint8_t* packet, uint8_t buffer[kErrorStatusSize]);
int TcCopyAllEDID(const uint8_t* packet, uint8_t method, uint8_t bank, uint16_t mask,
                  uint8_t monitor);
int TcRecallPreset(const uint8_t* packet, uint8_t preset);
int TcSavePreset(const uint8_t* packet, uint8_t preset, const uint8_t* data, uint16_t length);
int TcReadRegister(const uint8_t* packet, uint8_t flags, uint8_t chip, uint8_t reg, uint8_t count,
                   uint8_t* buffer);
int TcWriteRegister(const uint8_t* packet, uint8_t flags, uint8_t chip, uint8_t reg, uint8_t count,
                    const uint8_t* data);
int TcRecallSchedule(const uint8_t* packet, uint8_t schedule);
int TcSaveSchedule(const uint8_t* packet, uint8_t schedule, uint8_t enabled, const uint8_t* table,
                   uint16_t length);
int TcSetRtcDateTime(const uint8_t* packet, const SystemTime& time);
// Fills *time only on success.
int TcGetRtcDateTime(const uint8_t* packet, SystemTime* time);
// Gives the enabled byte and at most 84 table bytes, only on success.
int TcAcquireSchedule(const uint8_t* packet, uint8_t schedule, uint8_t* enabled, uint8_t* table,
                      uint16_t length);
int TcAcquirePreset(const uint8_t* packet, uint8_t preset, uint8_t* buffer, uint16_t length);
int TcNodeAddressing(const uint8_t* packet);
int TcWriteEeprom(const uint8_t* packet, uint8_t cpu, uint32_t address, const uint8_t* data,
                  uint8_t count);
int TcReadEeprom(const uint8_t* packet, uint8_t cpu, uint32_t address, uint8_t* buffer,
                 uint8_t count);

// The blinking commands' icon state of a fresh process (idle).
void TcResetBlink();

} // namespace orv
