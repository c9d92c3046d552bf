# The node base and envelopes use the maths module's matrices and keyframe sets, and envelopes
# read the render size of the current render device.
target_link_libraries(${VM_TARGET} PUBLIC CoreMath CoreRenderer)
