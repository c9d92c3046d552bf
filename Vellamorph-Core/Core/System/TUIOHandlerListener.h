#pragma once
// The TUIO handler's listener. The TUIO client and its receiver that the listener owns are
// not built yet: this keeps only what the handler relies on, destruction through the
// virtual destructor, so the handler can own one and tests can observe its release.

namespace Vellamorph::Core {

class TUIOHandlerListener {
public:
    TUIOHandlerListener() = default;
    virtual ~TUIOHandlerListener() = default;
    TUIOHandlerListener(const TUIOHandlerListener&) = delete;
    TUIOHandlerListener& operator=(const TUIOHandlerListener&) = delete;
};

} // namespace Vellamorph::Core
