#pragma once
// Implemented by the application: told when a tree-form load has finished and how far
// resource loading has come, and handed the loading-screen images. A document only stores
// the pointer.
namespace Vellamorph::FXBase {

class Resource;

class ResourceCallback {
public:
    virtual ~ResourceCallback() = default;
    virtual void OnLoadFinished() = 0;
    virtual void OnLoadProgress(Resource* resource, float fraction) = 0;
    virtual void SetLoadingScreenResource(Resource* resource) = 0;
    virtual void SetSecondLoadingScreenResource(Resource* resource) = 0;
};

} // namespace Vellamorph::FXBase
