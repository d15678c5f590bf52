// The Camera Link backend reaches a frame grabber's serial channel through its vendor's
// library. Until that loader exists, its ports are never listed and cannot be opened; the
// table is in place so the calls already dispatch here for type 2.
#include "backend.h"
#include "portway.h"

#include "camvoy/errors.h"

namespace camvoy::portway {

using namespace support;

namespace {

uint32_t OpenCameraLink(const PortSpec &, std::unique_ptr<LineState> &)
{
    return kErrorNotSupported;
}

// No Camera Link line can be open, so these are never reached.
uint32_t CloseCameraLink(LineState &)
{
    return kErrorInvalidHandle;
}

uint32_t ReadCameraLink(LineState &, uint8_t *, uint32_t, uint32_t &transferred, uint32_t)
{
    transferred = 0;
    return kErrorInvalidHandle;
}

uint32_t WriteCameraLink(LineState &, const uint8_t *, uint32_t, uint32_t &transferred, uint32_t)
{
    transferred = 0;
    return kErrorInvalidHandle;
}

uint32_t FlushCameraLink(LineState &)
{
    return kErrorInvalidHandle;
}

void InterruptCameraLink(LineState &, bool)
{
}

} // namespace

const Backend &CameraLinkBackend()
{
    static const Backend backend {SC_TYPE_CAMERALINK, OpenCameraLink, CloseCameraLink,
        ReadCameraLink, WriteCameraLink, FlushCameraLink, InterruptCameraLink};
    return backend;
}

void ListCameraLinkPorts(std::string_view, size_t, std::vector<PortSpec> &)
{
}

} // namespace camvoy::portway
