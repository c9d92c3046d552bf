#include "Platform/GPU/GPUTypes.h"

namespace Vellamorph::Platform {

const char* ResultName(Result r)
{
    switch (r) {
    case Result::Ok: return "Ok";
    case Result::False: return "False";
    case Result::NotImplemented: return "NotImplemented";
    case Result::Fail: return "Fail";
    case Result::OutOfMemory: return "OutOfMemory";
    case Result::InvalidArg: return "InvalidArg";
    case Result::InvalidCall: return "InvalidCall";
    case Result::NotFound: return "NotFound";
    case Result::DeviceRemoved: return "DeviceRemoved";
    case Result::DeviceHung: return "DeviceHung";
    case Result::DeviceReset: return "DeviceReset";
    case Result::WasStillDrawing: return "WasStillDrawing";
    case Result::Unsupported: return "Unsupported";
    case Result::DriverInternalError: return "DriverInternalError";
    }
    return "Unknown";
}

} // namespace Vellamorph::Platform
