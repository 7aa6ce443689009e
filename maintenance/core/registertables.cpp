/*
 * Holds the register lists of ten video chip types as constant tables and translates between a
 * chip type, a register's place in its table and the list rows it takes. A caller fetches the
 * table and count of a type, lets RegisterRowStarts fill an array with first rows, and passes that
 * array to GetRegisterIndex to get from a row back to its register. The chip type is the common
 * index of three parallel arrays: names, counts and table pointers. The remaining functions look
 * up an address, build the command flags byte and give the column texts. The shared data is
 * constant, so calls leave no state behind.
 */
#include "maintenance/core/registertables.h"

#include "link/common.h"

namespace orv {

// The position in this list is the chip type that the functions below take, so a new or moved name
// has to be matched in g_bRegisterCount and kTableOfType. RegisterFlags also tests types 3 and 7
// by number, the two REPEATER entries here; moving them would give the repeater bit to other
// chips.
const char* const g_szChipType[kChipTypeCount] = {
    "AD8198", "EP9132",      "EP9432 HDMI",     "EP9432 REPEATER", "EP9134",
    "EP6122", "EP9442 HDMI", "EP9442 REPEATER", "EP9142",          "EP9144"};

// Table lengths in the order of g_szChipType. Types that share a table repeat its number: 1 and 4
// both have 28, 3 and 7 both 66, 8 and 9 both 70. A count larger than its table would let
// FindRegister read past the end.
const uint8_t g_bRegisterCount[kChipTypeCount] = {35, 28, 20, 66, 28, 26, 44, 66, 70, 70};

namespace {

// One entry per register in list order: name, address, reserved, default, access, bytes.
const RegisterItem kTable1[] = {
    {"Hi_Speed_Device_Mode_0", 0x00, 0, 0x60, kAccessReadWrite, 1},
    {"Hi_Speed_Device_Mode_1", 0x01, 0, 0x60, kAccessReadWrite, 1},
    {"Aux_Speed_Device_Mode_0", 0x02, 0, 0x00, kAccessReadWrite, 1},
    {"Aux_Speed_Device_Mode_1", 0x03, 0, 0x00, kAccessReadWrite, 1},
    {"Reserved", 0x04, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x05, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x06, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x07, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x08, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x09, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x0A, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x0B, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x0C, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x0D, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x0E, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x0F, 0, 0x00, kAccessRead, 1},
    {"Receiver_Setting", 0x10, 0, 0x0F, kAccessReadWrite, 1},
    {"Input_Termination_Source_0", 0x11, 0, 0x00, kAccessReadWrite, 1},
    {"Input_Termination_Source_1", 0x12, 0, 0x00, kAccessReadWrite, 1},
    {"Input_Termination_Control_0", 0x13, 0, 0xFF, kAccessReadWrite, 1},
    {"Input_Termination_Control_1", 0x14, 0, 0xFF, kAccessReadWrite, 1},
    {"Receive_Equalizer_0", 0x15, 0, 0x77, kAccessReadWrite, 1},
    {"Receive_Equalizer_1", 0x16, 0, 0x77, kAccessReadWrite, 1},
    {"Reserved", 0x17, 0, 0x00, kAccessRead, 1},
    {"Source_Sign_Control_0", 0x18, 0, 0x00, kAccessReadWrite, 1},
    {"Source_Sign_Control_1", 0x19, 0, 0x00, kAccessReadWrite, 1},
    {"Reserved", 0x1A, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x1B, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x1C, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x1D, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x1E, 0, 0x00, kAccessRead, 1},
    {"Reserved", 0x1F, 0, 0x00, kAccessRead, 1},
    {"Transmitter_Setting_1", 0x20, 0, 0x03, kAccessReadWrite, 1},
    {"Transmitter_Setting_0", 0x21, 0, 0x03, kAccessReadWrite, 1},
    {"DDC_Control", 0x22, 0, 0x01, kAccessReadWrite, 1},
};

// Serves chip types 1 and 4, so an edit here shows for both. After the two TMDS rows come the same
// 26 rows as in kTable5, kept as a second copy that has to be edited separately. The addresses
// have gaps, so an index is not an address: 0x07 stands at index 2.
const RegisterItem kTable2[] = {
    {"TMDS Control 0", 0x05, 0, 0x04, kAccessReadWrite, 1},
    {"TMDS Control 1", 0x06, 0, 0x00, kAccessReadWrite, 1},
    {"Control 0", 0x07, 0, 0x02, kAccessReadWrite, 1},
    {"Control 1", 0x08, 0, 0x01, kAccessReadWrite, 1},
    {"Control 2", 0x09, 0, 0x00, kAccessRead, 1},
    {"Control 3", 0x0A, 0, 0x01, kAccessReadWrite, 1},
    {"Control 4", 0x0E, 0, 0x00, kAccessReadWrite, 1},
    {"Control 5", 0x0F, 0, 0x00, kAccessReadWrite, 1},
    {"TX_BKSV_1", 0x10, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_2", 0x11, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_3", 0x12, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_4", 0x13, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_5", 0x14, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_1", 0x15, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_2", 0x16, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_3", 0x17, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_4", 0x18, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_5", 0x19, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_6", 0x1A, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_7", 0x1B, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_8", 0x1C, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AKSV_1", 0x1D, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_2", 0x1E, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_3", 0x1F, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_4", 0x20, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_5", 0x21, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_RI_1", 0x22, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_RI_2", 0x23, 0, kRegisterNoDefault, kAccessRead, 1},
};

// Serves chip type 2 alone. The byte count matters here: one address can stand for several bytes,
// and the next address is a register of its own, as with 0x2D and 0x2E at 31 bytes each. The 20
// registers therefore take 92 list rows. None has a default, so that column reads "XX" throughout.
const RegisterItem kTable3[] = {
    {"HDMI_INT", 0x29, 0, kRegisterNoDefault, kAccessReadWrite, 3},
    {"ADO_InfoFrame", 0x2B, 0, kRegisterNoDefault, kAccessReadWrite, 7},
    {"Select_Packet_1", 0x2D, 0, kRegisterNoDefault, kAccessReadWrite, 31},
    {"Select_Packet_2", 0x2E, 0, kRegisterNoDefault, kAccessReadWrite, 31},
    {"Status_Register_0", 0x3C, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"Status_Register_1", 0x3D, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"SPDIF_Channel_Status", 0x3E, 0, kRegisterNoDefault, kAccessReadWrite, 5},
    {"Status_Register_2", 0x3F, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_0", 0x40, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_1", 0x41, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_2", 0x42, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_3", 0x43, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_4", 0x44, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_5", 0x45, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_6", 0x46, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_8", 0x48, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_9", 0x49, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_10", 0x4A, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"Analog_Input_Control", 0x4B, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"Analog_Output_Control", 0x4C, 0, kRegisterNoDefault, kAccessReadWrite, 1},
};

// Serves both repeater types, 3 and 7. The first 26 rows repeat kTable5, and the rows from 0x25 on
// exist only for these chips' larger register set. Each register is one byte, so a list row number
// equals the register's index. A name need not be unique, as RX_BStatus at 0x51 and 0x52 shows;
// the address tells them apart.
const RegisterItem kTable4[] = {
    {"Control 0", 0x07, 0, 0x02, kAccessReadWrite, 1},
    {"Control 1", 0x08, 0, 0x01, kAccessReadWrite, 1},
    {"Control 2", 0x09, 0, 0x00, kAccessRead, 1},
    {"Control 3", 0x0A, 0, 0x01, kAccessReadWrite, 1},
    {"Control 4", 0x0E, 0, 0x00, kAccessReadWrite, 1},
    {"Control 5", 0x0F, 0, 0x00, kAccessReadWrite, 1},
    {"TX_BKSV_1", 0x10, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_2", 0x11, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_3", 0x12, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_4", 0x13, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_5", 0x14, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_1", 0x15, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_2", 0x16, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_3", 0x17, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_4", 0x18, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_5", 0x19, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_6", 0x1A, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_7", 0x1B, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_8", 0x1C, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AKSV_1", 0x1D, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_2", 0x1E, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_3", 0x1F, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_4", 0x20, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_5", 0x21, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_RI_1", 0x22, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_RI_2", 0x23, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_MO_1", 0x25, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_MO_2", 0x26, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_MO_3", 0x27, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_MO_4", 0x28, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_MO_5", 0x2A, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_MO_6", 0x2A, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_MO_7", 0x2B, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_MO_8", 0x2C, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_MO_RDY", 0x40, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_MO_1", 0x41, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_MO_2", 0x42, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_MO_3", 0x43, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_MO_4", 0x44, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_MO_5", 0x45, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_MO_6", 0x46, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_MO_7", 0x47, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_MO_8", 0x48, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_Bcaps", 0x50, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_BStatus", 0x51, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_BStatus", 0x52, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_0", 0x60, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_1", 0x61, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_2", 0x62, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_3", 0x63, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_4", 0x64, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_5", 0x65, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_6", 0x66, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_7", 0x67, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_8", 0x68, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_9", 0x69, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_10", 0x6A, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_11", 0x6B, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_12", 0x6C, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_13", 0x6D, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_14", 0x6E, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_15", 0x6F, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_16", 0x70, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_17", 0x71, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_18", 0x72, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"RX_SHA1_19", 0x73, 0, kRegisterNoDefault, kAccessReadWrite, 1},
};

// Serves chip type 5 alone. It is kTable2 without the two TMDS rows, which moves each index down
// by two: Control 0 is index 0 here and index 2 there. An index is therefore meaningful only
// together with its chip type.
const RegisterItem kTable5[] = {
    {"Control 0", 0x07, 0, 0x02, kAccessReadWrite, 1},
    {"Control 1", 0x08, 0, 0x01, kAccessReadWrite, 1},
    {"Control 2", 0x09, 0, 0x00, kAccessRead, 1},
    {"Control 3", 0x0A, 0, 0x01, kAccessReadWrite, 1},
    {"Control 4", 0x0E, 0, 0x00, kAccessReadWrite, 1},
    {"Control 5", 0x0F, 0, 0x00, kAccessReadWrite, 1},
    {"TX_BKSV_1", 0x10, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_2", 0x11, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_3", 0x12, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_4", 0x13, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_5", 0x14, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_1", 0x15, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_2", 0x16, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_3", 0x17, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_4", 0x18, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_5", 0x19, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_6", 0x1A, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_7", 0x1B, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_8", 0x1C, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AKSV_1", 0x1D, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_2", 0x1E, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_3", 0x1F, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_4", 0x20, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_5", 0x21, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_RI_1", 0x22, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_RI_2", 0x23, 0, kRegisterNoDefault, kAccessRead, 1},
};

// Serves chip type 6 alone. The first 18 rows match kTable3, but from 0x4B on the two part: 0x4C
// is a one-byte Analog_Output_Control there and a three-byte Rx_PHY_Control here, so the tables
// can't be merged. With the long packet and CBUS registers, 44 registers take 226 list rows.
const RegisterItem kTable6[] = {
    {"HDMI_INT", 0x29, 0, kRegisterNoDefault, kAccessReadWrite, 3},
    {"ADO_InfoFrame", 0x2B, 0, kRegisterNoDefault, kAccessReadWrite, 7},
    {"Select_Packet_1", 0x2D, 0, kRegisterNoDefault, kAccessReadWrite, 31},
    {"Select_Packet_2", 0x2E, 0, kRegisterNoDefault, kAccessReadWrite, 31},
    {"Status_Register_0", 0x3C, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"Status_Register_1", 0x3D, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"SPDIF_Channel_Status", 0x3E, 0, kRegisterNoDefault, kAccessReadWrite, 5},
    {"Status_Register_2", 0x3F, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_0", 0x40, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_1", 0x41, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_2", 0x42, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_3", 0x43, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_4", 0x44, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_5", 0x45, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_6", 0x46, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_8", 0x48, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_9", 0x49, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_10", 0x4A, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"General_Control_11", 0x4B, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"Rx_PHY_Control", 0x4C, 0, kRegisterNoDefault, kAccessReadWrite, 3},
    {"TX_PHY_Control", 0x4D, 0, kRegisterNoDefault, kAccessReadWrite, 2},
    {"Serial_Data_Stream_Test", 0x4E, 0, kRegisterNoDefault, kAccessReadWrite, 6},
    {"Regulator_Control", 0x4F, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"Audio_Input_Control", 0x50, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"Packet_TX_Control", 0x51, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"Packet_Pass_through_Control", 0x52, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"CTS", 0x60, 0, kRegisterNoDefault, kAccessReadWrite, 3},
    {"N", 0x61, 0, kRegisterNoDefault, kAccessReadWrite, 3},
    {"Channel_Status", 0x62, 0, kRegisterNoDefault, kAccessReadWrite, 5},
    {"ADO_Packet", 0x63, 0, kRegisterNoDefault, kAccessReadWrite, 6},
    {"General_Packet", 0x64, 0, kRegisterNoDefault, kAccessReadWrite, 31},
    {"CBUS_MSC_Dev_Cap", 0xA0, 0, kRegisterNoDefault, kAccessReadWrite, 16},
    {"CBUS_MSC_Dev_Int", 0xA1, 0, kRegisterNoDefault, kAccessReadWrite, 4},
    {"CBUS_MSC_Dev_Sta", 0xA2, 0, kRegisterNoDefault, kAccessReadWrite, 4},
    {"CBUS_MSC_Dev_Scr", 0xA3, 0, kRegisterNoDefault, kAccessReadWrite, 16},
    {"CBUS_MSC_RAP_RCP", 0xA4, 0, kRegisterNoDefault, kAccessReadWrite, 2},
    {"CBUS_MSC_Interrupt", 0xA5, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"CBUS_Requester_Control", 0xA6, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"CBUS_Requester_TX", 0xA7, 0, kRegisterNoDefault, kAccessReadWrite, 21},
    {"CBUS_Requester_RX", 0xA8, 0, kRegisterNoDefault, kAccessReadWrite, 3},
    {"CBUS_Vendor_ID", 0xA9, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"CBUS_BR_ADJ", 0xAA, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"CBUS_TX_RTY", 0xAB, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"CBUS_TO", 0xAC, 0, kRegisterNoDefault, kAccessReadWrite, 1},
};

// Serves chip types 8 and 9. The layout resembles kTable4, but the details differ: Control 3
// defaults to 0x80 instead of 0x01, the MO registers are read only, and the registers from 0x50 to
// 0x73 are write only. RX_BCAP shows that a write-only register can still have a default, 0x91.
const RegisterItem kTable7[] = {
    {"Control 0", 0x07, 0, 0x02, kAccessReadWrite, 1},
    {"Control 1", 0x08, 0, 0x01, kAccessReadWrite, 1},
    {"Control 2", 0x09, 0, 0x00, kAccessRead, 1},
    {"Control 3", 0x0A, 0, 0x80, kAccessReadWrite, 1},
    {"Control 4", 0x0E, 0, 0x00, kAccessReadWrite, 1},
    {"Control 5", 0x0F, 0, 0x00, kAccessReadWrite, 1},
    {"TX_BKSV_1", 0x10, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_2", 0x11, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_3", 0x12, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_4", 0x13, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_BKSV_5", 0x14, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_1", 0x15, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_2", 0x16, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_3", 0x17, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_4", 0x18, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_5", 0x19, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_6", 0x1A, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_7", 0x1B, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AN_8", 0x1C, 0, kRegisterNoDefault, kAccessReadWrite, 1},
    {"TX_AKSV_1", 0x1D, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_2", 0x1E, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_3", 0x1F, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_4", 0x20, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_AKSV_5", 0x21, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_RI_1", 0x22, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_RI_2", 0x23, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_IRATE", 0x24, 0, 0x00, kAccessReadWrite, 1},
    {"TX_MO_1", 0x25, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_MO_2", 0x26, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_MO_3", 0x27, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_MO_4", 0x28, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_MO_5", 0x29, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_MO_6", 0x2A, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_MO_7", 0x2B, 0, kRegisterNoDefault, kAccessRead, 1},
    {"TX_MO_8", 0x2C, 0, kRegisterNoDefault, kAccessRead, 1},
    {"RX_MO_READY", 0x40, 0, kRegisterNoDefault, kAccessRead, 1},
    {"RX_MO_1", 0x41, 0, kRegisterNoDefault, kAccessRead, 1},
    {"RX_MO_2", 0x42, 0, kRegisterNoDefault, kAccessRead, 1},
    {"RX_MO_3", 0x43, 0, kRegisterNoDefault, kAccessRead, 1},
    {"RX_MO_4", 0x44, 0, kRegisterNoDefault, kAccessRead, 1},
    {"RX_MO_5", 0x45, 0, kRegisterNoDefault, kAccessRead, 1},
    {"RX_MO_6", 0x46, 0, kRegisterNoDefault, kAccessRead, 1},
    {"RX_MO_7", 0x47, 0, kRegisterNoDefault, kAccessRead, 1},
    {"RX_BCAP", 0x50, 0, 0x91, kAccessWrite, 1},
    {"RX_STATUS", 0x51, 0, 0x00, kAccessWrite, 1},
    {"RX_SHA1_HASH_0", 0x60, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_1", 0x61, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_2", 0x62, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_3", 0x63, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_4", 0x64, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_5", 0x65, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_6", 0x66, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_7", 0x67, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_8", 0x68, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_9", 0x69, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_10", 0x6A, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_11", 0x6B, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_12", 0x6C, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_13", 0x6D, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_14", 0x6E, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_15", 0x6F, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_16", 0x70, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_17", 0x71, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_18", 0x72, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"RX_SHA1_HASH_19", 0x73, 0, kRegisterNoDefault, kAccessWrite, 1},
    {"EP9142_RX_PHY_Control_0", 0xFB, 0, 0x00, kAccessReadWrite, 1},
    {"EP9142_RX_PHY_Control_1", 0xFC, 0, 0x00, kAccessReadWrite, 1},
    {"EP9142_RX_PHY_Control_2", 0xFD, 0, 0x00, kAccessReadWrite, 1},
    {"EP9142_TX_PHY_Control_0", 0xFE, 0, 0x00, kAccessReadWrite, 1},
    {"EP9142_TX_PHY_Control_1", 0xFF, 0, 0x00, kAccessReadWrite, 1},
};
// The table of each chip type.
const RegisterItem* const kTableOfType[kChipTypeCount] = {
    kTable1, kTable2, kTable3, kTable4, kTable2, kTable5, kTable6, kTable4, kTable7, kTable7};

// These checks stop the build when a row is added or lost by accident. They compare with literals,
// not with g_bRegisterCount, so a deliberate change means editing the number here and the count of
// every chip type that uses the table.
static_assert(sizeof kTable1 / sizeof kTable1[0] == 35);
static_assert(sizeof kTable2 / sizeof kTable2[0] == 28);
static_assert(sizeof kTable3 / sizeof kTable3[0] == 20);
static_assert(sizeof kTable4 / sizeof kTable4[0] == 66);
static_assert(sizeof kTable5 / sizeof kTable5[0] == 26);
static_assert(sizeof kTable6 / sizeof kTable6[0] == 44);
// This table is exactly kMaxRegisterCount long. One more row would also need that constant raised,
// because the row functions stop at it and the last register would get no start row.
static_assert(sizeof kTable7 / sizeof kTable7[0] == 70);

} // namespace

// The result points at constant data that lives as long as the program, so the caller must not
// free it. The table carries no length and no end mark; RegisterCount for the same type has to go
// with it.
const RegisterItem* RegisterTable(int chipType) {
    // The type is a signed int, so both ends are tested before it is used as an index.
    return chipType >= 0 && chipType < kChipTypeCount ? kTableOfType[chipType] : nullptr;
}

// An unknown type gives 0, which pairs with the nullptr of RegisterTable: loops over that pair run
// zero times and never touch the pointer.
int RegisterCount(int chipType) {
    return chipType >= 0 && chipType < kChipTypeCount ? g_bRegisterCount[chipType] : 0;
}

// Adds up the byte counts, since a register takes one list row per byte. For kTable3 the starts
// are 0, 3, 10, 41, 72 and so on, and the result is 92. The array size in the parameter is not
// enforced by the compiler; the caller has to provide room for the registers counted. Entries past
// the count are left as they were, and a count of 0 returns 0 without reading the table.
int RegisterRowStarts(const RegisterItem* table, int count, int rowStart[kMaxRegisterCount]) {
    int row = 0;
    // The second limit keeps writes inside an array of kMaxRegisterCount entries, even for a
    // larger count.
    for (int i = 0; i < count && i < kMaxRegisterCount; ++i) {
        // Stored before the addition, so that a register starts where the ones before it end and
        // the first one starts at row 0.
        rowStart[i] = row;
        row += table[i].bytes;
    }
    // The sum is one past the last row, which makes it the number of rows for the list.
    return row;
}

// Inverse of RegisterRowStarts, and it needs the array that function filled for the same table and
// count. With starts 0, 3, 10 and 41, row 12 gives index 2; subtracting that start, 12 - 10 = 2,
// gives the byte within the register, counted from 0.
int GetRegisterIndex(const int rowStart[kMaxRegisterCount], int count, int row) {
    // Tested first because the scan would otherwise answer 0 for a negative row or an empty list,
    // which is a real register's index.
    if (row < 0 || count <= 0)
        return -1;
    // The first register starts at row 0, so 0 is right for any row until a later start is passed.
    int index = 0;
    // The last start not beyond the row wins. This relies on ascending starts, which byte counts
    // of at least 1 guarantee. The scan goes on to the end instead of stopping at the first larger
    // start; with at most 70 entries that costs little.
    for (int i = 0; i < count && i < kMaxRegisterCount; ++i)
        if (rowStart[i] <= row)
            index = i;
    // A row past the end still yields the last register: row 500 in kTable3 gives 19. A caller
    // that must tell such rows apart compares with the total from RegisterRowStarts.
    return index;
}

// Turns an address into a table index by a linear search, needed because most tables have address
// gaps. In kTable1 the two happen to agree, so 0x22 is at index 34, while in kTable3 address 0x29
// is at index 0.
int FindRegister(const RegisterItem* table, int count, int address) {
    // The null test allows the result of RegisterTable to be passed on unchecked. The address is
    // compared as an int, so a value outside one byte, such as 0x107, matches nothing rather than
    // 0x07.
    for (int i = 0; table && i < count; ++i)
        if (table[i].address == address)
            return i;
    // The -1 has to be tested before the result is used as an index.
    return -1;
}

// Packs the choices into bits 0 to 5, leaving bits 6 and 7 zero. Example: direction 1, type 3,
// receiver 3, transmitter 2 and no info frame give 0x01 + 0x02 + 0x04 + 0x10 + 0x20 = 0x37; the
// same call for an info frame gives 0x35.
uint8_t RegisterFlags(int direction, int chipType, int receiver, int transmitter,
                      bool forInfoFrame) {
    // Only the exact value 1 sets the input bit; any other direction counts as not input.
    uint8_t flags = direction == 1 ? 0x01 : 0x00;
    // The numbers are positions in g_szChipType, and the same two types share kTable4.
    if (!forInfoFrame && (chipType == 3 || chipType == 7))
        flags |= 0x02;
    // The receiver value is split: its low bit goes to bit 2 and its second bit to bit 5, because
    // the transmitter occupies the two bits between. Receiver 1 gives 0x04, 2 gives 0x20 and 3
    // gives 0x24.
    if (receiver & 1)
        flags |= 0x04;
    // Masking before the shift keeps a large transmitter value out of bit 5, which belongs to the
    // receiver. Transmitter 3 gives 0x18, and 4 wraps to 0.
    flags |= static_cast<uint8_t>((transmitter & 3) << 3);
    if (receiver & 2)
        flags |= 0x20;
    return flags;
}

// Returns string literals, so the pointer stays valid and nothing has to be freed.
const char* AccessText(uint8_t access) {
    switch (access) {
    case kAccessRead:
        return "R";
    case kAccessWrite:
        return "W";
    // Covers kAccessReadWrite and also any value outside the enum, so the result is never null.
    default:
        return "R/W";
    }
}

// Shows the low byte only: 0x60 gives "60", 0x10A gives "0A" and -1 gives "FF".
std::string HexByteText(int value) {
    std::string text;
    // The mask comes before the conversion so that a negative or wide value can't produce a sign
    // or more than two digits.
    IntToTextZeroPadW(value & 0xFF, &text, 16, 2);
    ToUpperW(&text, static_cast<int>(text.size()));
    return text;
}

// The default is 16 bits wide so that "none" has a value outside the byte range. A real default of
// 0xFF, as for Input_Termination_Control_0, is still shown as "FF".
std::string DefaultText(uint16_t value) {
    // The marker is tested before the conversion, since HexByteText would cut 0xFFFF down to "FF"
    // and make it look like a real default.
    return value == kRegisterNoDefault ? std::string("XX") : HexByteText(value);
}

} // namespace orv
