# The node base and envelopes use the maths module's matrices and keyframe sets.
target_link_libraries(${VM_TARGET} PUBLIC CoreMath)
