#pragma once
#include <cstdint>

namespace pc {

// Attribute bits of a directory entry.
namespace dos_attribute {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolumeLabel = 0x08;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
}  // namespace dos_attribute

// Error numbers of the DOS services (directory search, handles, memory blocks).
namespace dos_error {
inline constexpr int kInvalidFunction = 1;  // a request the service does not take (seek origin, negative count or position)
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;  // also a name DOS refuses
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;  // folder, read-only file, built-in program
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInsufficientMemory = 8;
inline constexpr int kInvalidBlock = 9;
inline constexpr int kInvalidAccessCode = 12;
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kWriteFault = 29;  // the device failed: what a failed critical error leaves
inline constexpr int kReadFault = 30;
}  // namespace dos_error

// Error numbers of the program's language for its numbered file channels.
namespace channel_error {
inline constexpr int kIllegalFunctionCall = 5;  // a negative byte count
inline constexpr int kBadFileNumber = 52;       // channel outside 1..15, or not open
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;         // reading an output channel, writing an input channel
inline constexpr int kFileAlreadyOpen = 55;     // channel in use, or a file written on another channel
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;     // a position below 1
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kPathFileAccessError = 75;  // folder, read-only file, built-in program
inline constexpr int kPathNotFound = 76;
}  // namespace channel_error

}  // namespace pc
