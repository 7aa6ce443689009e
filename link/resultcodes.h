#pragma once
// Result codes of device operations. A status byte from the device passes up unchanged, so
// device statuses and link-side failures share one code space.

namespace orv {

enum : int {
    Err_None = 128,
    Err_Incorrect_Checksum = 133,
    Err_Incorrect_Command = 135,
    Err_Invalid_Parameter = 136,
    Err_Product_Code_Mismatch = 137,
    Err_Record_Too_Long = 138,
    Err_Verify_Mismatch = 139,
    Err_Basic_Mode = 140,
    Err_No_Sync_Byte = 148,
    Err_Not_Completed = 149,
    Err_Invalid_Response = 193,
    Err_Write_Failed = 194,
    Err_Node_Not_Found = 253,
    Err_Failed = 255,
};

} // namespace orv
