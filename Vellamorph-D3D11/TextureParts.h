#pragma once
// Render targets made over a texture's own views are parts of that texture: the device
// neither notifies nor counts them on their own.
namespace Vellamorph::D3D11 {

class RenderTarget;

// Takes the target and the texture it wraps off the device's listeners.
void DetachPartFromDevice(RenderTarget* target);

} // namespace Vellamorph::D3D11
