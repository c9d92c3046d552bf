find_package(Vulkan REQUIRED)
target_link_libraries(${VM_TARGET} PUBLIC Vulkan::Vulkan)
