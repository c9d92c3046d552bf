# The output window stands on the platform window layer.
target_link_libraries(${VM_TARGET} PUBLIC PlatformWindow)
