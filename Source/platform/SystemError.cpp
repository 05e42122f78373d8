/*
 * Maps errno values to the program's Win32-compatible codes and gives each code its Windows-style
 * message text; several errno values can share one code.
 */
#include "platform/SystemError.h"

#include <cerrno>

namespace sys {

// errno values with no entry here fall to kEFail, the generic failure code, so the mapping never
// fails.
uint32_t Win32CodeFromErrno(int err) {
    switch (err) {
    case 0: return kSuccess;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    // Both the per-process and the system-wide descriptor limits become kTooManyOpenFiles.
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    // EPERM and EACCES are both reported as access denied.
    case EACCES:
    case EPERM: return kAccessDenied;
    case EBADF: return kInvalidHandle;
    case ENOMEM: return kNotEnoughMemory;
    // A read-only file system appears as write-protected media.
    case EROFS: return kWriteProtect;
    // A program file that is busy being executed reads as a sharing violation.
    case ETXTBSY: return kSharingViolation;
    case EEXIST: return kFileExists;
    case EINVAL: return kInvalidParameter;
    case EPIPE: return kBrokenPipe;
    // No space, an exceeded quota and a file grown too large all read as a full disk.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case ENAMETOOLONG: return kFilenameTooLong;
    case ENOTEMPTY: return kDirNotEmpty;
    case EBUSY: return kBusy;
    case ENOEXEC: return kBadExeFormat;
    // Using a folder where a file is needed reads as an invalid directory name.
    case EISDIR: return kDirectory;
    case ECANCELED: return kCancelled;
    case ETIMEDOUT: return kTimeout;
    case EOPNOTSUPP: return kNotSupported;
    default: return kEFail;
    }
}

// Each known text ends in "\r\n", as Windows message texts do. A code in the enum with no case
// here, such as kIoPending, gives nullptr, so callers must check the result.
const char* SystemText(uint32_t code) {
    switch (code) {
    case kSuccess: return "The operation completed successfully.\r\n";
    case kFileNotFound: return "The system cannot find the file specified.\r\n";
    case kPathNotFound: return "The system cannot find the path specified.\r\n";
    case kTooManyOpenFiles: return "The system cannot open the file.\r\n";
    case kAccessDenied: return "Access is denied.\r\n";
    case kInvalidHandle: return "The handle is invalid.\r\n";
    // The two memory codes have different texts, and each is kept apart.
    case kNotEnoughMemory:
        return "Not enough memory resources are available to process this command.\r\n";
    case kInvalidData: return "The data is invalid.\r\n";
    case kOutOfMemory:
        return "Not enough memory resources are available to complete this operation.\r\n";
    case kWriteProtect: return "The media is write protected.\r\n";
    case kSharingViolation:
        return "The process cannot access the file because it is being used by another "
               "process.\r\n";
    case kHandleEof: return "Reached the end of the file.\r\n";
    case kNotSupported: return "The request is not supported.\r\n";
    case kFileExists: return "The file exists.\r\n";
    case kInvalidParameter: return "The parameter is incorrect.\r\n";
    case kBrokenPipe: return "The pipe has been ended.\r\n";
    case kDiskFull: return "There is not enough space on the disk.\r\n";
    case kInsufficientBuffer: return "The data area passed to a system call is too small.\r\n";
    case kInvalidName:
        return "The filename, directory name, or volume label syntax is incorrect.\r\n";
    case kDirNotEmpty: return "The directory is not empty.\r\n";
    case kBusy: return "The requested resource is in use.\r\n";
    case kAlreadyExists: return "Cannot create a file when that file already exists.\r\n";
    case kBadExeFormat: return "The file is not a valid program.\r\n";
    case kFilenameTooLong: return "The filename or extension is too long.\r\n";
    case kMoreData: return "More data is available.\r\n";
    case kNoMoreItems: return "No more data is available.\r\n";
    case kDirectory: return "The directory name is invalid.\r\n";
    case kOperationAborted: return "The I/O operation has been aborted.\r\n";
    case kCancelled: return "The operation was canceled by the user.\r\n";
    case kTimeout: return "This operation returned because the timeout period expired.\r\n";
    case kResourceNameNotFound:
        return "The specified resource name cannot be found in the image file.\r\n";
    // The three HRESULT texts have no final full stop, unlike the Win32 ones.
    case kEFail: return "Unspecified error\r\n";
    case kEInvalidArg: return "One or more arguments are invalid\r\n";
    case kEOutOfMemory: return "Ran out of memory\r\n";
    default: return nullptr;
    }
}

} // namespace sys
