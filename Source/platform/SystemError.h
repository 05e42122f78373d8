#pragma once
// Windows-compatible numeric error codes and their texts. The program's
// messages and stored data use Win32 meanings (5 is "access denied", not EIO),
// so every errno is mapped here, in one place.
#include <cstdint>

namespace sys {

// Win32-compatible codes used across the program.
enum : uint32_t {
    kSuccess = 0,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kNotEnoughMemory = 8,
    kInvalidData = 13,
    kOutOfMemory = 14,
    kWriteProtect = 19,
    kSharingViolation = 32,
    kHandleEof = 38,
    kNotSupported = 50,
    kFileExists = 80,
    kInvalidParameter = 87,
    kBrokenPipe = 109,
    kDiskFull = 112,
    kInsufficientBuffer = 122,
    kInvalidName = 123,
    kDirNotEmpty = 145,
    kBusy = 170,
    kAlreadyExists = 183,
    kBadExeFormat = 193,
    kFilenameTooLong = 206,
    kMoreData = 234,
    kNoMoreItems = 259,
    kDirectory = 267,
    kOperationAborted = 995,
    kIoPending = 997,
    kCancelled = 1223,
    kTimeout = 1460,
    kResourceNameNotFound = 1814,
    kEFail = 0x80004005,
    kEInvalidArg = 0x80070057,
    kEOutOfMemory = 0x8007000E,
};

// Maps an errno value to its Win32-compatible code.
uint32_t Win32CodeFromErrno(int err);

// The system text of a Win32-compatible code, ending in "\r\n", or nullptr
// when the code is not one we know.
const char* SystemText(uint32_t code);

} // namespace sys
