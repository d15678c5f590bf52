/*
 * Translates an errno from a failed system call into one of the library's error codes, several
 * errno values sharing one code. 0 maps to success, and any value not listed falls to the general
 * failure code, so every input yields a code. EINTR and ECANCELED are both reported as cancelled,
 * and EAGAIN as a timeout.
 */
#include "camvoy/errors.h"

#include <cerrno>

namespace camvoy::support {

uint32_t ErrorFromErrno(int errnoValue)
{
    switch (errnoValue) {
    case 0:
        return kErrorSuccess;
    case ENOENT:
    case ENOTDIR:
        return kErrorFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return kErrorAccessDenied;
    case EBADF:
        return kErrorInvalidHandle;
    case ENOMEM:
        return kErrorNotEnoughMemory;
    case EBUSY:
        return kErrorDeviceInUse;
    case EINVAL:
    case ENOTTY:
        return kErrorInvalidParameter;
    case ENOSYS:
    case EOPNOTSUPP:
        return kErrorNotSupported;
    case ETIMEDOUT:
    case EAGAIN:
        return kErrorTimeout;
    case EPIPE:
        return kErrorBrokenPipe;
    case ENXIO:
    case ENODEV:
    case EHOSTDOWN:
        return kErrorDeviceNotConnected;
    case EIO:
        return kErrorIoDevice;
    case EINTR:
    case ECANCELED:
        return kErrorCancelled;
    default:
        return kErrorGenFailure;
    }
}

} // namespace camvoy::support
